// The class notices page reply: the same body answers the same twice and as its compact
// rewrite does; only an accepted reply (code 200) carries days, and every notice of a day
// reads the same when read again from its own fields.

#include "fuzz/FuzzTarget.h"

#include "notices/GetNotificationsRequest.h"

#include <QJsonDocument>

namespace {

// One body is parsed as it came, a second time unchanged and, if it is a JSON object, once more
// after being rewritten, and the results must be equal. The two comparison helpers work from the
// reply's own fields down through its days to the fields of each notice. Days and notices are
// compared by position, so the same notices in another order count as a difference.
bool noticesFuzzSameInfo(const QXNewsInfo &a, const QXNewsInfo &b)
{
    return a.time == b.time && a.creatorName == b.creatorName && a.content == b.content
        && a.creatorPhotoUrl == b.creatorPhotoUrl && a.fileType == b.fileType && a.filePath == b.filePath
        && a.userId == b.userId && a.thumbPath == b.thumbPath && a.fileName == b.fileName
        && a.duration == b.duration && a.appType == b.appType && a.courseName == b.courseName
        && a.infoId == b.infoId && a.reciverName == b.reciverName;
}

bool noticesFuzzSame(const GetNotificationsRequest::Reply &a, const GetNotificationsRequest::Reply &b)
{
    // The sizes are compared first because the loop uses the indexes of a's records on b's.
    if (a.accepted != b.accepted || a.code != b.code || a.msg != b.msg || a.exceptionDesc != b.exceptionDesc
        || a.records.size() != b.records.size())
        return false;
    for (qsizetype day = 0; day < a.records.size(); ++day) {
        const QXEveryDayRecord &x = a.records.at(day);
        const QXEveryDayRecord &y = b.records.at(day);
        // The same guard one level down: unequal notice counts return before y is indexed.
        if (x.DateOfFormat != y.DateOfFormat || x.InfoDetails.size() != y.InfoDetails.size())
            return false;
        for (qsizetype i = 0; i < x.InfoDetails.size(); ++i)
            if (!noticesFuzzSameInfo(x.InfoDetails.at(i), y.InfoDetails.at(i)))
                return false;
    }
    return true;
}

} // namespace

BW_FUZZ_TARGET(notices_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const GetNotificationsRequest::Reply reply = GetNotificationsRequest::parseReply(input);
    BW_FUZZ_CHECK(noticesFuzzSame(GetNotificationsRequest::parseReply(input), reply));
    // This works both ways: a code of 200 that is not accepted aborts just as an accepted 404
    // would.
    BW_FUZZ_CHECK(reply.accepted == (reply.code == 200));
    if (!reply.accepted)
        BW_FUZZ_CHECK(reply.records.isEmpty());
    const QJsonDocument document = QJsonDocument::fromJson(input);
    // An array at the top level, like bytes that do not parse, takes the else branch and must
    // leave code at 0.
    if (document.isObject())
        BW_FUZZ_CHECK(noticesFuzzSame(GetNotificationsRequest::parseReply(fuzzsupport::jsonRewritten(document)), reply));
    else
        BW_FUZZ_CHECK(!reply.accepted && reply.code == 0 && reply.msg.isEmpty());
    return 0;
}

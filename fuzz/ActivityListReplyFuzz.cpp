// The activity list reader: the same body, or its compact rewrite, answers the same; only a
// JSON object with code 200 is accepted, and activities come only with acceptance. A list
// written with any code, message and activities reads back as written.
//
// Input: any body; its first bytes give the code, its texts (cut at 0x00) the message and
// the activities' titles.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

#include "core/requests/ActivityListReply.h"

#include <QJsonArray>

BW_FUZZ_TARGET(activity_list_reply)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const ActivityListReply reply = fuzzsupport::readJsonReply(input, &ActivityListReply::read);
    BW_FUZZ_CHECK(reply.accepted == (reply.envelope.parsed && reply.envelope.code == 200));
    BW_FUZZ_CHECK(reply.accepted || reply.activities.isEmpty());

    const qint64 code = size % 3 ? 200 : fuzzsupport::replyNumber(input);
    const QStringList texts = fuzzsupport::replyTexts(input, 4);
    QJsonArray activities;
    QVariantList expected;
    for (const QString &title : texts.mid(1)) {
        activities.append(QJsonObject{{QStringLiteral("activityName"), title}, {QStringLiteral("id"), title.size()}});
        expected.append(QVariantMap{{QStringLiteral("activityName"), title}, {QStringLiteral("id"), title.size()}});
    }
    const ActivityListReply back = ActivityListReply::read(fuzzsupport::replyJson(
        {{QStringLiteral("code"), code}, {QStringLiteral("msg"), texts[0]}, {QStringLiteral("result"), activities}}));
    BW_FUZZ_CHECK(back.envelope.parsed && back.envelope.code == code && back.envelope.msg == texts[0]);
    BW_FUZZ_CHECK(back.accepted == (code == 200));
    BW_FUZZ_CHECK(back.activities == (code == 200 ? expected : QVariantList()));
    return 0;
}

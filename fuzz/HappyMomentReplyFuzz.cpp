// The moment page reader: the same body answers the same twice, a JSON body written again
// compactly answers as the body did, only code 200 is accepted, and every post it hands
// out is an object whose "pics", "attachments" and "comments" hold objects only, so a row
// index into them always finds one.

#include "fuzz/FuzzTarget.h"

#include "moments/HappyMomentRecord.h"

#include <QJsonDocument>

namespace {

bool happyMomentFuzzSame(const HappyMomentRecord::Page &a, const HappyMomentRecord::Page &b)
{
    return a.isObject == b.isObject && a.accepted == b.accepted && a.code == b.code && a.msg == b.msg && a.lists == b.lists;
}

bool happyMomentFuzzObjectsOnly(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return true;
    for (const QVariant &entry : value.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            return false;
    }
    return true;
}

} // namespace

BW_FUZZ_TARGET(happy_moment_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const HappyMomentRecord::Page page = HappyMomentRecord::readPage(input);
    BW_FUZZ_CHECK(happyMomentFuzzSame(HappyMomentRecord::readPage(input), page));
    BW_FUZZ_CHECK(page.accepted == (page.isObject && page.code == 200));
    BW_FUZZ_CHECK(page.accepted || !page.lists);
    if (!page.isObject)
        return 0;
    for (const QVariant &post : page.lists.value_or(QVariantList())) {
        BW_FUZZ_CHECK(post.typeId() == QMetaType::QVariantMap);
        const QVariantMap map = post.toMap();
        for (const char *key : {"pics", "attachments", "comments"})
            BW_FUZZ_CHECK(happyMomentFuzzObjectsOnly(map.value(QString::fromLatin1(key))));
        // Readers of a post never fail on what is left.
        BW_FUZZ_CHECK(HappyMomentRecord::pictureUrls(map).size() == HappyMomentRecord::pics(map).size());
        BW_FUZZ_CHECK(!HappyMomentRecord::isVideoPost(map) || !HappyMomentRecord::attachments(map).isEmpty());
    }
    const QByteArray compact = fuzzsupport::jsonRewritten(QJsonDocument::fromJson(input));
    BW_FUZZ_CHECK(happyMomentFuzzSame(HappyMomentRecord::readPage(compact), page));
    return 0;
}

// The message centre's home-page reply, read as the rows read it: whatever the body, the
// row texts come out the same twice, the attendance line keeps its shape and a reply line
// is the concatenation of its parts.

#include "fuzz/FuzzTarget.h"

#include "core/foundation/HXJModel.h"
#include "core/requests/SoapCall.h"
#include "notices/messages/MessageCentreRows.h"

#include <QRegularExpression>

namespace {

// A body goes through SoapCall and the HXJModel converters to a "msg" map, and from there through
// the row formatters, once for each operation name. Where a value is not the map or list expected,
// an empty one takes its place, so the formatters run even on a body that holds nothing usable.
// The helper collects the texts in one list, and the attendance text must stay its first entry
// because the target matches that entry against its pattern.
QStringList homePageFuzzTexts(const QVariantMap &msg)
{
    const auto text = [&msg](const char *key) { return HXJModel::toStringWithJsonValue(msg.value(QLatin1String(key))); };
    QStringList out{MessageCentreRows::attendanceText(msg.value(QStringLiteral("meetnum")), msg.value(QStringLiteral("missnum"))),
                    MessageCentreRows::cookbookTime(text("date"))};
    // first() below needs a list with an entry in it, so a missing or empty "circulars" relies on
    // this padding.
    const QVariantList circulars = MessageCentreRows::paddedCirculars(
        HXJModel::toArrayWithJsonValue(msg.value(QStringLiteral("circulars"))).value_or(QVariantList()), 2);
    const QVariantMap first = HXJModel::toDictionaryWithJsonValue(circulars.first()).value_or(QVariantMap());
    out << MessageCentreRows::circularText(first)
        << MessageCentreRows::circularTime(HXJModel::toStringWithJsonValue(first.value(QStringLiteral("circulardate"))));
    const QVariantMap topic = HXJModel::toDictionaryWithJsonValue(msg.value(QStringLiteral("teachertopic"))).value_or(QVariantMap());
    out << MessageCentreRows::commentTime(HXJModel::toStringWithJsonValue(topic.value(QStringLiteral("date"))));
    const QVariantList replies = HXJModel::toArrayWithJsonValue(topic.value(QStringLiteral("topic"))).value_or(QVariantList());
    // last() needs an element too; without replies the list just ends two entries sooner.
    if (!replies.isEmpty()) {
        const MessageCentreRows::ReplyLine line =
            MessageCentreRows::replyLine(HXJModel::toDictionaryWithJsonValue(replies.last()).value_or(QVariantMap()));
        BW_FUZZ_CHECK(line.whole() == line.first + line.second + line.third + line.tail);
        // Holds as well for a last reply that is no object, which is read as an empty map.
        BW_FUZZ_CHECK(line.tail.startsWith(QLatin1Char(':')));
        out << line.whole() << line.voiceTime;
    }
    return out;
}

} // namespace

BW_FUZZ_TARGET(home_page_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    // The counts may be negative: "总共5人 实到-2人 未到7人" matches.
    static const QRegularExpression attendance(QStringLiteral("^总共-?\\d+人 实到-?\\d+人 未到-?\\d+人$"));
    for (const char *operation : {"teachersHomePageV1", "parentsHomePage"}) {
        const QVariant result = SoapCall::readResult(input, QString::fromLatin1(operation) + QStringLiteral("Result"));
        const QVariantMap reply = HXJModel::toDictionaryWithJsonValue(result).value_or(QVariantMap());
        const QVariantMap msg = HXJModel::toDictionaryWithJsonValue(reply.value(QStringLiteral("msg"))).value_or(QVariantMap());
        const QStringList texts = homePageFuzzTexts(msg);
        BW_FUZZ_CHECK(texts == homePageFuzzTexts(msg));
        BW_FUZZ_CHECK(attendance.match(texts.first()).hasMatch());
    }
    return 0;
}

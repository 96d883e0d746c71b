// The cookbook service's reply reader, for both operations: the same body answers the same
// twice; a refusal carries no records and a failure nothing, so its HUD says the failure
// text.

#include "fuzz/FuzzTarget.h"

#include "info/CookbookDayRecord.h"
#include "info/CookbookReply.h"
#include "info/CookbookWeekRecord.h"
#include "info/CookbookWeekday.h"

namespace {

CookbookReply cookbookFuzzRead(const QByteArray &body, const QString &operation)
{
    const CookbookReply reply = CookbookReply::fromBody(body, operation);
    const CookbookReply again = CookbookReply::fromBody(body, operation);
    BW_FUZZ_CHECK(again.kind == reply.kind && again.message == reply.message && again.records == reply.records);
    switch (reply.kind) {
    case CookbookReply::Kind::Failed:
        BW_FUZZ_CHECK(reply.records.isEmpty() && reply.message.isEmpty());
        BW_FUZZ_CHECK(reply.errorText() == CookbookReply::kFailureText);
        break;
    case CookbookReply::Kind::Refused:
        BW_FUZZ_CHECK(reply.records.isEmpty());
        BW_FUZZ_CHECK(reply.errorText() == reply.message);
        break;
    case CookbookReply::Kind::Loaded:
        BW_FUZZ_CHECK(reply.message.isEmpty());
        break;
    }
    return reply;
}

} // namespace

BW_FUZZ_TARGET(cookbook_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);

    const CookbookReply week = cookbookFuzzRead(input, QStringLiteral("weekRecipe"));
    // The days the pages read: the first seven records, any further one never shown.
    const qsizetype days = std::min<qsizetype>(week.records.size(), CookbookWeekday::kDayCount);
    for (qsizetype day = 0; day < days; ++day) {
        const QVariantList food = CookbookDayRecord(week.records.at(day)).food();
        BW_FUZZ_CHECK(CookbookDayRecord(week.records.at(day)).food() == food);
    }

    const CookbookReply weeks = cookbookFuzzRead(input, QStringLiteral("theweeks"));
    for (const QVariant &record : weeks.records) {
        const CookbookWeekRecord one(record);
        BW_FUZZ_CHECK(CookbookWeekRecord(record).weeksid() == one.weeksid());
    }
    return 0;
}

// The app store lookup reader: the same body, or its compact rewrite, answers the same; an
// entry is found exactly when "results" is a non-empty list. A lookup written with any
// versions is found with the last of them.
//
// Input: any body; its texts (cut at 0x00) are the versions listed.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

#include "core/requests/AppStoreLookupReply.h"

#include <QJsonArray>

BW_FUZZ_TARGET(app_store_lookup_reply)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const AppStoreLookupReply reply = fuzzsupport::readJsonReply(input, &AppStoreLookupReply::read);
    const QJsonDocument document = QJsonDocument::fromJson(input);
    const QJsonValue results = document.object().value(QStringLiteral("results"));
    BW_FUZZ_CHECK(reply.found == (results.isArray() && !results.toArray().isEmpty()));
    if (!reply.found)
        BW_FUZZ_CHECK(reply.version.isEmpty());

    const QStringList versions = fuzzsupport::replyTexts(input, 1 + int(size % 3));
    QJsonArray entries;
    for (const QString &version : versions)
        entries.append(QJsonObject{{QStringLiteral("trackName"), QStringLiteral("app")}, {QStringLiteral("version"), version}});
    const AppStoreLookupReply back = AppStoreLookupReply::read(fuzzsupport::replyJson({{QStringLiteral("resultCount"), entries.size()},
                                                                                     {QStringLiteral("results"), entries}}));
    BW_FUZZ_CHECK(back.found && back.version == versions.last());
    return 0;
}

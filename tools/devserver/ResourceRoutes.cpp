/*
 * Answers catalogue searches, classroom video lists and subcategory listings from the data store's
 * resource catalogue, plus a fixed properties text. The three catalogue handlers first parse the
 * JsonInfo field and stop if that has already written an error page. The two search handlers then
 * filter entries in catalogue order, pass the matches through server.expand and cut out one page.
 * The subcategory listing is assembled as text, because its reader depends on character positions
 * as well as on JSON.
 */
#include "tools/devserver/ResourceRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/SamplePictures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <httplib.h>

#include <optional>

namespace devserver {

namespace {

// Picture names run from "resource-0" to "resource-11"; the picture table gets an icon for these
// and no others.
constexpr int kResourceIconCount = 12;
// Counts the opening '[' too, so the text before it fills 93 characters.
constexpr int kResourceLeadInLength = 94;

// The request's "JsonInfo" object; without one the caller gets a 400 page and nothing.
std::optional<QJsonObject> resourceJsonInfo(const HttpCall &call, httplib::Response &res)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(call.arg("JsonInfo").toUtf8(), &error);
    // A missing field, broken JSON and valid JSON that is not an object, such as an array, are all
    // refused alike.
    if (!call.hasArg("JsonInfo") || error.error != QJsonParseError::NoError || !document.isObject()) {
        Reply::html(res, QStringLiteral("400 Bad Request"),
                    QStringLiteral("<p>The form field JsonInfo must hold a JSON object.</p>"));
        // Set after Reply::html, which puts 200 into the response and would overwrite an earlier
        // 400.
        res.status = 400;
        return std::nullopt;
    }
    return document.object();
}

QString resourceMember(const QJsonObject &info, const char *key)
{
    // Only JSON strings are read: a member sent as the number 9 instead of "9" comes back empty,
    // just like an absent one.
    return info.value(QLatin1String(key)).toString();
}

int resourceNumber(const QJsonObject &info, const char *key, int fallback)
{
    bool ok = false;
    const int value = resourceMember(info, key).toInt(&ok);
    // Absent, non-numeric, zero, negative and overflowing values all give the fallback, so limits
    // and page numbers are at least 1 and the page arithmetic never starts below index 0.
    return ok && value > 0 ? value : fallback;
}

QSet<QString> resourceSet(const QString &joined, QChar separator)
{
    QSet<QString> out;
    // "01||02" gives {"01", "02"}. Empty parts are skipped before trimming, so a part made of
    // blanks still enters the set as an empty text.
    for (const QString &part : joined.split(separator, Qt::SkipEmptyParts))
        out.insert(part.trimmed());
    return out;
}

QJsonArray resourcePage(const QJsonArray &matches, int limit, int page)
{
    QJsonArray out;
    // Pages count from 1. With 20 matches and a limit of 9, page 3 starts at index 18 and holds
    // two entries, and page 4 is empty. The limit is widened before multiplying so that a large
    // page number does not overflow int.
    for (qsizetype i = qsizetype(limit) * (page - 1); i < matches.size() && out.size() < limit; ++i)
        out.append(matches.at(i));
    return out;
}

void resourcesShare(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const auto info = resourceJsonInfo(call, res);
    if (!info)
        return;
    const QSet<QString> species = resourceSet(resourceMember(*info, "ResourceSpeciesId"), QLatin1Char('|'));
    const QSet<QString> kinds = resourceSet(resourceMember(*info, "ExtensionName"), QLatin1Char('|'));
    const QString grade = resourceMember(*info, "GradeId");
    const QString name = resourceMember(*info, "ResourceName");
    QJsonArray matches;
    for (const QJsonValue &value : server.store().resourceCatalogue().value(QStringLiteral("resources")).toArray()) {
        const QJsonObject item = value.toObject();
        // The species is required: an empty set contains nothing, so a request without it gets an
        // empty list. The kind, grade and name filters below are skipped when empty.
        if (!species.contains(item.value(QStringLiteral("ResourceSpeciesId")).toString()))
            continue;
        if (!kinds.isEmpty() && !kinds.contains(item.value(QStringLiteral("ExtensionName")).toString()))
            continue;
        if (!grade.isEmpty() && item.value(QStringLiteral("GradeId")).toString() != grade)
            continue;
        if (!name.isEmpty() && !item.value(QStringLiteral("ResourceName")).toString().contains(name, Qt::CaseInsensitive))
            continue;
        // Expansion comes after the filters, which therefore compare the catalogue's own texts.
        matches.append(server.expand(item));
    }
    const QJsonArray page = resourcePage(matches, resourceNumber(*info, "Limit", 9), resourceNumber(*info, "Page_num", 1));
    res.status = 200;
    // The reply is a bare array, which Reply::json cannot write since it takes an object.
    res.set_content(QJsonDocument(page).toJson(QJsonDocument::Compact).toStdString(), "application/json; charset=utf-8");
}

void resourceClientVideo(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const auto info = resourceJsonInfo(call, res);
    if (!info)
        return;
    const QJsonArray videos = server.store().resourceCatalogue().value(QStringLiteral("classroom")).toArray();
    QJsonObject reply;
    // Column "05" asks for the overview of its sections and ignores species, keyword and paging;
    // any other column is a search.
    if (resourceMember(*info, "Column_id") == QLatin1String("05")) {
        const int perSection = resourceNumber(*info, "Video_num", 4);
        int total = 0;
        for (const char *section : {"0501", "0502", "0503", "0506", "0507"}) {
            QJsonArray list;
            for (const QJsonValue &value : videos) {
                // A section stops growing at perSection entries, in catalogue order, and is
                // written even when it stays empty.
                if (list.size() < perSection && value.toObject().value(QStringLiteral("Column")).toString() == QLatin1String(section))
                    list.append(server.expand(value));
            }
            // Total counts the entries sent, not those in the catalogue: five full sections of 4
            // give 20.
            total += int(list.size());
            reply.insert(QLatin1String(section), list);
        }
        reply.insert(QStringLiteral("Column_id"), QStringLiteral("05"));
        reply.insert(QStringLiteral("Total"), total);
    } else {
        // Species are joined by '*' in this call, by '|' in resources_share.
        const QSet<QString> species = resourceSet(resourceMember(*info, "Resource_species_id"), QLatin1Char('*'));
        const QString keyword = resourceMember(*info, "Key_word");
        QJsonArray matches;
        for (const QJsonValue &value : videos) {
            const QJsonObject item = value.toObject();
            if (!species.contains(item.value(QStringLiteral("Resource_species_id")).toString()))
                continue;
            if (!keyword.isEmpty() && !item.value(QStringLiteral("ResourceName")).toString().contains(keyword, Qt::CaseInsensitive))
                continue;
            matches.append(server.expand(item));
        }
        QJsonArray page = resourcePage(matches, resourceNumber(*info, "Limit", 12), resourceNumber(*info, "Page_num", 1));
        // The match count before paging travels inside the first entry, so 30 matches with a limit
        // of 12 put Total 30 on the first entry of each page. An empty page has no entry to carry
        // it, and calling first() on it would be invalid.
        if (!page.isEmpty()) {
            QJsonObject first = page.first().toObject();
            first.insert(QStringLiteral("Total"), matches.size());
            page.replace(0, first);
        }
        reply.insert(QStringLiteral("res"), page);
    }
    Reply::json(res, reply);
}

void resourceSpecies(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const auto info = resourceJsonInfo(call, res);
    if (!info)
        return;
    Reply::text(res, 200, ResourceRoutes::speciesText(server, resourceMember(*info, "Resource_species_id")));
}

// An item's value is two characters wide: the list screen cuts names by that width.
QString resourceSpeciesItem(const QString &code, const QString &name)
{
    return QStringLiteral("{\"%1*%2\":\"\"}").arg(code, name);
}

// The classroom properties: "key=value" lines as the service writes them, with a line it
// cannot read, blanks around one "=" and a line closed by "\r\n".
void resourceClassroomProperties(DevServer &, const HttpCall &, httplib::Response &res)
{
    QJsonArray details;
    for (const char *name : {"语言", "数学", "科学", "社会", "健康", "艺术", "英语"})
        details.append(QJsonObject{{QStringLiteral("cate_name"), QString::fromUtf8(name)}});
    const QString sections = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("cate_info_details"), details}}).toJson(QJsonDocument::Compact));
    const QStringList lines{
        QStringLiteral("property_version=20261201"),
        QStringLiteral("cate_03_sub_property={\"cate_info_details\":[{\"cate_name\":\"亲子阅读\"}]}"),
        QStringLiteral("# 启蒙课堂栏目配置"),
        QStringLiteral("cate_05_sub_property = ") + sections + QStringLiteral("\r"),
        QStringLiteral("refresh_minutes\t=\t30"),
        QString(),
    };
    // The empty last entry makes the text end with a line break.
    Reply::text(res, 200, lines.join(QLatin1Char('\n')));
}

} // namespace

QString ResourceRoutes::speciesText(DevServer &server, const QString &code)
{
    QString leadIn = QStringLiteral("{\"ResCode\":\"0000\",\"ResMsg\":\"查询成功\",\"Resource_species_id\":\"%1\",\"Res_species\":")
                         .arg(code);
    // Shorter text is padded with blanks and longer text is cut, so '[' sits at index 93 whatever
    // the code's length. An 80-character lead-in, for example, gets 13 blanks.
    leadIn = leadIn.leftJustified(kResourceLeadInLength - 1, QLatin1Char(' '), true) + QLatin1Char('[');
    QStringList grouped, flat;
    const QJsonArray groups = server.store().resourceCatalogue().value(QStringLiteral("species")).toObject().value(code).toArray();
    for (const QJsonValue &value : groups) {
        const QJsonObject group = value.toObject();
        const QString groupCode = group.value(QStringLiteral("code")).toString();
        const QString groupName = group.value(QStringLiteral("name")).toString();
        const QJsonArray items = group.value(QStringLiteral("items")).toArray();
        // A group without items becomes a plain entry of the same form as an item, and is held
        // back so that it follows the grouped ones.
        if (items.isEmpty()) {
            flat << resourceSpeciesItem(groupCode, groupName);
            continue;
        }
        QStringList itemTexts;
        // An item's code continues its group's path: "T11,T012,T0121;" -> "T11,T012,T0121,T01211;".
        const QString path = groupCode.chopped(1);
        // The last path element is the prefix for item codes. The item number is appended unpadded
        // from 1, so under "T0121" the tenth item ends in "T012110".
        const QString last = path.section(QLatin1Char(','), -1);
        for (int i = 0; i < items.size(); ++i)
            itemTexts << resourceSpeciesItem(QStringLiteral("%1,%2%3;").arg(path, last).arg(i + 1), items.at(i).toString());
        grouped << QStringLiteral("{\"%1*%2\":[%3]}").arg(groupCode, groupName, itemTexts.join(QLatin1Char(',')));
    }
    // An unknown category has no groups, so its reply is the lead-in followed directly by "]}".
    return leadIn + (grouped + flat).join(QLatin1Char(',')) + QStringLiteral("]}");
}

QList<QPair<QString, QByteArray>> ResourceRoutes::pictures()
{
    QList<QPair<QString, QByteArray>> out;
    for (int i = 0; i < kResourceIconCount; ++i)
        out.append({QStringLiteral("resource-%1").arg(i), SamplePictures::resourceIcon(i)});
    return out;
}

void ResourceRoutes::install(DevServer &server)
{
    // These calls are registered for POST only. bound supplies the server to handlers that are
    // plain functions, which keep no state of their own.
    ServiceRoutes &resource = server.routes(QStringLiteral("RESOURCE"));
    resource.post(QStringLiteral("/rvq/resources_share"), server.bound(resourcesShare));
    resource.post(QStringLiteral("/rvq/client_video"), server.bound(resourceClientVideo));
    resource.post(QStringLiteral("/rvq/resource_species"), server.bound(resourceSpecies));
    // On the SOAP hosts (both of the pair), beside the SOAP services.
    server.routes(QStringLiteral("SOAP")).post(QStringLiteral("/GetRURUProperties.ashx"), server.bound(resourceClassroomProperties));
}

} // namespace devserver

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace devserver {

class DevServer;

// The resource service's three calls on the resource host, each reading the one form field
// "JsonInfo" (a JSON object of texts): "/rvq/resources_share" (resources by category, age
// group, kind and title, paged), "/rvq/client_video" (classroom videos by species and
// keyword, paged, or the sections of column "05") and "/rvq/resource_species" (the text
// listing a category's subcategories). The catalogue is data/resources.json. Beside them,
// the classroom properties ("/GetRURUProperties.ashx" on the SOAP hosts) that name the
// early-education classroom's sections.
class ResourceRoutes {
public:
    static void install(DevServer &server);
    // The covers the catalogue's addresses name ("resource-0" ...), for the picture table.
    static QList<QPair<QString, QByteArray>> pictures();
    // The species reply for a category code: a 94-character lead-in, the groups (grouped
    // ones first, then those without items), and 2 closing characters.
    static QString speciesText(DevServer &server, const QString &code);
};

} // namespace devserver

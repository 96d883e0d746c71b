#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace devserver {

class DevServer;

// The class address book on both JSON hosts: "contact/getTeacherV4", "contact/getParentsV4"
// and "contact/getStudentV4", paged by pageSize and pageNum. Each list mixes Han and Latin
// names, one name starting with a digit, one contact without a name and phones written with
// spaces or "+86"; a call without "userId" is refused.
class ContactRoutes {
public:
    static void install(DevServer &server);
    // The contacts' head pictures: name (as served under /pictures/) and PNG bytes.
    static QList<QPair<QString, QByteArray>> pictures();
};

} // namespace devserver

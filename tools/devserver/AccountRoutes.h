#pragma once

#include <QString>

namespace devserver {

class DevServer;

// Login, registration, the password check, personal data, the account-province
// query, the SMS gateway and the SOAP user service (province, codes, password reset
// and change).
class AccountRoutes {
public:
    static void install(DevServer &server);

    // The password check's rating: 1 strong, 2 medium, 3 too simple.
    static int securityLevel(const QString &password);
};

} // namespace devserver

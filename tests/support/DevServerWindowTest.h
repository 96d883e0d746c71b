#pragma once

// For the app-level suites that drive whole screens against the shared devserver: a key window
// with animations that finish at once, the progress HUD gone before and after each test, and
// the store as the login leaves it for one of the sample accounts.
#include "support/ScreenWindowTest.h"
#include "support/SharedDevServerTest.h"
#include "support/SignIn.h"

#include <QVariantMap>

namespace testsupport {

class DevServerWindowTest : public ScreenWindowTest<SharedDevServerTest> {
protected:
    // What a login as `userId` ("<id>$<province>") leaves in the store: the role, the name and
    // the one class `entry`, chosen. Returned for the few fields a test adds.
    static SettingData &logInAs(const QString &userId, UserType type, const QString &name, const QVariantMap &entry)
    {
        SettingData &data = logIn(userId.section(QLatin1Char('$'), 0, 0), userId.section(QLatin1Char('$'), 1));
        data.userType = type;
        data.oldType = type == UserTypeTeacher ? QStringLiteral("10") : QStringLiteral("20");
        data.userName = name;
        data.classesArray = {entry};
        data.selectedRow = 0;
        data.currentClassDict = entry;
        return data;
    }
};

} // namespace testsupport

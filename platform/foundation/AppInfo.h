#pragma once

#include <QString>

namespace platform {

// The app's identity as the build configured it.
class AppInfo {
public:
    static QString shortVersion();   // "4.2.1"
    static QString buildNumber();    // "27"
    static QString bundleIdentifier();
    static QString displayName();
};

} // namespace platform

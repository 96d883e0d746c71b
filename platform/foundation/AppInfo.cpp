/*
 * Answers the app's version, build number, identifier and display name from macros, so the values
 * are fixed at build time.
 */
#include "platform/foundation/AppInfo.h"

#include "platform/BuildConfig.h"

namespace platform {

QString AppInfo::shortVersion() { return QStringLiteral(BW_APP_VERSION); }
QString AppInfo::buildNumber() { return QStringLiteral(BW_BUILD_NUMBER); }
QString AppInfo::bundleIdentifier() { return QStringLiteral(BW_BUNDLE_ID); }
QString AppInfo::displayName() { return QString::fromUtf8(BW_APP_DISPLAY_NAME); }

} // namespace platform

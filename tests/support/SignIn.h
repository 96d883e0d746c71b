#pragma once

// For app-level suites only (they link the app code).
#include "core/SettingData.h"

namespace testsupport {

// What every login leaves in the store: the user as "<serverId>$<province>", the bare id as
// the author of what the user writes, and the flag that someone is logged in.
inline SettingData &logIn(const QString &serverId, const QString &province)
{
    SettingData &data = SettingData::sharedSettingData();
    data.userId = serverId + QLatin1Char('$') + province;
    data.createrId = serverId;
    data.provinceCode = province;
    data.isLogoIn = true;
    return data;
}

} // namespace testsupport

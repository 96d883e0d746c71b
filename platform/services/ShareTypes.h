#pragma once

#include <QMetaType>

namespace platform {

// Sharing targets, numbered as the sharing SDK numbers them.
enum class ShareTarget : int {
    None = 0,
    SinaWeibo = 1,
    TencentWeibo = 2,
    QQSpace = 6,
    Mail = 18,
    Sms = 19,
    WeChatSession = 22,
    WeChatTimeline = 23,
    YiXinSession = 38,
    YiXinTimeline = 39,
};

// The states a share result reports, numbered as the SDK numbers them.
enum class ShareState : int { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };

// How a share asks the target for authorisation, as the SDK takes it; the stand-in keeps
// what it was given with each share and sheet.
struct ShareAuthOptions {
    bool autoAuth = true;
    bool authCallback = true;
    int viewStyle = 0;
    bool operator==(const ShareAuthOptions &) const = default;
};

// Marks a field of a per-target variant that takes the main content's value.
struct ShareInherit {
    bool operator==(const ShareInherit &) const { return true; }
};

} // namespace platform

Q_DECLARE_METATYPE(platform::ShareInherit)

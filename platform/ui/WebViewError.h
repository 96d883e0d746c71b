#pragma once

#include <QNetworkReply>

namespace platform {

// URL-loading error codes as the phone reports them: every failure of the loading machinery
// is negative, so callers can tell it from a page that loaded with an HTTP error.
class WebViewError {
public:
    enum Code {
        Unknown = -1,
        Cancelled = -999,
        BadUrl = -1000,
        TimedOut = -1001,
        UnsupportedUrl = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        ConnectionLost = -1005,
        NotConnectedToInternet = -1009,
        SecureConnectionFailed = -1200,
    };

    static int fromNetworkError(QNetworkReply::NetworkError error);
};

} // namespace platform

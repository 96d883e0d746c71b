#pragma once

namespace platform {

// URL-loading error codes as the phone reports them: every failure of the loading machinery
// is negative, so callers can tell it from a page the server answered with an error status.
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
        TooManyRedirects = -1007,
        NotConnectedToInternet = -1009,
        SecureConnectionFailed = -1200,
    };

    // The code for one of the web engine's own (negative) network error numbers.
    static int fromEngineError(int engineError);
};

} // namespace platform

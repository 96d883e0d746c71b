#include "platform/ui/WebViewError.h"

namespace platform {

int WebViewError::fromEngineError(int engineError)
{
    switch (engineError) {
    case -3: // aborted
        return Cancelled;
    case -7: // timed out
    case -118: // connection timed out
        return TimedOut;
    case -105: // name not resolved
    case -137: // name resolution failed
        return CannotFindHost;
    case -102: // connection refused
    case -104: // connection failed
    case -109: // address unreachable
        return CannotConnectToHost;
    case -100: // connection closed
    case -101: // connection reset
    case -324: // empty response
        return ConnectionLost;
    case -106: // internet disconnected
        return NotConnectedToInternet;
    case -300: // invalid URL
        return BadUrl;
    case -301: // disallowed URL scheme
    case -302: // unknown URL scheme
        return UnsupportedUrl;
    case -310: // too many redirects
        return TooManyRedirects;
    default:
        break;
    }
    // Every secure-connection and certificate failure of the engine lies in these ranges.
    if (engineError <= -200 && engineError >= -299)
        return SecureConnectionFailed;
    if (engineError == -107 || engineError == -113) // SSL protocol error, version or cipher mismatch
        return SecureConnectionFailed;
    return Unknown;
}

} // namespace platform

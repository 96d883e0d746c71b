#include "platform/ui/WebViewError.h"

namespace platform {

int WebViewError::fromNetworkError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return Cancelled;
    case QNetworkReply::TimeoutError:
        return TimedOut;
    case QNetworkReply::HostNotFoundError:
        return CannotFindHost;
    case QNetworkReply::ConnectionRefusedError:
        return CannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
        return ConnectionLost;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return NotConnectedToInternet;
    case QNetworkReply::SslHandshakeFailedError:
        return SecureConnectionFailed;
    case QNetworkReply::ProtocolUnknownError:
        return UnsupportedUrl;
    default:
        return Unknown;
    }
}

} // namespace platform

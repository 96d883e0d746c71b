#pragma once

namespace platform {

// Why a request ended without a usable reply. An HTTP error status (404, 500, ...) is
// not one of these: the server did answer, and the caller reads statusCode().
enum class HttpError {
    None,
    ConnectionRefused,  // nothing listens on the port
    HostNotFound,
    Timeout,            // no data moved for the request's time-out, or the reply outlasted its time limit
    Cancelled,
    ConnectionClosed,   // the peer closed the connection before the reply was complete
    InvalidReply,       // the peer did not speak HTTP
    FileError,          // a download could not be written or moved into place
    TooLarge,           // the reply's body passed the request's ceiling
    Other,
};

} // namespace platform

// The request-head reader of the embedded file server, fed what a client sends: the outcome
// is the same for the same bytes and for bytes that follow the head; a head is never
// complete before its last byte; an accepted path starts with '/'; a path is found below
// the run's prefix exactly when it starts with it, and what is below is the rest of it from
// the prefix's last '/'; and a range chosen for any file length lies inside the file.
//
// Input: the bytes a client sends on a connection.

#include "fuzz/FuzzTarget.h"

#include "platform/httpserver/FileServerRequest.h"

#include <optional>
#include <string>
#include <string_view>

BW_FUZZ_TARGET(file_server_request)
{
    using platform::FileServerRequest;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const FileServerRequest request = FileServerRequest::parse(bytes);
    BW_FUZZ_CHECK(FileServerRequest::parse(bytes) == request);
    if (request.state() != FileServerRequest::State::Complete)
        return 0;

    const size_t head = request.headSize();
    BW_FUZZ_CHECK(head > 0 && head <= bytes.size() && head <= FileServerRequest::kMaxHeadSize);
    BW_FUZZ_CHECK(FileServerRequest::parse(bytes.substr(0, head)) == request);
    // The connection's buffer fills piece by piece: every shorter prefix waits for more.
    for (const size_t cut : {head - 1, head / 2, head / 3, size_t(1)}) {
        if (cut < head)
            BW_FUZZ_CHECK(FileServerRequest::parse(bytes.substr(0, cut)).state() == FileServerRequest::State::Incomplete);
    }
    BW_FUZZ_CHECK(!request.path().empty() && request.path().front() == '/');
    BW_FUZZ_CHECK(!request.method().empty());
    BW_FUZZ_CHECK(request.bodyLength() >= 0);

    constexpr std::string_view prefix = "/0123456789abcdef0123456789abcdef/";
    const std::optional<std::string> below = request.pathBelow(prefix);
    BW_FUZZ_CHECK(below.has_value() == request.path().starts_with(prefix));
    if (below)
        BW_FUZZ_CHECK(std::string(prefix.substr(0, prefix.size() - 1)) + *below == request.path());

    for (const qint64 length : {qint64(0), qint64(1), qint64(4096), qint64(1) << 40}) {
        const FileServerRequest::RangeChoice choice = request.chooseRange(length);
        if (choice.kind == FileServerRequest::RangeChoice::Kind::Part)
            BW_FUZZ_CHECK(choice.first >= 0 && choice.first <= choice.last && choice.last < length);
    }
    return 0;
}

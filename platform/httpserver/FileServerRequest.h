#pragma once

#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One request head as a client of the file server sent it, read from the bytes received so
// far on its connection. Only what the file server answers on is kept: the method, the
// decoded path (query dropped), whether the connection stays open, the request body's length
// and the Range header.
class FileServerRequest {
public:
    enum class State {
        Incomplete,  // the head has not ended yet
        Complete,
        Malformed,   // answered 400, connection closed
        TooLarge,    // a head beyond kMaxHeadSize: answered 431, connection closed
    };
    static constexpr size_t kMaxHeadSize = 16 * 1024;

    // The outcome of a Range header on a file of a given length. Following RFC 7233, a
    // header that is not one well-formed byte range ("bytes=5-3", "bytes=-", another unit,
    // a number out of range, several ranges) is ignored and the whole file is sent.
    struct RangeChoice {
        enum class Kind { Whole, Part, Unsatisfiable } kind = Kind::Whole;
        qint64 first = 0;
        qint64 last = -1;
    };

    // Reads the head at the start of `bytes`; later bytes (a body, the next request) are
    // left alone.
    static FileServerRequest parse(std::string_view bytes);

    State state() const { return m_state; }
    // The head's size in bytes, its blank line included (Complete only).
    size_t headSize() const { return m_headSize; }
    const std::string &method() const { return m_method; }
    bool isGetOrHead() const { return m_method == "GET" || m_method == "HEAD"; }
    bool isHead() const { return m_method == "HEAD"; }
    // Percent-decoded, without the query; starts with '/' for a Complete request.
    const std::string &path() const { return m_path; }
    bool keepAlive() const { return m_keepAlive; }
    // The request body's length from Content-Length; 0 without one.
    qint64 bodyLength() const { return m_bodyLength; }
    // A body of a length not stated up front (chunked): it cannot be skipped, so the
    // connection closes after the answer.
    bool hasUnsizedBody() const { return m_unsizedBody; }
    RangeChoice chooseRange(qint64 length) const;
    // The path after `prefix` ("/<secret>/"), from the prefix's last '/' on, when the path
    // starts with it; compared in a time that does not tell how much of a guess was right.
    std::optional<std::string> pathBelow(std::string_view prefix) const;

    bool operator==(const FileServerRequest &) const = default;

private:
    State m_state = State::Incomplete;
    size_t m_headSize = 0;
    std::string m_method;
    std::string m_path;
    bool m_keepAlive = true;
    qint64 m_bodyLength = 0;
    bool m_unsizedBody = false;
    // The one byte range asked for; -1 for a side left open. m_hasRange false: none, or
    // one that is ignored.
    bool m_hasRange = false;
    qint64 m_rangeFrom = -1;
    qint64 m_rangeTo = -1;
};

} // namespace platform

/*
 * Turns the raw bytes of an HTTP request head into a FileServerRequest, then answers from the
 * stored fields which bytes and which path it asks for. parse() keeps nothing between calls and
 * starts from the first byte each time, so after Incomplete it can be called again with the same
 * bytes and more appended. The state is set on each way out of parse(); an early return can leave
 * other fields already filled, so they mean something only once the state is Complete.
 * chooseRange() and pathBelow() read those fields and change nothing.
 */
#include "platform/httpserver/FileServerRequest.h"

#include <optional>

namespace platform {

namespace {

bool requestIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Folds ASCII letters only, so header matching does not depend on the locale.
char requestLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool requestEqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (requestLower(a[i]) != requestLower(b[i]))
            return false;
    }
    return true;
}

// The result points into the caller's bytes and is valid only as long as they are.
std::string_view requestTrim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A decimal number of at most 18 digits (no sign, no space); nullopt for anything else.
std::optional<qint64> requestNumber(std::string_view s)
{
    // Eighteen nines is below the qint64 maximum of about 9.22e18, so the sum below cannot
    // overflow.
    if (s.empty() || s.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (char c : s) {
        if (!requestIsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// RFC 7230 token characters, as a method is spelt.
bool requestIsToken(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s) {
        const bool alnum = requestIsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

// -1 for a character that is not a hex digit; either case is accepted.
int requestHexValue(char c)
{
    if (requestIsDigit(c))
        return c - '0';
    c = requestLower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "%XX" decoded; a '%' not followed by two hex digits stays as it is.
std::string requestDecodePath(std::string_view target)
{
    // The query is cut before decoding, so an encoded "%3F" stays in the path as a literal '?'.
    target = target.substr(0, target.find_first_of("?#"));
    std::string path;
    path.reserve(target.size());
    for (size_t i = 0; i < target.size(); ++i) {
        // Needs two characters after the '%': "%41" becomes "A", a trailing "%4" is copied as it
        // stands. Decoding is done once, so "%252e" gives "%2e", not ".". The result can hold
        // "..", extra slashes or a zero byte, so path checks belong after this step.
        if (target[i] == '%' && i + 2 < target.size()) {
            const int high = requestHexValue(target[i + 1]);
            const int low = requestHexValue(target[i + 2]);
            if (high >= 0 && low >= 0) {
                path.push_back(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        path.push_back(target[i]);
    }
    return path;
}

} // namespace

FileServerRequest FileServerRequest::parse(std::string_view bytes)
{
    FileServerRequest request;
    // Empty lines before a request (left after a previous body) are skipped.
    size_t at = 0;
    while (at < bytes.size() && (bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    bool firstLine = true;
    bool seenLength = false;
    int rangeHeaders = 0;
    std::string_view rangeValue;
    for (;;) {
        const size_t end = bytes.find('\n', at);
        // The limit is measured from the start of the buffer, skipped empty lines included. A line
        // end at or past it means TooLarge even when the head is all there; with no line end yet,
        // a buffer still below the limit is merely Incomplete.
        if (end == std::string_view::npos || end >= kMaxHeadSize) {
            const bool tooLarge = end != std::string_view::npos || bytes.size() >= kMaxHeadSize;
            request.m_state = tooLarge ? State::TooLarge : State::Incomplete;
            return request;
        }
        std::string_view line = bytes.substr(at, end - at);
        // A bare "\n" ends a line as well as "\r\n" does.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        at = end + 1;
        if (firstLine) {
            firstLine = false;
            const size_t space1 = line.find(' ');
            // Stays npos when there is no first space, so one test covers both; the line must hold
            // exactly two spaces.
            const size_t space2 = space1 == std::string_view::npos ? space1 : line.find(' ', space1 + 1);
            if (space2 == std::string_view::npos || line.find(' ', space2 + 1) != std::string_view::npos) {
                request.m_state = State::Malformed;
                return request;
            }
            const std::string_view method = line.substr(0, space1);
            const std::string_view target = line.substr(space1 + 1, space2 - space1 - 1);
            const std::string_view version = line.substr(space2 + 1);
            if (!requestIsToken(method) || target.empty() || target.front() != '/'
                || (version != "HTTP/1.1" && version != "HTTP/1.0")) {
                request.m_state = State::Malformed;
                return request;
            }
            request.m_method = std::string(method);
            request.m_path = requestDecodePath(target);
            // The version gives the default, 1.1 open and 1.0 closed; a Connection header further
            // down can overrule it, the last recognised option winning.
            request.m_keepAlive = version == "HTTP/1.1";
            continue;
        }
        if (line.empty())
            break;
        const size_t colon = line.find(':');
        // The colon == 0 test must come first, as line[colon - 1] would otherwise read before the
        // line.
        if (colon == 0 || colon == std::string_view::npos || line[colon - 1] == ' ' || line[colon - 1] == '\t') {
            request.m_state = State::Malformed;
            return request;
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = requestTrim(line.substr(colon + 1));
        if (requestEqualsNoCase(name, "Connection")) {
            std::string_view rest = value;
            while (!rest.empty()) {
                const size_t comma = rest.find(',');
                const std::string_view option = requestTrim(rest.substr(0, comma));
                if (requestEqualsNoCase(option, "close"))
                    request.m_keepAlive = false;
                else if (requestEqualsNoCase(option, "keep-alive"))
                    request.m_keepAlive = true;
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
        } else if (requestEqualsNoCase(name, "Content-Length")) {
            const std::optional<qint64> length = requestNumber(value);
            // A repeated Content-Length is accepted if it gives the same number; two different
            // ones leave the end of the body ambiguous.
            if (!length || (seenLength && *length != request.m_bodyLength)) {
                request.m_state = State::Malformed;
                return request;
            }
            seenLength = true;
            request.m_bodyLength = *length;
        } else if (requestEqualsNoCase(name, "Transfer-Encoding")) {
            // Once set it stays set, whatever a later Transfer-Encoding header says.
            request.m_unsizedBody = request.m_unsizedBody || !requestEqualsNoCase(value, "identity");
        } else if (requestEqualsNoCase(name, "Range")) {
            ++rangeHeaders;
            rangeValue = value;
        }
    }
    request.m_state = State::Complete;
    // Offset just past the empty line, counting any empty lines skipped at the start; a body would
    // begin here.
    request.m_headSize = at;
    // One header holding one range "first-last", either side open; several ranges are
    // answered whole, like anything else not understood.
    constexpr std::string_view unit = "bytes=";
    if (rangeHeaders == 1 && rangeValue.substr(0, unit.size()) == unit) {
        const std::string_view bounds = rangeValue.substr(unit.size());
        const size_t dash = bounds.find('-');
        if (dash != std::string_view::npos) {
            const std::string_view from = bounds.substr(0, dash);
            const std::string_view to = bounds.substr(dash + 1);
            // -1 marks an open side and cannot clash with a parsed number, which has no sign.
            // "500-" gives 500 and -1, "-500" gives -1 and 500. In "0-1,5-6" the text after the
            // first dash is not a number, so no range is set.
            const std::optional<qint64> first = from.empty() ? std::optional<qint64>(-1) : requestNumber(from);
            const std::optional<qint64> last = to.empty() ? std::optional<qint64>(-1) : requestNumber(to);
            if (first && last && !(from.empty() && to.empty())) {
                request.m_hasRange = true;
                request.m_rangeFrom = *first;
                request.m_rangeTo = *last;
            }
        }
    }
    return request;
}

// `length` is the full size in bytes; first and last of a Part are both inclusive.
FileServerRequest::RangeChoice FileServerRequest::chooseRange(qint64 length) const
{
    using Kind = RangeChoice::Kind;
    const qint64 from = m_rangeFrom;
    const qint64 to = m_rangeTo;
    // A reversed range such as "9-5" gets the same result as no range at all.
    if (!m_hasRange || (from >= 0 && to >= 0 && to < from))
        return {};
    RangeChoice r {Kind::Part, 0, -1};
    if (from < 0) {
        if (to == 0)
            return {Kind::Unsatisfiable, 0, -1};
        // With no first byte, `to` counts bytes from the end: for length 1000, "-200" gives 800 to
        // 999, and "-5000" is held at 0 to 999.
        r.first = qMax<qint64>(0, length - to);
        r.last = length - 1;
    } else {
        r.first = from;
        // An end past the file is cut back: "900-5000" of 1000 bytes gives 900 to 999.
        r.last = to < 0 ? length - 1 : qMin<qint64>(to, length - 1);
    }
    // Catches a start at or past the end, such as "1000-" of 1000 bytes, and any range of an empty
    // file.
    if (r.first >= length || r.last < r.first)
        return {Kind::Unsatisfiable, 0, -1};
    return r;
}

std::optional<std::string> FileServerRequest::pathBelow(std::string_view prefix) const
{
    if (prefix.empty() || m_path.size() < prefix.size())
        return std::nullopt;
    // Differences are gathered over the whole prefix instead of stopping at the first, so the time
    // taken does not tell how many leading characters matched.
    unsigned char differ = 0;
    for (size_t i = 0; i < prefix.size(); ++i)
        differ |= static_cast<unsigned char>(m_path[i] ^ prefix[i]);
    if (differ != 0)
        return std::nullopt;
    // Keeps the last character of the prefix, so a prefix ending in '/' yields a path starting
    // with one: "/ab/" and "/ab/vedio.mp4" give "/vedio.mp4".
    return m_path.substr(prefix.size() - 1);
}

} // namespace platform

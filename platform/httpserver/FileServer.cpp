#include "platform/httpserver/FileServer.h"

#include "platform/foundation/Config.h"
#include "platform/httpserver/FileServerRequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtDebug>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <map>
#include <thread>
#include <vector>

namespace platform {

namespace {

// A body is read and sent a piece at a time, the first piece in the same write as the head.
constexpr qint64 kFileServerSendPiece = 256 * 1024;
constexpr qint64 kFileServerMaxRequestBody = 64 * 1024;
constexpr auto kGrowthPoll = std::chrono::milliseconds(20);
// A client that stops reading for this long is given up (a reply is never held longer).
constexpr int kFileServerWriteTimeoutSeconds = 5;
// Room for a head of the largest size taken plus requests sent after it on the same connection.
constexpr size_t kFileServerReadBuffer = 2 * FileServerRequest::kMaxHeadSize;
// After a refusal what the client still sends is read and dropped, this long and this much at most.
constexpr auto kFileServerLinger = std::chrono::seconds(1);
constexpr size_t kFileServerLingerBytes = size_t(kFileServerMaxRequestBody) * 16;

std::string mimeType(const QString &path)
{
    static const QList<QPair<QString, const char *>> types = {
        {QStringLiteral("mp4"), "video/mp4"},     {QStringLiteral("m4v"), "video/mp4"},
        {QStringLiteral("mov"), "video/quicktime"}, {QStringLiteral("3gp"), "video/3gpp"},
        {QStringLiteral("mp3"), "audio/mpeg"},    {QStringLiteral("m4a"), "audio/mp4"},
        {QStringLiteral("wav"), "audio/wav"},     {QStringLiteral("amr"), "audio/amr"},
        {QStringLiteral("jpg"), "image/jpeg"},    {QStringLiteral("jpeg"), "image/jpeg"},
        {QStringLiteral("png"), "image/png"},     {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("html"), "text/html; charset=utf-8"},
        {QStringLiteral("txt"), "text/plain; charset=utf-8"},
        {QStringLiteral("json"), "application/json"},
    };
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const auto &[ext, type] : types) {
        if (ext == suffix)
            return type;
    }
    return "application/octet-stream";
}

// The file a decoded request path names, when it lies inside the root. The request path is
// already decoded ("%2e%2e", "%2f"), so every check runs on the decoded path.
std::optional<QString> resolve(const QString &rootCanonical, const std::string &requestPath)
{
    const QString path = QString::fromStdString(requestPath);
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)) || path.contains(QLatin1Char('\\')))
        return std::nullopt;
    QStringList segments;
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".."))
            return std::nullopt;
        if (segment != QLatin1String("."))
            segments << segment;
    }
    if (rootCanonical.isEmpty() || segments.isEmpty())
        return std::nullopt;
    const QFileInfo file(rootCanonical + QLatin1Char('/') + segments.join(QLatin1Char('/')));
    // Symbolic links are followed, and must still end inside the root.
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(rootCanonical + QLatin1Char('/')))
        return std::nullopt;
    return canonical;
}

// A served file, open for reading. Its size is read again only when a reader reaches the
// end seen so far: a file still being downloaded grows under the reader.
class FileServerOpenFile {
public:
    explicit FileServerOpenFile(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        struct stat info {};
        // Only regular files are served: a directory opens too.
        if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(m_fd);
            m_fd = -1;
        }
        m_size = m_fd >= 0 ? qint64(info.st_size) : 0;
    }
    ~FileServerOpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileServerOpenFile(const FileServerOpenFile &) = delete;
    FileServerOpenFile &operator=(const FileServerOpenFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    qint64 knownSize() const { return m_size; }
    qint64 currentSize()
    {
        struct stat info {};
        if (::fstat(m_fd, &info) == 0)
            m_size = qint64(info.st_size);
        return m_size;
    }

private:
    int m_fd;
    qint64 m_size;
};


const char *fileServerReason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

// Writes all of `length` bytes; false when the client left or stopped reading.
bool fileServerSendAll(int fd, const char *data, size_t length, int flags = 0)
{
    while (length > 0) {
        const ssize_t sent = ::send(fd, data, length, flags | MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        length -= size_t(sent);
    }
    return true;
}

} // namespace

struct FileServer::Running {
    using Clock = std::chrono::steady_clock;

    int listenFd = -1;
    // Wakes the accepting thread when the server stops.
    int wakeFd = -1;
    int port = 0;
    QString root;
    // The root as resolved when the server started; a root made later is resolved per request.
    QString rootCanonical;
    // "/<the run's prefix>/": what every served path starts with.
    std::string pathPrefix;
    LengthProvider lengthProvider;
    std::chrono::milliseconds growthTimeout {0};
    std::chrono::seconds idleTimeout {5};
    std::atomic<bool> stopping {false};
    std::thread acceptor;

    // A connection whose first request head the accepting thread reads, all of them side by
    // side, so that no worker waits on a client that has not shown the prefix; or one refused
    // and drained before it is closed. Touched by the accepting thread only, oldest first.
    struct Unanswered {
        int fd;
        std::string in;
        Clock::time_point deadline;
        bool refused = false;
        size_t drained = 0;
    };
    std::vector<Unanswered> unanswered;

    // A connection whose request head is whole and has the prefix, for a worker.
    struct Ready {
        int fd;
        std::string in;
    };
    // A connection a worker holds. Between requests it is idle, and may be dropped for a
    // ready one; `dropped` until its worker is free again.
    struct Held {
        bool idle = false;
        bool dropped = false;
        Clock::time_point idleSince;
    };

    // Workers start as ready connections come, up to kMaxConnections, so an app that never
    // plays a video pays for no thread but the accepting one. `serving` holds the connections
    // workers hold, for stop() to end them.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Ready> ready;
    std::map<int, Held> serving;
    std::vector<std::thread> workers;
    size_t freeWorkers = 0;
    size_t startingWorkers = 0;

    ~Running()
    {
        if (listenFd >= 0)
            ::close(listenFd);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void accept()
    {
        std::vector<char> scratch(kFileServerReadBuffer);
        std::vector<pollfd> watched;
        for (;;) {
            endOverdue();
            watched.assign({{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}});
            for (const Unanswered &connection : unanswered)
                watched.push_back({connection.fd, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), millisecondsToNextDeadline()) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (stopping || watched[1].revents)
                return;
            for (size_t i = 2; i < watched.size(); ++i) {
                if (watched[i].revents)
                    readFrom(unanswered[i - 2], scratch);
            }
            std::erase_if(unanswered, [](const Unanswered &connection) { return connection.fd < 0; });
            if (watched[0].revents & POLLIN)
                acceptWaiting();
        }
    }

    void acceptWaiting()
    {
        for (int i = 0; i < kMaxWaitingConnections; ++i) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                // Out of descriptors the connection stays queued and the poll ready: not a spin.
                if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return;
            }
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // Bounds each wait for the rest of a request body, which is read past.
            const timeval idleFor {time_t(idleTimeout.count()), 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &idleFor, sizeof idleFor);
            const timeval writeFor {kFileServerWriteTimeoutSeconds, 0};
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &writeFor, sizeof writeFor);
            // Past the cap the oldest gives way: the app's player sends its head as it connects,
            // so it is read long before it would be the oldest.
            if (unanswered.size() >= size_t(kMaxWaitingConnections)) {
                ::close(unanswered.front().fd);
                unanswered.erase(unanswered.begin());
            }
            unanswered.push_back({fd, {}, Clock::now() + idleTimeout});
        }
    }

    void endOverdue()
    {
        const Clock::time_point now = Clock::now();
        std::erase_if(unanswered, [now](const Unanswered &connection) {
            if (connection.deadline > now)
                return false;
            ::close(connection.fd);
            return true;
        });
    }

    int millisecondsToNextDeadline() const
    {
        if (unanswered.empty())
            return -1;
        Clock::time_point next = unanswered.front().deadline;
        for (const Unanswered &connection : unanswered)
            next = std::min(next, connection.deadline);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
        return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }

    // Takes what the client sent; a whole head is refused here or handed to a worker. The
    // connection's fd is -1 once it is closed or handed over.
    void readFrom(Unanswered &connection, std::vector<char> &scratch)
    {
        const size_t room = connection.refused ? scratch.size() : scratch.size() - connection.in.size();
        const ssize_t got = ::recv(connection.fd, scratch.data(), room, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (connection.refused && got > 0)
            connection.drained += size_t(got);
        if (got <= 0 || connection.drained >= kFileServerLingerBytes) {
            ::close(connection.fd);
            connection.fd = -1;
            return;
        }
        if (connection.refused)
            return;
        connection.in.append(scratch.data(), size_t(got));
        // A head ends only with a line, or is too large only past the limit: bytes trickled
        // within a line do not make this thread read the whole head again.
        if (!std::memchr(scratch.data(), '\n', size_t(got)) && connection.in.size() < FileServerRequest::kMaxHeadSize)
            return;
        const FileServerRequest request = FileServerRequest::parse(connection.in);
        if (request.state() == FileServerRequest::State::Incomplete)
            return;
        if (const std::optional<int> status = refusal(request)) {
            std::string out;
            bareReply(out, *status, {}, false, request.isHead());
            fileServerSendAll(connection.fd, out.data(), out.size(), MSG_DONTWAIT);
            ::shutdown(connection.fd, SHUT_WR);
            connection.refused = true;
            connection.deadline = Clock::now() + kFileServerLinger;
            return;
        }
        handOver({connection.fd, std::move(connection.in)});
        connection.fd = -1;
    }

    // The status of a request that is answered without a worker and its connection closed:
    // one that cannot be read, one without the run's prefix, one with a body too large to skip.
    std::optional<int> refusal(const FileServerRequest &request) const
    {
        if (request.state() == FileServerRequest::State::Malformed)
            return 400;
        if (request.state() == FileServerRequest::State::TooLarge)
            return 431;
        if (!request.pathBelow(pathPrefix))
            return 404;
        if (request.bodyLength() > kFileServerMaxRequestBody)
            return 413;
        return std::nullopt;
    }

    // Whether the ready connections outnumber the workers that will take them. Mutex held.
    bool workersShort() const
    {
        const size_t freeing = size_t(std::count_if(serving.begin(), serving.end(),
                                                    [](const auto &held) { return held.second.dropped; }));
        return ready.size() > freeWorkers + startingWorkers + freeing;
    }

    void handOver(Ready connection)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ready.push_back(std::move(connection));
        if (!workersShort()) {
            wake.notify_one();
        } else if (workers.size() < size_t(kMaxConnections)) {
            ++startingWorkers;
            workers.emplace_back([this] { work(); });
        } else {
            dropLongestIdle();
        }
    }

    // Ends the connection idle longest between requests, so that its worker takes a ready one.
    // Mutex held.
    void dropLongestIdle()
    {
        Held *longest = nullptr;
        int longestFd = -1;
        for (auto &[fd, held] : serving) {
            if (held.idle && !held.dropped && (!longest || held.idleSince < longest->idleSince)) {
                longest = &held;
                longestFd = fd;
            }
        }
        if (!longest)
            return;
        longest->dropped = true;
        ::shutdown(longestFd, SHUT_RDWR);
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(mutex);
        --startingWorkers;
        for (;;) {
            ++freeWorkers;
            wake.wait(lock, [this] { return !ready.empty() || stopping; });
            --freeWorkers;
            if (stopping)
                return;
            Ready next = std::move(ready.front());
            ready.pop_front();
            serving[next.fd] = {};
            lock.unlock();
            serveConnection(next.fd, next.in);
            lock.lock();
            serving.erase(next.fd);
            ::close(next.fd);
        }
    }

    // Answers request after request, the first already whole in `first`, until the client
    // closes, is late with a head, asks to close or sends what is refused.
    void serveConnection(int fd, const std::string &first)
    {
        std::vector<char> in(kFileServerReadBuffer);
        std::memcpy(in.data(), first.data(), first.size());
        size_t have = first.size();
        std::string out;
        for (;;) {
            FileServerRequest request = FileServerRequest::parse(std::string_view(in.data(), have));
            if (request.state() == FileServerRequest::State::Incomplete && !awaitHead(fd, in, have, request))
                return;
            if (const std::optional<int> status = refusal(request)) {
                sendBare(fd, out, *status, {}, false, request.isHead());
                lingerBeforeClose(fd);
                return;
            }
            have -= request.headSize();
            std::memmove(in.data(), in.data() + request.headSize(), have);
            if (!skipBody(fd, in, have, request.bodyLength()))
                return;
            const bool keepAlive = request.keepAlive() && !request.hasUnsizedBody();
            const bool ok = request.isGetOrHead()
                ? serveFile(fd, out, request, *request.pathBelow(pathPrefix), keepAlive)
                : sendBare(fd, out, 405, "Allow: GET, HEAD\r\n", keepAlive);
            if (!ok || !keepAlive || stopping)
                return;
        }
    }

    // The next head on a kept-alive connection, due idleTimeout after the previous reply.
    // Meanwhile the connection is idle: it gives its worker up at once to a ready connection
    // that has none, and may be dropped for one that comes later.
    bool awaitHead(int fd, std::vector<char> &in, size_t &have, FileServerRequest &request)
    {
        const Clock::time_point deadline = Clock::now() + idleTimeout;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (workersShort())
                return false;
            serving[fd].idle = true;
            serving[fd].idleSince = Clock::now();
        }
        const bool whole = readHead(fd, in, have, request, deadline);
        std::lock_guard<std::mutex> lock(mutex);
        Held &held = serving[fd];
        held.idle = false;
        return whole && !held.dropped;
    }

    bool readHead(int fd, std::vector<char> &in, size_t &have, FileServerRequest &request,
                  Clock::time_point deadline) const
    {
        while (request.state() == FileServerRequest::State::Incomplete) {
            if (!readableBefore(fd, deadline) || stopping)
                return false;
            const ssize_t got = ::recv(fd, in.data() + have, in.size() - have, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (got <= 0)
                return false;
            have += size_t(got);
            request = FileServerRequest::parse(std::string_view(in.data(), have));
        }
        return true;
    }

    // Closing with unread bytes from the client resets the connection, and the reset can
    // overtake the answer at the client: what it still sends is read (briefly) and dropped.
    static void lingerBeforeClose(int fd)
    {
        ::shutdown(fd, SHUT_WR);
        const Clock::time_point until = Clock::now() + kFileServerLinger;
        char sink[4096];
        for (size_t drained = 0; drained < kFileServerLingerBytes && readableBefore(fd, until);) {
            const ssize_t got = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                return;
            drained += size_t(std::max<ssize_t>(got, 0));
        }
    }

    // Whether `fd` has bytes (or its end) to read before `deadline`.
    static bool readableBefore(int fd, Clock::time_point deadline)
    {
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd readable {fd, POLLIN, 0};
            const int polled = ::poll(&readable, 1, int(left.count()));
            if (polled >= 0 || errno != EINTR)
                return polled > 0;
        }
    }

    // A request's body is not used; it is read past so that the next request is found.
    static bool skipBody(int fd, std::vector<char> &in, size_t &have, qint64 length)
    {
        const size_t buffered = std::min(have, size_t(length));
        std::memmove(in.data(), in.data() + buffered, have - buffered);
        have -= buffered;
        qint64 left = length - qint64(buffered);
        char sink[4096];
        while (left > 0) {
            const ssize_t got = ::recv(fd, sink, size_t(std::min<qint64>(left, sizeof sink)), 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            left -= got;
        }
        return true;
    }

    static void beginHead(std::string &out, int status)
    {
        out.assign("HTTP/1.1 ");
        out += std::to_string(status);
        out += ' ';
        out += fileServerReason(status);
        out += "\r\n";
    }

    void endHead(std::string &out, qint64 contentLength, bool keepAlive) const
    {
        out += "Content-Length: ";
        out += std::to_string(contentLength);
        if (keepAlive) {
            out += "\r\nConnection: keep-alive\r\nKeep-Alive: timeout=";
            out += std::to_string(idleTimeout.count());
            out += "\r\n\r\n";
        } else {
            out += "\r\nConnection: close\r\n\r\n";
        }
    }

    // A reply with no body beyond a short text. An answer to HEAD announces the text's length
    // but leaves the text out: on a kept-alive connection the client would read it as the start
    // of the next reply.
    void bareReply(std::string &out, int status, std::string_view extraHeaders, bool keepAlive, bool headOnly) const
    {
        beginHead(out, status);
        out += extraHeaders;
        const std::string_view text = status == 404 ? "Not Found" : "";
        if (!text.empty())
            out += "Content-Type: text/plain; charset=utf-8\r\n";
        endHead(out, qint64(text.size()), keepAlive);
        if (!headOnly)
            out += text;
    }

    bool sendBare(int fd, std::string &out, int status, std::string_view extraHeaders, bool keepAlive,
                  bool headOnly = false) const
    {
        bareReply(out, status, extraHeaders, keepAlive, headOnly);
        return fileServerSendAll(fd, out.data(), out.size());
    }

    // `below` is the request's path after the prefix, from its '/' on.
    bool serveFile(int fd, std::string &out, const FileServerRequest &request, const std::string &below, bool keepAlive)
    {
        const std::optional<QString> path
            = resolve(rootCanonical.isEmpty() ? QFileInfo(root).canonicalFilePath() : rootCanonical, below);
        std::optional<FileServerOpenFile> file;
        if (path)
            file.emplace(*path);
        if (!file || !file->isOpen())
            return sendBare(fd, out, 404, {}, keepAlive, request.isHead());
        const qint64 size = file->knownSize();
        const qint64 announced = lengthProvider ? lengthProvider(relativeToRoot(*path)) : 0;
        const qint64 length = announced > size ? announced : size;

        const FileServerRequest::RangeChoice choice = request.chooseRange(length);
        if (choice.kind == FileServerRequest::RangeChoice::Kind::Unsatisfiable)
            return sendBare(fd, out, 416, "Content-Range: bytes */" + std::to_string(length) + "\r\n", keepAlive);
        qint64 first = 0;
        qint64 last = length - 1;
        if (choice.kind == FileServerRequest::RangeChoice::Kind::Part) {
            first = choice.first;
            last = choice.last;
            beginHead(out, 206);
            out += "Content-Range: bytes " + std::to_string(first) + '-' + std::to_string(last) + '/'
                   + std::to_string(length) + "\r\n";
        } else {
            beginHead(out, 200);
        }
        out += "Accept-Ranges: bytes\r\nContent-Type: ";
        out += mimeType(*path);
        out += "\r\n";
        const qint64 bodyLength = last - first + 1;
        endHead(out, bodyLength, keepAlive);
        if (request.isHead() || bodyLength == 0)
            return fileServerSendAll(fd, out.data(), out.size());

        // The head goes out with the first piece of the body: a reply of up to a piece is one
        // write. A file still being downloaded: what is not on disk yet is waited for (the
        // head first goes out alone, so that the client learns the length meanwhile); when
        // the file stops growing the reply ends short and the connection with it.
        qint64 at = first;
        while (at <= last) {
            if (file->knownSize() <= at) {
                if (!out.empty() && !fileServerSendAll(fd, out.data(), out.size()))
                    return false;
                out.clear();
                if (!waitForBytes(*file, at))
                    return false;
            }
            const qint64 piece = std::min({kFileServerSendPiece, last + 1 - at, file->knownSize() - at});
            const size_t headSize = out.size();
            out.resize(headSize + size_t(piece));
            const ssize_t got = ::pread(file->fd(), out.data() + headSize, size_t(piece), off_t(at));
            out.resize(headSize + size_t(std::max<ssize_t>(got, 0)));
            if (!fileServerSendAll(fd, out.data(), out.size()) || got <= 0 || stopping)
                return false;
            out.clear();
            at += got;
        }
        return true;
    }

    // The served file's path below the root, as the length provider is asked for it.
    QString relativeToRoot(const QString &canonical) const
    {
        const QString base = rootCanonical.isEmpty() ? QFileInfo(root).canonicalFilePath() : rootCanonical;
        return canonical.mid(base.size() + 1);
    }

    // A file still being downloaded: wait (bounded) until it holds the byte at `at`.
    bool waitForBytes(FileServerOpenFile &file, qint64 at) const
    {
        if (file.knownSize() > at)
            return true;
        auto deadline = std::chrono::steady_clock::now() + growthTimeout;
        qint64 seen = file.currentSize();
        while (seen <= at) {
            if (stopping || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(kGrowthPoll);
            const qint64 now = file.currentSize();
            if (now > seen)
                deadline = std::chrono::steady_clock::now() + growthTimeout;
            seen = now;
        }
        return true;
    }

    // Ends every connection: those workers hold are shut down (their worker closes them),
    // the others are closed here.
    void stop()
    {
        stopping = true;
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
        if (acceptor.joinable())
            acceptor.join();
        ::close(listenFd);
        listenFd = -1;
        for (const Unanswered &connection : unanswered)
            ::close(connection.fd);
        unanswered.clear();
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (const auto &held : serving)
                ::shutdown(held.first, SHUT_RDWR);
            for (const Ready &connection : ready)
                ::close(connection.fd);
            ready.clear();
        }
        wake.notify_all();
        for (std::thread &worker : workers)
            worker.join();
    }
};

FileServer::FileServer()
    : m_port(Config::fileServerPort())
{
}

FileServer::~FileServer()
{
    stop();
}

bool FileServer::start(QString *error)
{
    if (m_running)
        return true;
    auto running = std::make_unique<Running>();
    running->root = m_root;
    running->rootCanonical = QFileInfo(m_root).canonicalFilePath();
    running->pathPrefix = '/' + Config::fileServerPathPrefix().toStdString() + '/';
    running->lengthProvider = m_lengthProvider;
    running->growthTimeout = m_growthTimeout;
    running->idleTimeout = std::max(std::chrono::seconds(1), m_idleTimeout);

    // Loopback only. SO_REUSEADDR lets a restart take the port back at once; without
    // SO_REUSEPORT no second server can share it.
    bool bound = false;
    running->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    running->wakeFd = ::eventfd(0, EFD_CLOEXEC);
    if (running->listenFd >= 0 && running->wakeFd >= 0) {
        const int on = 1;
        setsockopt(running->listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t addressLength = sizeof address;
        bound = ::bind(running->listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                && ::listen(running->listenFd, 64) == 0
                && ::getsockname(running->listenFd, reinterpret_cast<sockaddr *>(&address), &addressLength) == 0;
        running->port = ntohs(address.sin_port);
    }
    if (!bound) {
        const QString reason = QStringLiteral("The file server cannot listen on 127.0.0.1:%1").arg(m_port);
        if (!m_failureLogged)
            qWarning().noquote() << reason;
        m_failureLogged = true;
        if (error)
            *error = reason;
        return false;
    }
    Running *raw = running.get();
    running->acceptor = std::thread([raw] { raw->accept(); });
    m_running = std::move(running);
    return true;
}

void FileServer::stop()
{
    if (!m_running)
        return;
    m_running->stop();
    m_running.reset();
}

quint16 FileServer::listeningPort() const
{
    return m_running ? quint16(m_running->port) : 0;
}

} // namespace platform

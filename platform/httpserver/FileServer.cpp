#include "platform/httpserver/FileServer.h"

#include "platform/foundation/Config.h"
#include "platform/httpserver/ServerConnections.h"
#include "platform/httpserver/ServerThread.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtDebug>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr qint64 kChunk = 256 * 1024;
constexpr auto kGrowthPoll = std::chrono::milliseconds(20);
// httplib's own pool starts all its threads with the server. These workers start as
// connections come, up to FileServer::kMaxConnections, so an app that never plays a video
// pays for no thread but the listening one.
class FileServerWorkers : public httplib::TaskQueue {
public:
    explicit FileServerWorkers(size_t limit) : m_limit(limit) {}

    void enqueue(std::function<void()> job) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
            if (m_idle == 0 && m_threads.size() < m_limit) {
                m_threads.emplace_back([this] { work(); });
                return;
            }
        }
        m_wake.notify_one();
    }

    // Runs what was queued, then ends every worker.
    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    void work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
            --m_idle;
            if (m_jobs.empty())
                return;
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const size_t m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    size_t m_idle = 0;
    bool m_stopping = false;
};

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

// The file a decoded request path names, when it lies inside the root. httplib has
// already decoded "%2e%2e" and "%2f", so every check runs on the decoded path.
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

struct ByteRange {
    qint64 first = 0;
    qint64 last = -1;
};

// What a Range header asks of a file of `length` bytes. Following RFC 7233, a header that
// is not one well-formed byte range ("bytes=5-3", "bytes=-", another unit, a number out of
// range, several ranges) is ignored and the whole file is sent.
struct FileServerRangeChoice {
    enum class Kind { Whole, Part, Unsatisfiable } kind = Kind::Whole;
    ByteRange range;
};

FileServerRangeChoice fileServerChooseRange(const httplib::Ranges &ranges, qint64 length)
{
    using Kind = FileServerRangeChoice::Kind;
    if (ranges.size() != 1)
        return {};
    const auto [from, to] = ranges.front();
    if ((from < 0 && to < 0) || (from >= 0 && to >= 0 && to < from))
        return {};
    ByteRange r;
    if (from < 0) {
        if (to == 0)
            return {Kind::Unsatisfiable, {}};
        r.first = qMax<qint64>(0, length - to);
        r.last = length - 1;
    } else {
        r.first = from;
        r.last = to < 0 ? length - 1 : qMin<qint64>(to, length - 1);
    }
    if (r.first >= length || r.last < r.first)
        return {Kind::Unsatisfiable, {}};
    return {Kind::Part, r};
}

} // namespace

struct FileServer::Running {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    QString root;
    // The root as resolved when the server started; a root made later is resolved per request.
    QString rootCanonical;
    LengthProvider lengthProvider;
    std::chrono::milliseconds growthTimeout;
    std::atomic<bool> stopping {false};

    // With `honourRange` false the Range header is ignored: it could not be parsed.
    void serve(const httplib::Request &req, httplib::Response &res, bool honourRange = true)
    {
        // Ranges are answered here; httplib must not cut them out of the reply again.
        const httplib::Ranges ranges = honourRange ? req.ranges : httplib::Ranges();
        const_cast<httplib::Request &>(req).ranges.clear();

        const std::optional<QString> path
            = resolve(rootCanonical.isEmpty() ? QFileInfo(root).canonicalFilePath() : rootCanonical, req.path);
        auto file = path ? std::make_shared<FileServerOpenFile>(*path) : nullptr;
        if (!file || !file->isOpen()) {
            res.status = 404;
            res.set_content("Not Found", "text/plain; charset=utf-8");
            return;
        }
        const qint64 size = file->knownSize();
        const qint64 announced = lengthProvider ? lengthProvider(relativeToRoot(*path)) : 0;
        const qint64 length = announced > size ? announced : size;

        ByteRange range {0, length - 1};
        res.status = 200;
        const FileServerRangeChoice choice = fileServerChooseRange(ranges, length);
        if (choice.kind == FileServerRangeChoice::Kind::Unsatisfiable) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(length));
            return;
        }
        if (choice.kind == FileServerRangeChoice::Kind::Part) {
            range = choice.range;
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(range.first) + '-'
                                                + std::to_string(range.last) + '/' + std::to_string(length));
        }
        res.set_header("Accept-Ranges", "bytes");
        const std::string type = mimeType(*path);
        if (length == 0) {
            res.set_content("", type);
            return;
        }
        // One buffer per reply, read into at the offset asked (pread: no seek per chunk).
        auto buffer = std::make_shared<std::vector<char>>();
        res.set_content_provider(size_t(range.last - range.first + 1), type,
            [this, file, buffer, start = range.first](size_t offset, size_t wanted, httplib::DataSink &sink) {
                const qint64 at = start + qint64(offset);
                if (!waitForBytes(*file, at))
                    return false;
                const qint64 want = std::min({qint64(wanted), kChunk, file->knownSize() - at});
                if (qint64(buffer->size()) < want)
                    buffer->resize(size_t(want));
                const ssize_t got = ::pread(file->fd(), buffer->data(), size_t(want), off_t(at));
                return got > 0 && sink.write(buffer->data(), size_t(got));
            });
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
    running->lengthProvider = m_lengthProvider;
    running->growthTimeout = m_growthTimeout;
    httplib::Server &server = running->server;
    server.set_tcp_nodelay(true);
    // Without SO_REUSEPORT (httplib's default sets it) a second server could share the port.
    server.set_socket_options([](socket_t sock) {
        int on = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    server.set_payload_max_length(64 * 1024);
    // A player sends its range requests on one or two kept-alive connections: a connection
    // ends when it idles, never after a number of requests.
    server.set_keep_alive_max_count(std::numeric_limits<size_t>::max());
    server.set_keep_alive_timeout(std::max<time_t>(1, time_t(m_idleTimeout.count())));
    server.new_task_queue = [] { return new FileServerWorkers(kMaxConnections); };
    Running *raw = running.get();
    server.Get(".*", [raw](const httplib::Request &req, httplib::Response &res) { raw->serve(req, res); });
    // httplib answers a Range header it cannot parse with a bare 416 before any handler
    // runs (ours always carries Content-Range); such a header is ignored instead.
    server.set_error_handler(httplib::Server::HandlerWithResponse([raw](const httplib::Request &req, httplib::Response &res) {
        if (res.status != 416 || res.has_header("Content-Range") || (req.method != "GET" && req.method != "HEAD"))
            return httplib::Server::HandlerResponse::Unhandled;
        raw->serve(req, res, false);
        return httplib::Server::HandlerResponse::Handled;
    }));
    const auto refuse = [](const httplib::Request &, httplib::Response &res) {
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
    };
    server.Post(".*", refuse);
    server.Put(".*", refuse);
    server.Patch(".*", refuse);
    server.Delete(".*", refuse);
    server.Options(".*", refuse);

    const bool bound = m_port == 0 ? (running->port = server.bind_to_any_port("127.0.0.1")) > 0
                                   : server.bind_to_port("127.0.0.1", m_port);
    if (!bound) {
        const QString reason = QStringLiteral("The file server cannot listen on 127.0.0.1:%1").arg(m_port);
        if (!m_failureLogged)
            qWarning().noquote() << reason;
        m_failureLogged = true;
        if (error)
            *error = reason;
        return false;
    }
    if (m_port != 0)
        running->port = m_port;
    running->thread = serverthread::listen(server);
    m_running = std::move(running);
    return true;
}

void FileServer::stop()
{
    if (!m_running)
        return;
    m_running->stopping = true;
    m_running->server.stop();
    serverconnections::shutDown(m_running->port);
    if (m_running->thread.joinable())
        m_running->thread.join();
    m_running.reset();
}

quint16 FileServer::listeningPort() const
{
    return m_running ? quint16(m_running->port) : 0;
}

} // namespace platform

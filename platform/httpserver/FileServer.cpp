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

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

namespace platform {

namespace {

constexpr qint64 kChunk = 64 * 1024;
constexpr auto kGrowthPoll = std::chrono::milliseconds(20);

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
std::optional<QString> resolve(const QString &root, const std::string &requestPath)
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
    const QString rootCanonical = QFileInfo(root).canonicalFilePath();
    if (rootCanonical.isEmpty() || segments.isEmpty())
        return std::nullopt;
    const QFileInfo file(rootCanonical + QLatin1Char('/') + segments.join(QLatin1Char('/')));
    // Symbolic links are followed, and must still end inside the root.
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(rootCanonical + QLatin1Char('/')))
        return std::nullopt;
    if (!QFileInfo(canonical).isFile())
        return std::nullopt;
    return canonical;
}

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
    LengthProvider lengthProvider;
    std::chrono::milliseconds growthTimeout;
    std::atomic<bool> stopping {false};

    // With `honourRange` false the Range header is ignored: it could not be parsed.
    void serve(const httplib::Request &req, httplib::Response &res, bool honourRange = true)
    {
        // Ranges are answered here; httplib must not cut them out of the reply again.
        const httplib::Ranges ranges = honourRange ? req.ranges : httplib::Ranges();
        const_cast<httplib::Request &>(req).ranges.clear();

        const std::optional<QString> path = resolve(root, req.path);
        if (!path) {
            res.status = 404;
            res.set_content("Not Found", "text/plain; charset=utf-8");
            return;
        }
        const qint64 size = QFileInfo(*path).size();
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
        auto file = std::make_shared<QFile>(*path);
        if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            res.status = 404;
            res.set_content("Not Found", "text/plain; charset=utf-8");
            return;
        }
        res.set_content_provider(size_t(range.last - range.first + 1), type,
            [this, file, start = range.first](size_t offset, size_t wanted, httplib::DataSink &sink) {
                const qint64 at = start + qint64(offset);
                if (!waitForBytes(*file, at))
                    return false;
                file->seek(at);
                const QByteArray chunk = file->read(std::min({qint64(wanted), kChunk, file->size() - at}));
                return !chunk.isEmpty() && sink.write(chunk.constData(), size_t(chunk.size()));
            });
    }

    // The served file's path below the root, as the length provider is asked for it.
    QString relativeToRoot(const QString &canonical) const
    {
        return canonical.mid(QFileInfo(root).canonicalFilePath().size() + 1);
    }

    // A file still being downloaded: wait (bounded) until it holds the byte at `at`.
    bool waitForBytes(const QFile &file, qint64 at) const
    {
        auto deadline = std::chrono::steady_clock::now() + growthTimeout;
        qint64 seen = file.size();
        while (seen <= at) {
            if (stopping || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(kGrowthPoll);
            const qint64 now = file.size();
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

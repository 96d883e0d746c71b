#include "platform/netbackend/CurlEngine.h"

#include "platform/net/HttpContentDecoding.h"
#include "platform/net/HttpHeadReader.h"

#include <curl/curl.h>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using CurlClock = std::chrono::steady_clock;

bool curlSameName(const QByteArray &a, const char *b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break in a method or header would let the text after it pass for headers or a
// second request of its own.
bool curlWritableLine(const QByteArray &text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

bool curlIsWritable(const HttpTransferOrder &order)
{
    if (order.method.isEmpty() || order.method.contains(' ') || !curlWritableLine(order.method))
        return false;
    for (const auto &[name, value] : order.headers) {
        if (name.isEmpty() || name.contains(':') || name.contains(' ') || !curlWritableLine(name)
            || !curlWritableLine(value))
            return false;
    }
    const QString scheme = order.url.scheme().toLower();
    return order.url.isValid() && !order.url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

HttpError curlErrorKind(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT: return HttpError::ConnectionRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpError::HostNotFound;
    case CURLE_OPERATION_TIMEDOUT: return HttpError::Timeout;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_FAIL_REWIND:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return HttpError::ConnectionClosed;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpError::InvalidReply;
    default: return HttpError::Other;
    }
}

bool curlIsBodyless(const QByteArray &method)
{
    return method == "GET" || method == "HEAD";
}

void curlGlobalInit()
{
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(done);
    // With CURLOPT_NOSIGNAL libcurl leaves SIGPIPE alone, and a TLS write to a connection the
    // server has closed raises it: the process would end. A handler the program set stays.
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGPIPE, SIG_IGN);
}

// The text of a socket's own address ("127.0.0.1", "::1") and its port; false before it is
// bound.
bool curlLocalEnd(int fd, QByteArray *address, int *port)
{
    sockaddr_storage storage {};
    socklen_t length = sizeof storage;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return false;
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(&storage);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        *port = ntohs(in->sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(&storage);
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        *port = ntohs(in6->sin6_port);
    } else {
        return false;
    }
    *address = text;
    return *port != 0;
}

bool curlIsReadable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

} // namespace

struct CurlEngine::Transfer {
    CurlEngine *engine = nullptr;
    quint64 id = 0;
    HttpTransferOrder order;
    QByteArray hostKey;
    QByteArray url;
    CURL *easy = nullptr;
    curl_slist *headerList = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    bool running = false;

    CurlClock::time_point lastActivity;
    CurlClock::time_point headDeadline = CurlClock::time_point::max();
    CurlClock::time_point replyDeadline = CurlClock::time_point::max();
    bool uploadDone = false;
    bool headDone = false;
    curl_off_t lastUploaded = 0;
    // The body as libcurl reads it, and how many times it may be read again from its start:
    // once for each redirect followed, never for a hop libcurl would send again on its own.
    qsizetype bodyRead = 0;
    int rewindsAllowed = 0;
    // libcurl read bytes past the end of a reply and kept the connection all the same.
    bool readPastReply = false;

    // Every head of the transfer: redirects', interim replies' and the final one, and its
    // trailers.
    HttpHeadReader head{kMaxHeadBytes};

    qint64 fileStart = 0;
    qint64 ceiling = -1;
    qint64 wireBytes = 0;
    qint64 bodyBytes = 0;
    QByteArray memory;
    int fd = -1;
    bool toFile = false;
    qint64 fileOffset = 0;
    qint64 unreportedWrites = 0;
    CurlClock::time_point lastWriteReport;

    HttpError stopError = HttpError::None;
    QString stopText;

    // Marks the transfer to be stopped at the next callback that can stop it.
    void stop(HttpError error, const QString &text)
    {
        if (stopError != HttpError::None)
            return;
        stopError = error;
        stopText = text;
        memory.clear();
    }

    // The ceiling before the final head is known (a redirect's body counts against it too).
    qint64 plainCeiling() const
    {
        if (order.maxBodyBytes < 0)
            return order.maxUnannouncedBodyBytes;
        return order.maxUnannouncedBodyBytes < 0 ? order.maxBodyBytes
                                                : qMin(order.maxBodyBytes, order.maxUnannouncedBodyBytes);
    }

    bool headComplete();
    HttpError errorKind(CURLcode code) const;
    static size_t onHeader(char *buffer, size_t size, size_t count, void *self);
    static size_t onBody(char *buffer, size_t size, size_t count, void *self);
    static size_t onReadBody(char *buffer, size_t size, size_t count, void *self);
    static int onSeekBody(void *self, curl_off_t offset, int origin);
    static int onBeforeRequest(void *self, char *remoteAddress, char *localAddress, int remotePort, int localPort);
    static int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t upTotal, curl_off_t upNow);
    static int onDebug(CURL *, curl_infotype type, char *, size_t size, void *self);
};

HttpError CurlEngine::Transfer::errorKind(CURLcode code) const
{
    // libcurl reports a broken chunked framing, and a head line past its own bound, in
    // words only.
    if (code == CURLE_RECV_ERROR && QByteArray(errorText).contains("chunked"))
        return HttpError::InvalidReply;
    if (code == CURLE_OUT_OF_MEMORY && !headDone)
        return HttpError::InvalidReply;
    return curlErrorKind(code);
}

bool CurlEngine::Transfer::headComplete()
{
    headDone = true;
    bool ok = true;
    const qint64 length = head.announcedLength(order.method.toUpper(), &ok);
    if (!ok) {
        stop(HttpError::InvalidReply, QStringLiteral("The reply's Content-Length is not a number"));
        return false;
    }
    ceiling = length >= 0 || order.maxUnannouncedBodyBytes < 0 ? order.maxBodyBytes : plainCeiling();
    wireBytes = 0;

    const int status = head.status();
    HttpTransferHead told{status, head.headers(), length};
    qint64 announced = length;
    // The caller may cancel and remove the file the moment it has asked to cancel: a file
    // written here after that would be left behind. What touches the file happens under the
    // lock the cancel is posted with, and not at all once a cancel waits.
    std::unique_lock<std::mutex> fileLock;
    if (!order.filePath.isEmpty()) {
        fileLock = std::unique_lock<std::mutex>(engine->m_lock);
        if (engine->cancelWaits(id)) {
            stop(HttpError::Cancelled, QString());
            return false;
        }
        if (status == 206 && fileStart > 0) {
            const qint64 total = HttpHeadReader::totalFromContentRange(HttpHeadReader::valueOf(head.headers(), "Content-Range"));
            told.expectedTotal = total >= 0 ? total : (length >= 0 ? fileStart + length : -1);
            told.toFile = true;
            told.fileOffset = fileStart;
        } else if (status >= 200 && status < 300) {
            // A server that ignores Range sends the whole file again: the file starts over.
            told.expectedTotal = length;
            told.toFile = true;
        } else if (status == 416) {
            // The part on disk cannot be continued.
            ::unlink(QFile::encodeName(order.filePath).constData());
        }
        if (told.toFile)
            announced = told.expectedTotal;
    }
    if (ceiling >= 0 && announced > ceiling) {
        stop(HttpError::TooLarge, QStringLiteral("The reply's body passed %1 bytes").arg(ceiling));
        return false;
    }
    if (told.toFile) {
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (told.fileOffset > 0 ? O_APPEND : O_TRUNC);
        fd = ::open(QFile::encodeName(order.filePath).constData(), flags, 0666);
        if (fd < 0) {
            stop(HttpError::FileError, QStringLiteral("Cannot write %1").arg(order.filePath));
            return false;
        }
        toFile = true;
        fileOffset = told.fileOffset;
    }
    if (fileLock.owns_lock())
        fileLock.unlock();
    const auto now = CurlClock::now();
    lastActivity = now;
    if (order.replyTimeLimitMs > 0)
        replyDeadline = now + std::chrono::milliseconds(order.replyTimeLimitMs);
    engine->m_listener->transferHead(id, told);
    return true;
}

size_t CurlEngine::Transfer::onHeader(char *buffer, size_t size, size_t count, void *self)
{
    auto *t = static_cast<Transfer *>(self);
    const size_t bytes = size * count;
    if (t->stopError != HttpError::None)
        return 0;
    const int hopStatus = t->head.status();
    switch (t->head.readLine(QByteArray::fromRawData(buffer, qsizetype(bytes)))) {
    case HttpHeadReader::Step::More:
        return bytes;
    case HttpHeadReader::Step::Skipped:
        // A redirect libcurl follows: the body goes again, from its start, to the next hop.
        if (hopStatus >= 300)
            ++t->rewindsAllowed;
        return bytes;
    case HttpHeadReader::Step::Final:
        return t->headComplete() ? bytes : 0;
    case HttpHeadReader::Step::Invalid:
        t->stop(HttpError::InvalidReply, QStringLiteral("The server did not answer in HTTP"));
        return 0;
    case HttpHeadReader::Step::TooLong:
        t->stop(HttpError::InvalidReply, QStringLiteral("The reply's heads passed %1 bytes").arg(kMaxHeadBytes));
        return 0;
    }
    return 0;
}

size_t CurlEngine::Transfer::onBody(char *buffer, size_t size, size_t count, void *self)
{
    auto *t = static_cast<Transfer *>(self);
    const size_t bytes = size * count;
    if (t->stopError != HttpError::None || !t->headDone)
        return 0;
    t->lastActivity = CurlClock::now();
    t->bodyBytes += qint64(bytes);
    const qint64 held = t->toFile ? t->fileOffset + t->bodyBytes : t->bodyBytes;
    if (t->ceiling >= 0 && held > t->ceiling) {
        t->stop(HttpError::TooLarge, QStringLiteral("The reply's body passed %1 bytes").arg(t->ceiling));
        return 0;
    }
    if (!t->toFile) {
        t->memory.append(buffer, qsizetype(bytes));
        return bytes;
    }
    // Written straight to the file: the local file server reads it while it grows.
    size_t written = 0;
    while (written < bytes) {
        const ssize_t n = ::write(t->fd, buffer + written, bytes - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            t->stop(HttpError::FileError, QStringLiteral("Cannot write %1").arg(t->order.filePath));
            return 0;
        }
        written += size_t(n);
    }
    // Told a few dozen times a second, not at each write: every telling wakes the main thread.
    t->unreportedWrites += qint64(bytes);
    const auto now = CurlClock::now();
    if (now - t->lastWriteReport >= kWriteReportInterval) {
        t->lastWriteReport = now;
        t->engine->m_listener->transferWrote(t->id, std::exchange(t->unreportedWrites, 0));
    }
    return bytes;
}

int CurlEngine::Transfer::onProgress(void *self, curl_off_t, curl_off_t, curl_off_t upTotal, curl_off_t upNow)
{
    auto *t = static_cast<Transfer *>(self);
    if (t->stopError != HttpError::None)
        return 1;
    if (upNow != t->lastUploaded) {
        t->lastUploaded = upNow;
        t->lastActivity = CurlClock::now();
    }
    if (!t->uploadDone && upTotal > 0 && upNow >= upTotal) {
        t->uploadDone = true;
        if (t->order.timeoutMs > 0)
            t->headDeadline = CurlClock::now() + std::chrono::milliseconds(t->order.timeoutMs);
    }
    return 0;
}

size_t CurlEngine::Transfer::onReadBody(char *buffer, size_t size, size_t count, void *self)
{
    auto *t = static_cast<Transfer *>(self);
    const qsizetype n = qMin(qsizetype(size * count), t->order.body.size() - t->bodyRead);
    std::memcpy(buffer, t->order.body.constData() + t->bodyRead, size_t(n));
    t->bodyRead += n;
    return size_t(n);
}

int CurlEngine::Transfer::onSeekBody(void *self, curl_off_t offset, int origin)
{
    auto *t = static_cast<Transfer *>(self);
    // Once for each redirect followed; otherwise only a body not yet handed over whole, which
    // cannot have reached the server whole.
    const bool partial = t->bodyRead < t->order.body.size();
    if (origin != SEEK_SET || offset != 0 || (t->rewindsAllowed <= 0 && !partial)) {
        // libcurl would send the request again on a fresh connection because the one it
        // reused closed unanswered; the server may have acted on it already.
        t->stop(HttpError::ConnectionClosed,
                QStringLiteral("The connection closed before the reply; the request is not sent again"));
        return CURL_SEEKFUNC_FAIL;
    }
    if (t->rewindsAllowed > 0)
        --t->rewindsAllowed;
    t->bodyRead = 0;
    return CURL_SEEKFUNC_OK;
}

int CurlEngine::Transfer::onBeforeRequest(void *self, char *, char *localAddress, int, int localPort)
{
    auto *t = static_cast<Transfer *>(self);
    // Bytes waiting on a connection before its request goes out are nobody's reply: a server
    // (or anything between) wrote them while the connection was idle, and libcurl would read
    // them as this request's. Shut, the socket fails the send, and libcurl takes a fresh
    // connection, as for any kept connection found closed. Over TLS, the socket is readable
    // for the protocol's own records (session tickets): only plain HTTP is judged.
    char *scheme = nullptr;
    if (curl_easy_getinfo(t->easy, CURLINFO_SCHEME, &scheme) != CURLE_OK || !scheme
        || QByteArray(scheme).compare("http", Qt::CaseInsensitive) != 0)
        return CURL_PREREQFUNC_OK;
    t->engine->shutConnection(QByteArray(localAddress), localPort, true);
    return CURL_PREREQFUNC_OK;
}

int CurlEngine::Transfer::onDebug(CURL *, curl_infotype type, char *data, size_t size, void *self)
{
    auto *t = static_cast<Transfer *>(self);
    // libcurl drops what follows a reply without a body in the same read, and keeps the
    // connection: what came after may be half of something more.
    if (type == CURLINFO_TEXT && size >= 13 && std::memcmp(data, "Excess found:", 13) == 0) {
        t->readPastReply = true;
        return 0;
    }
    // Body bytes as they come off the wire, before their chunk framing is taken off: what a
    // server sends as framing, trailers or a redirect's ignored body counts against the
    // ceiling as the body itself does.
    if (type != CURLINFO_DATA_IN)
        return 0;
    t->lastActivity = CurlClock::now();
    t->wireBytes += qint64(size);
    const qint64 limit = t->headDone ? (t->ceiling < 0 ? -1 : t->ceiling - t->fileOffset) : t->plainCeiling();
    if (limit >= 0 && t->wireBytes > limit)
        t->stop(HttpError::TooLarge, QStringLiteral("The reply passed %1 bytes on the wire").arg(limit));
    return 0;
}

CurlEngine::CurlEngine(HttpTransferListener *listener)
    : m_listener(listener)
{
    curlGlobalInit();
    m_multi = curl_multi_init();
    m_share = curl_share_init();
    bool ready = m_multi && m_share;
    // Idle connections are kept for the next page's requests, not closed as a page's last
    // pictures end (libcurl keeps four for each transfer still running).
    ready = ready && curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(kMaxPerHost)) == CURLM_OK
        && curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, long(kKeptConnections)) == CURLM_OK;
    // One thread uses the share, so it needs no locks.
    for (const curl_lock_data shared : {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION})
        ready = ready && curl_share_setopt(m_share, CURLSHOPT_SHARE, shared) == CURLSHE_OK;
    if (!ready) {
        // Every start then ends at once with an error (post() takes nothing).
        qWarning("libcurl could not be set up: every request fails");
        if (m_multi)
            curl_multi_cleanup(m_multi);
        if (m_share)
            curl_share_cleanup(m_share);
        m_multi = nullptr;
        m_share = nullptr;
        m_stopped = true;
        return;
    }
    m_thread = std::thread([this] { run(); });
}

CurlEngine::~CurlEngine()
{
    shutdown();
}

void CurlEngine::post(Command command)
{
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (m_quit)
            return;
        if (m_multi && curl_multi_wakeup(m_multi) == CURLM_OK) {
            m_commands.push_back(std::move(command));
            return;
        }
    }
    // No network thread: a call ends at once instead of never.
    if (command.kind == Command::Kind::Start)
        m_listener->transferEnded(command.id, {HttpError::Other, QStringLiteral("The network library could not start"), {}});
}

void CurlEngine::start(quint64 id, const HttpTransferOrder &order)
{
    post(Command{Command::Kind::Start, id, order});
}

void CurlEngine::cancel(quint64 id)
{
    post(Command{Command::Kind::Cancel, id, {}});
}

bool CurlEngine::cancelWaits(quint64 id) const
{
    return std::any_of(m_commands.begin(), m_commands.end(),
                       [id](const Command &c) { return c.kind == Command::Kind::Cancel && c.id == id; });
}

void CurlEngine::clearCookies()
{
    post(Command{Command::Kind::ClearCookies, 0, {}});
}

void CurlEngine::shutdown()
{
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (m_stopped)
            return;
        m_stopped = true;
        m_quit = true;
        if (m_multi)
            curl_multi_wakeup(m_multi);
    }
    if (m_thread.joinable())
        m_thread.join();
}

void CurlEngine::run()
{
    ::pthread_setname_np(::pthread_self(), "bw-network");
    for (;;) {
        std::deque<Command> commands;
        {
            std::lock_guard<std::mutex> locker(m_lock);
            if (m_quit)
                break;
            commands.swap(m_commands);
        }
        for (Command &command : commands)
            apply(command);
        int running = 0;
        if (const CURLMcode code = curl_multi_perform(m_multi, &running); code != CURLM_OK)
            failRunning(QString::fromUtf8(curl_multi_strerror(code)));
        finishDone();
        const auto now = CurlClock::now();
        enforceDeadlines(now);
        reportWrites(now);
        // Nothing due: asleep until a command wakes the poll.
        const int wait = nextWakeMs(now);
        if (const CURLMcode code = curl_multi_poll(m_multi, nullptr, 0, wait < 0 ? INT_MAX : wait, nullptr);
            code != CURLM_OK) {
            failRunning(QString::fromUtf8(curl_multi_strerror(code)));
            // Whatever is wrong with the poll, the thread never spins on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    m_quitting = true;
    const QList<quint64> left = m_transfers.keys();
    for (const quint64 id : left)
        end(id, HttpError::Cancelled, QString(), true);
    std::lock_guard<std::mutex> locker(m_lock);
    curl_multi_cleanup(m_multi);
    m_multi = nullptr;
    curl_share_cleanup(m_share);
    m_share = nullptr;
}

void CurlEngine::apply(Command &command)
{
    switch (command.kind) {
    case Command::Kind::Start: {
        auto transfer = std::make_unique<Transfer>();
        transfer->engine = this;
        transfer->id = command.id;
        transfer->order = std::move(command.order);
        begin(std::move(transfer));
        return;
    }
    case Command::Kind::Cancel:
        end(command.id, HttpError::Cancelled, QString(), true);
        return;
    case Command::Kind::ClearCookies: {
        CURL *easy = curl_easy_init();
        if (!easy || curl_easy_setopt(easy, CURLOPT_SHARE, m_share) != CURLE_OK
            || curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL") != CURLE_OK)
            qWarning("libcurl could not forget the cookies");
        if (easy)
            curl_easy_cleanup(easy);
        return;
    }
    }
}

void CurlEngine::begin(std::unique_ptr<Transfer> owned)
{
    Transfer *t = owned.get();
    const quint64 id = t->id;
    m_transfers.insert(id, owned.release());
    const HttpTransferOrder &order = t->order;
    if (!curlIsWritable(order)) {
        end(id, HttpError::Other, QStringLiteral("The request cannot be written as HTTP"));
        return;
    }
    const QUrl &url = order.url;
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    t->hostKey = url.scheme().toLower().toLatin1() + "://" + url.host(QUrl::FullyEncoded).toLatin1() + ':'
        + QByteArray::number(url.port(secure ? 443 : 80));
    if (m_runningPerHost.value(t->hostKey) >= kMaxPerHost) {
        m_waitingPerHost[t->hostKey].push_back(id);
        return;
    }

    HttpHeaders headers = order.headers;
    if (!order.filePath.isEmpty()) {
        const QByteArray path = QFile::encodeName(order.filePath);
        struct stat info {};
        if (!order.resume)
            ::unlink(path.constData());
        else if (::stat(path.constData(), &info) == 0)
            t->fileStart = qint64(info.st_size);
        if (t->fileStart > 0) {
            headers.removeIf([](const auto &h) { return curlSameName(h.first, "Range"); });
            headers.append({"Range", "bytes=" + QByteArray::number(t->fileStart) + '-'});
        }
    }
    bool hasAccept = false;
    bool listed = true;
    const auto list = [t, &listed](const QByteArray &line) {
        curl_slist *longer = curl_slist_append(t->headerList, line.constData());
        listed = listed && longer;
        if (longer)
            t->headerList = longer;
    };
    for (const auto &[name, value] : headers) {
        // The framing is libcurl's: the length of the bytes sent, a connection kept alive.
        if (curlSameName(name, "Content-Length") || curlSameName(name, "Connection"))
            continue;
        if (order.decodeBody && curlSameName(name, "Accept-Encoding"))
            continue;
        hasAccept = hasAccept || curlSameName(name, "Accept");
        // "Name;" is libcurl's way of sending a header with no value.
        list(value.isEmpty() ? name + ';' : name + ": " + value);
    }
    // Only what the caller asked for: no Accept of libcurl's own, no "Expect: 100-continue".
    if (!hasAccept)
        list("Accept:");
    if (order.decodeBody)
        list(QByteArray("Accept-Encoding: ") + HttpContentDecoding::kAcceptedEncodings);
    list("Expect:");

    CURL *easy = curl_easy_init();
    t->easy = easy;
    if (!easy || !listed) {
        end(id, HttpError::Other, QStringLiteral("The request cannot be set up"));
        return;
    }
    t->url = url.toEncoded(QUrl::RemoveFragment);
    // The first option libcurl refuses names the failure; the call ends with it.
    CURLcode refused = CURLE_OK;
    const auto set = [easy, &refused](CURLoption option, auto value) {
        if (refused == CURLE_OK)
            refused = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_PRIVATE, t);
    set(CURLOPT_URL, t->url.constData());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    // Never from https to plain http.
    set(CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, long(kMaxRedirects));
    set(CURLOPT_NOSIGNAL, 1L);
    // Ending a transfer whose name lookup still runs would otherwise wait for the lookup (up
    // to the resolver's whole time-out), and the thread with it; the lookup is left to end on
    // its own.
    set(CURLOPT_QUICK_EXIT, 1L);
    set(CURLOPT_SHARE, m_share);
    if (!order.proxy.isEmpty())
        set(CURLOPT_PROXY, order.proxy.constData());
    set(CURLOPT_COOKIEFILE, "");
    set(CURLOPT_HTTPHEADER, t->headerList);
    // A proxy's answer to CONNECT is no reply of the server's.
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(CURLOPT_OPENSOCKETFUNCTION, &CurlEngine::onOpenSocket);
    set(CURLOPT_OPENSOCKETDATA, this);
    set(CURLOPT_CLOSESOCKETFUNCTION, &CurlEngine::onCloseSocket);
    set(CURLOPT_CLOSESOCKETDATA, this);
    set(CURLOPT_PREREQFUNCTION, &Transfer::onBeforeRequest);
    set(CURLOPT_PREREQDATA, t);
    // The body comes as sent and is decoded here at its end (HttpContentDecoding), which
    // takes it only when it is one whole stream of each coding asked for: libcurl's own
    // decoder hands over what a stream cut short gave as if it were all.
    const QByteArray method = order.method.toUpper();
    if (method == "HEAD") {
        set(CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        if (method != "POST")
            set(CURLOPT_CUSTOMREQUEST, method.constData());
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(order.body.size()));
        // Read through callbacks, so that a rewind is asked for and can be refused.
        set(CURLOPT_READFUNCTION, &Transfer::onReadBody);
        // A photo goes in one piece, as from memory: in libcurl's 64 KiB pieces each upload
        // behind a 50 ms round trip took 40 ms longer, a delayed acknowledgement between
        // pieces (bench/net_kept_alive). libcurl takes 16 KiB to 2 MiB.
        set(CURLOPT_UPLOAD_BUFFERSIZE, long(std::clamp<qsizetype>(order.body.size(), 16 * 1024, 2 * 1024 * 1024)));
        set(CURLOPT_READDATA, t);
        set(CURLOPT_SEEKFUNCTION, &Transfer::onSeekBody);
        set(CURLOPT_SEEKDATA, t);
        // A kept connection found closed is left for a fresh one before anything is sent, and
        // one that closes after the whole request went out is never sent it again (the rewind
        // is refused). Without a body the head is the whole request, which libcurl would send
        // again: such a request has a connection of its own.
        if (order.body.isEmpty())
            set(CURLOPT_FRESH_CONNECT, 1L);
        else
            set(CURLOPT_MAXAGE_CONN, kBodyReuseIdleSeconds);
    }
    set(CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    set(CURLOPT_HEADERDATA, t);
    set(CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    set(CURLOPT_WRITEDATA, t);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    set(CURLOPT_XFERINFODATA, t);
    set(CURLOPT_DEBUGFUNCTION, &Transfer::onDebug);
    set(CURLOPT_DEBUGDATA, t);
    set(CURLOPT_VERBOSE, 1L);
    set(CURLOPT_ERRORBUFFER, t->errorText);
    if (refused != CURLE_OK) {
        end(id, HttpError::Other, QStringLiteral("The request cannot be set up: %1").arg(QString::fromUtf8(curl_easy_strerror(refused))));
        return;
    }

    const auto now = CurlClock::now();
    t->lastActivity = now;
    t->uploadDone = curlIsBodyless(method) || order.body.isEmpty();
    if (t->uploadDone && order.timeoutMs > 0)
        t->headDeadline = now + std::chrono::milliseconds(order.timeoutMs);
    if (const CURLMcode code = curl_multi_add_handle(m_multi, easy); code != CURLM_OK) {
        end(id, HttpError::Other, QStringLiteral("The request cannot start: %1").arg(QString::fromUtf8(curl_multi_strerror(code))));
        return;
    }
    t->running = true;
    ++m_runningPerHost[t->hostKey];
}

curl_socket_t CurlEngine::onOpenSocket(void *self, curlsocktype, struct curl_sockaddr *address)
{
    auto *engine = static_cast<CurlEngine *>(self);
    // Not handed down to the players and helpers the app starts.
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0)
        return CURL_SOCKET_BAD;
    engine->m_sockets.insert(fd, {});
    return fd;
}

int CurlEngine::onCloseSocket(void *self, curl_socket_t fd)
{
    static_cast<CurlEngine *>(self)->m_sockets.remove(fd);
    return ::close(fd);
}

void CurlEngine::shutConnection(const QByteArray &address, int port, bool onlyWithBytesWaiting)
{
    for (auto it = m_sockets.begin(); it != m_sockets.end(); ++it) {
        // A socket's local end is learnt once it is connected, and kept.
        if (it->localPort == 0 && !curlLocalEnd(it.key(), &it->localAddress, &it->localPort))
            continue;
        if (it->localPort != port || it->localAddress != address)
            continue;
        if (!onlyWithBytesWaiting || curlIsReadable(it.key()))
            ::shutdown(it.key(), SHUT_RDWR);
        return;
    }
}

void CurlEngine::failRunning(const QString &text)
{
    QList<quint64> running;
    for (const Transfer *t : std::as_const(m_transfers)) {
        if (t->running)
            running.append(t->id);
    }
    for (const quint64 id : running)
        end(id, HttpError::Other, text);
}

void CurlEngine::admitWaiting(const QByteArray &hostKey)
{
    if (m_quitting)
        return;
    auto waiting = m_waitingPerHost.find(hostKey);
    while (waiting != m_waitingPerHost.end() && !waiting->empty()
           && m_runningPerHost.value(hostKey) < kMaxPerHost) {
        const quint64 id = waiting->front();
        waiting->pop_front();
        Transfer *t = m_transfers.take(id);
        if (t)
            begin(std::unique_ptr<Transfer>(t));
        waiting = m_waitingPerHost.find(hostKey);
    }
    if (waiting != m_waitingPerHost.end() && waiting->empty())
        m_waitingPerHost.erase(waiting);
}

void CurlEngine::finishDone()
{
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer *t = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t)
            continue;
        if (t->readPastReply) {
            // The connection went back to libcurl's pool; it is never used again.
            char *address = nullptr;
            long port = 0;
            if (curl_easy_getinfo(t->easy, CURLINFO_LOCAL_IP, &address) == CURLE_OK && address
                && curl_easy_getinfo(t->easy, CURLINFO_LOCAL_PORT, &port) == CURLE_OK)
                shutConnection(QByteArray(address), int(port), false);
        }
        const CURLcode code = message->data.result;
        if (t->stopError != HttpError::None)
            end(t->id, t->stopError, t->stopText);
        else if (code != CURLE_OK)
            end(t->id, t->errorKind(code), QString::fromUtf8(t->errorText[0] ? t->errorText : curl_easy_strerror(code)));
        else if (!t->headDone)
            end(t->id, HttpError::ConnectionClosed, QStringLiteral("The connection closed inside the reply's head"));
        else
            end(t->id, HttpError::None, QString());
    }
}

void CurlEngine::enforceDeadlines(CurlClock::time_point now)
{
    QList<QPair<quint64, QString>> late;
    for (Transfer *t : std::as_const(m_transfers)) {
        if (!t->running)
            continue;
        const auto timeout = std::chrono::milliseconds(t->order.timeoutMs);
        if (t->order.timeoutMs > 0) {
            if (!t->headDone && t->uploadDone && now >= t->headDeadline) {
                late.append({t->id, QStringLiteral("No reply within %1 ms").arg(t->order.timeoutMs)});
                continue;
            }
            if ((t->headDone || !t->uploadDone) && now - t->lastActivity >= timeout) {
                late.append({t->id, QStringLiteral("The request timed out")});
                continue;
            }
        }
        if (t->headDone && now >= t->replyDeadline)
            late.append({t->id, QStringLiteral("The reply took longer than %1 ms").arg(t->order.replyTimeLimitMs)});
    }
    for (const auto &[id, text] : late)
        end(id, HttpError::Timeout, text);
}

void CurlEngine::reportWrites(CurlClock::time_point now)
{
    // What a download wrote just before its server paused is told all the same.
    for (Transfer *t : std::as_const(m_transfers)) {
        if (t->unreportedWrites > 0 && now - t->lastWriteReport >= kWriteReportInterval) {
            t->lastWriteReport = now;
            m_listener->transferWrote(t->id, std::exchange(t->unreportedWrites, 0));
        }
    }
}

int CurlEngine::nextWakeMs(CurlClock::time_point now) const
{
    long curlWait = -1;
    if (curl_multi_timeout(m_multi, &curlWait) != CURLM_OK)
        curlWait = 100;
    constexpr auto never = CurlClock::time_point::max();
    auto wake = curlWait < 0 ? never : now + std::chrono::milliseconds(curlWait);
    for (const Transfer *t : m_transfers) {
        if (!t->running)
            continue;
        const auto timeout = std::chrono::milliseconds(t->order.timeoutMs);
        if (t->order.timeoutMs > 0) {
            if (!t->headDone && t->uploadDone)
                wake = qMin(wake, t->headDeadline);
            else
                wake = qMin(wake, t->lastActivity + timeout);
        }
        if (t->headDone)
            wake = qMin(wake, t->replyDeadline);
        if (t->unreportedWrites > 0)
            wake = qMin(wake, t->lastWriteReport + kWriteReportInterval);
    }
    if (wake == never)
        return -1;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
    return int(std::clamp<qint64>(qint64(wait) + 1, 0, INT_MAX));
}

void CurlEngine::end(quint64 id, HttpError error, const QString &text, bool quietly)
{
    Transfer *t = m_transfers.take(id);
    if (!t)
        return;
    std::unique_ptr<Transfer> owned(t);
    if (t->running) {
        if (const CURLMcode code = curl_multi_remove_handle(m_multi, t->easy); code != CURLM_OK)
            qWarning("libcurl could not end a transfer: %s", curl_multi_strerror(code));
        t->running = false;
        if (--m_runningPerHost[t->hostKey] <= 0)
            m_runningPerHost.remove(t->hostKey);
    } else if (auto waiting = m_waitingPerHost.find(t->hostKey); waiting != m_waitingPerHost.end()) {
        std::erase(*waiting, id);
    }
    HttpTransferEnd result{error, text, {}};
    if (t->fd >= 0 && ::close(t->fd) != 0 && result.error == HttpError::None)
        result = {HttpError::FileError, QStringLiteral("Cannot write %1").arg(t->order.filePath), {}};
    t->fd = -1;
    // A failed download's part stays for a resume, unless it went past its ceiling: the rest
    // would only add to it.
    const bool pastCeilingInFile = result.error == HttpError::TooLarge && t->toFile;
    if (!t->order.filePath.isEmpty() && result.error != HttpError::None && (!t->order.resume || pastCeilingInFile))
        ::unlink(QFile::encodeName(t->order.filePath).constData());
    if (result.error == HttpError::None && !t->toFile) {
        const QByteArray coding = HttpHeadReader::valueOf(t->head.headers(), "Content-Encoding");
        if (!t->order.decodeBody || coding.isEmpty()) {
            result.body = std::move(t->memory);
        } else if (auto decoded = HttpContentDecoding::decode(t->memory, coding, t->ceiling)) {
            result.body = std::move(*decoded);
        } else {
            result = {HttpError::InvalidReply, QStringLiteral("The reply's body does not decode as %1 within %2 bytes")
                                                   .arg(QString::fromLatin1(coding)).arg(t->ceiling), {}};
        }
    }
    if (t->easy)
        curl_easy_cleanup(t->easy);
    curl_slist_free_all(t->headerList);
    const QByteArray hostKey = t->hostKey;
    const qint64 unreportedWrites = t->unreportedWrites;
    owned.reset();
    if (!quietly) {
        if (unreportedWrites > 0)
            m_listener->transferWrote(id, unreportedWrites);
        m_listener->transferEnded(id, result);
    }
    admitWaiting(hostKey);
}

} // namespace platform

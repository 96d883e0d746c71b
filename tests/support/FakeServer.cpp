/*
 * A small HTTP server for tests: it records each request it handles in decoded form and answers
 * with whatever reply the test scripted. Requests arrive on httplib's threads and go through
 * Impl::handle(), which records the request, picks a script, waits out a delay or a gate, and then
 * replies, drops the connection or cuts the body short. The test's thread sets scripts and reads
 * records meanwhile, so both sides share Impl under one mutex. The parsing helpers at the top turn
 * queries, forms and multipart bodies into the fields of a record. Destruction first wakes the
 * held replies, then stops the server and joins its thread.
 */
#include "support/FakeServer.h"

#include "support/TestSupport.h"

#include <httplib.h>

#include <QStringList>
#include <QUrl>

#include "platform/httpserver/ServerConnections.h"
#include "platform/httpserver/ServerThread.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace testsupport {

namespace {

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString decodeComponent(QByteArray text)
{
    // Plus signs go first, so that an escaped one survives: "a+b%2Bc" becomes "a b+c". The other
    // way round it would turn into a space too.
    text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}

// Keeps the order and the duplicates of the pairs. Only the first '=' splits, so "a=b=c" gives "a"
// and "b=c"; a bare "a" gets a null value, and empty items, as in "a&&b", are skipped.
QList<QPair<QString, QString>> decodePairs(const QByteArray &text)
{
    QList<QPair<QString, QString>> pairs;
    if (text.isEmpty())
        return pairs;
    for (const QByteArray &item : text.split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype eq = item.indexOf('=');
        if (eq < 0)
            pairs.append({decodeComponent(item), QString()});
        else
            pairs.append({decodeComponent(item.left(eq)), decodeComponent(item.mid(eq + 1))});
    }
    return pairs;
}

QByteArray boundaryOf(const QByteArray &contentType)
{
    const qsizetype at = contentType.indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray boundary = contentType.mid(at + 9);
    // Parameters after the boundary are cut off before the quotes are looked at, or the closing
    // quote would not stand at the end: from "ab"; charset=x in the header the result is ab.
    const qsizetype semicolon = boundary.indexOf(';');
    if (semicolon >= 0)
        boundary.truncate(semicolon);
    boundary = boundary.trimmed();
    if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    return boundary;
}

// Reads name and filename from a Content-Disposition line without unescaping anything:
// some contracts put JSON text (with its own quotes) into the name.
void readDisposition(const QByteArray &line, RecordedPart &part)
{
    const QByteArray fileKey = "; filename=\"";
    // Both keys start with "; ", so the search for the name cannot hit the tail of "filename". The
    // 8 added below is the length of the key, which leaves nameAt on the first character of the
    // value.
    qsizetype nameAt = line.indexOf("; name=\"");
    if (nameAt >= 0)
        nameAt += 8;
    const qsizetype fileAt = line.indexOf(fileKey, nameAt < 0 ? 0 : nameAt);
    const qsizetype lastQuote = line.lastIndexOf('"');
    if (nameAt >= 0) {
        // The file key begins right behind the name's closing quote, hence the minus one. Without
        // a file name the last quote of the line closes the name, so quotes inside the name stay
        // part of it.
        const qsizetype end = fileAt >= 0 ? fileAt - 1 : lastQuote;
        // A line with nothing after the opening quote has its last quote before nameAt; the name
        // then stays empty.
        if (end >= nameAt)
            part.name = line.mid(nameAt, end - nameAt);
    }
    if (fileAt >= 0) {
        const qsizetype start = fileAt + fileKey.size();
        if (lastQuote >= start)
            part.fileName = line.mid(start, lastQuote - start);
    }
}

RecordedPart parsePart(const QByteArray &segment)
{
    RecordedPart part;
    // The first blank line ends the headers; later ones belong to the body, which is kept byte for
    // byte.
    qsizetype split = segment.indexOf("\r\n\r\n");
    if (split >= 0) {
        part.rawHeaders = segment.left(split);
        part.body = segment.mid(split + 4);
    } else {
        // A header line followed at once by the value (some hand-built bodies do this).
        split = segment.indexOf("\r\n");
        part.rawHeaders = split >= 0 ? segment.left(split) : segment;
        part.body = split >= 0 ? segment.mid(split + 2) : QByteArray();
    }
    for (const QByteArray &line : part.rawHeaders.split('\n')) {
        const QByteArray trimmed = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype colon = trimmed.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = trimmed.left(colon).trimmed();
        if (sameName(name, "Content-Disposition"))
            readDisposition(trimmed, part);
        else if (sameName(name, "Content-Type"))
            part.contentType = trimmed.mid(colon + 1).trimmed();
    }
    return part;
}

// Walks from delimiter to delimiter. With boundary "b", the body "--b\r\nH\r\n\r\nv\r\n--b--" has
// delimiters at 0 and 13; the segment runs from 5 to 11 and holds "H\r\n\r\nv", and the "--"
// behind the second delimiter ends the walk.
QList<RecordedPart> parseMultipart(const QByteArray &body, const QByteArray &boundary)
{
    QList<RecordedPart> parts;
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        qsizetype start = at + delimiter.size();
        if (body.mid(start, 2) == "--")
            break;
        if (body.mid(start, 2) == "\r\n")
            start += 2;
        const qsizetype next = body.indexOf(delimiter, start);
        if (next < 0) {
            // A body that breaks off without a closing delimiter still gives its rest as the last
            // part, so a test can look at it.
            if (start < body.size())
                parts.append(parsePart(body.mid(start)));
            break;
        }
        qsizetype end = next;
        // The line break before a delimiter belongs to the delimiter, not to the part's content.
        // The check against start keeps an empty part from getting a negative length.
        if (end - 2 >= start && body.mid(end - 2, 2) == "\r\n")
            end -= 2;
        parts.append(parsePart(body.mid(start, end - start)));
        at = next;
    }
    return parts;
}

// The multipart content type is hidden from httplib while it reads the body, or it would
// parse (and reject) bodies that tests need byte for byte; it is put back for the record.
thread_local std::string t_hiddenContentType;
// Also the mark by which record() knows to fetch the real type from the thread's variable. A value
// left there by an earlier request does no harm, as it is read only when this mark is present.
constexpr const char kHiddenPrefix[] = "x-fake-hidden/";

struct Script {
    QByteArray method;
    QByteArray path;
    FakeHandler handler;
};

} // namespace

// The first header of that name wins. An absent header and an empty one both give an empty result;
// hasHeader() tells them apart.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (sameName(h.first, name))
            return h.second;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (sameName(h.first, name))
            return true;
    }
    return false;
}

// Names are compared after decoding and with their case. The first of several equal names is
// returned, and a null string when there is none, as for an item without '='.
QString RecordedRequest::queryItem(const QString &name) const
{
    for (const auto &item : queryItems) {
        if (item.first == name)
            return item.second;
    }
    return {};
}

QString RecordedRequest::formField(const QString &name) const
{
    for (const auto &item : formFields) {
        if (item.first == name)
            return item.second;
    }
    return {};
}

FakeReply FakeReply::text(const QByteArray &body, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

FakeReply FakeReply::json(const QByteArray &body, int status)
{
    FakeReply reply = text(body, status);
    reply.contentType = "application/json; charset=utf-8";
    return reply;
}

FakeReply FakeReply::html(const QByteArray &body, int status)
{
    FakeReply reply = text(body, status);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

FakeReply FakeReply::xml(const QByteArray &body, int status)
{
    FakeReply reply = text(body, status);
    reply.contentType = "text/xml; charset=utf-8";
    return reply;
}

FakeReply FakeReply::dropped()
{
    FakeReply reply;
    reply.fault = Fault::Drop;
    return reply;
}

// Announces the full length of the body but sends only the first sendBytes of it; handle() brings
// that number into the body's range.
FakeReply FakeReply::truncated(const QByteArray &body, qsizetype sendBytes)
{
    FakeReply reply = text(body);
    reply.fault = Fault::Truncate;
    reply.truncateAt = sendBytes;
    return reply;
}

// Like the other modifiers this changes a copy, so one reply can serve as the base of several and
// calls can be chained.
FakeReply FakeReply::withDelay(std::chrono::milliseconds wait) const
{
    FakeReply copy = *this;
    copy.delay = wait;
    return copy;
}

FakeReply FakeReply::heldBy(const ReplyGate &gate) const
{
    FakeReply copy = *this;
    copy.gate = gate;
    return copy;
}

// Adds to the list without replacing, so a name given twice is kept twice.
FakeReply FakeReply::withHeader(const QByteArray &name, const QByteArray &value) const
{
    FakeReply copy = *this;
    copy.headers.append({name, value});
    return copy;
}

struct FakeServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    QByteArray host;
    // A failed wait tells what this server last heard.
    std::unique_ptr<WaitWitness> witness;

    // Guards stopping, scripts, fallback and records. It is not recursive, so no handler of the
    // test may run while it is held.
    mutable std::mutex lock;
    std::condition_variable stopped;
    bool stopping = false;
    QList<Script> scripts;
    FakeHandler fallback;
    QList<RecordedRequest> records;

    // Builds the record without touching shared state, so it needs no lock.
    RecordedRequest record(const httplib::Request &req, QByteArray body) const
    {
        RecordedRequest r;
        r.at = std::chrono::steady_clock::now();
        r.method = QByteArray::fromStdString(req.method);
        r.path = QByteArray::fromStdString(req.path);
        r.target = QByteArray::fromStdString(req.target);
        r.remotePort = req.remote_port;
        const qsizetype question = r.target.indexOf('?');
        if (question >= 0)
            r.rawQuery = r.target.mid(question + 1);
        r.queryItems = decodePairs(r.rawQuery);
        for (const auto &[name, value] : req.headers) {
            QByteArray v = QByteArray::fromStdString(value);
            // Puts the multipart type back. The hook that hid it ran on this same thread for this
            // same request, which is why a thread-local variable is enough.
            if (sameName(QByteArray::fromStdString(name), "Content-Type") && v.startsWith(kHiddenPrefix))
                v = QByteArray::fromStdString(t_hiddenContentType);
            r.headers.append({QByteArray::fromStdString(name), v});
        }
        r.body = std::move(body);
        // Read from the finished record, not from the request, where a multipart type is still
        // hidden.
        const QByteArray contentType = r.header("Content-Type");
        if (contentType.startsWith("application/x-www-form-urlencoded"))
            r.formFields = decodePairs(r.body);
        else if (contentType.startsWith("multipart/")) {
            r.multipartBoundary = boundaryOf(contentType);
            r.parts = parseMultipart(r.body, r.multipartBoundary);
        }
        return r;
    }

    // Looks for the exact method and path, then for a GET script if the method is HEAD, then falls
    // back to onAny(). The handler is returned as a copy, so it can run after the lock is
    // released, even if the test replaces the script meanwhile.
    FakeHandler scriptFor(const RecordedRequest &r) const
    {
        std::lock_guard guard(lock);
        for (const Script &s : scripts) {
            if (s.method == r.method && s.path == r.path)
                return s.handler;
        }
        // A HEAD is answered like the GET of the same path (without its body).
        if (r.method == "HEAD") {
            for (const Script &s : scripts) {
                if (s.method == "GET" && s.path == r.path)
                    return s.handler;
            }
        }
        return fallback;
    }

    void handle(const httplib::Request &req, httplib::Response &res, QByteArray body)
    {
        const RecordedRequest r = record(req, std::move(body));
        {
            std::lock_guard guard(lock);
            // Recorded before the handler runs and before any wait, so a test can see a request
            // whose reply is still held back.
            records.append(r);
        }
        const FakeHandler handler = scriptFor(r);
        // Called without the lock, so a handler may itself ask the server for its requests or set
        // new scripts. Requests on several connections can run it at the same time.
        const FakeReply reply = handler ? handler(r) : FakeReply::text("no script", 404);
        if (reply.delay.count() > 0) {
            std::unique_lock guard(lock);
            // Ends early when the server is being destroyed, so a long delay does not hold up the
            // end of a test.
            stopped.wait_for(guard, reply.delay, [this] { return stopping; });
        }
        if (reply.gate) {
            // The gate has no way to wake this thread; a short nap between looks costs a
            // held reply nothing but a few milliseconds after its release.
            reply.gate->noteHeld();
            std::unique_lock guard(lock);
            // Each nap releases the lock, so other requests and the destructor get on meanwhile.
            // Leaving because of the stop does not count as having passed the gate.
            while (!stopping && !reply.gate->isOpen())
                stopped.wait_for(guard, std::chrono::milliseconds(5));
            if (!stopping)
                reply.gate->notePassed();
        }
        if (reply.fault == FakeReply::Fault::Drop) {
            // The pair of ports picks out this one connection. The status set next is not meant to
            // arrive; it only leaves httplib a finished response to return with.
            platform::serverconnections::shutDown(req.local_port, req.remote_port);
            res.status = 500;
            return;
        }
        // A scripted reply is final: httplib must not cut a Range out of it once more.
        const_cast<httplib::Request &>(req).ranges.clear();
        res.status = reply.status;
        for (const auto &[name, value] : reply.headers)
            res.set_header(name.toStdString(), value.toStdString());
        const std::string contentType = reply.contentType.toStdString();
        if (reply.fault == FakeReply::Fault::Truncate) {
            const std::string full = reply.body.toStdString();
            // Clamped to the body: for 10 bytes, a truncateAt of -1 sends 0 and one of 50 sends
            // 10.
            const size_t send = size_t(qBound<qsizetype>(0, reply.truncateAt, reply.body.size()));
            // With 10 bytes announced and 4 to send, the first call writes 4 and returns false, on
            // which httplib gives up the connection and the client misses 6. The lambda owns its
            // copies because httplib calls it after handle() has returned.
            res.set_content_provider(full.size(), contentType,
                [full, send](size_t offset, size_t, httplib::DataSink &sink) {
                    if (offset == 0 && send > 0)
                        sink.write(full.data(), send);
                    return false;
                });
            return;
        }
        res.set_content(reply.body.toStdString(), contentType);
    }
};

FakeServer::FakeServer(const QByteArray &host)
    : d(std::make_unique<Impl>())
{
    Impl *impl = d.get();
    impl->host = host;
    impl->server.set_tcp_nodelay(true);
    // Runs before httplib reads the body, the last moment to hide the type. Returning Unhandled
    // lets the normal routing go on.
    impl->server.set_pre_routing_handler([](const httplib::Request &req, httplib::Response &) {
        auto &headers = const_cast<httplib::Request &>(req).headers;
        auto it = headers.find("Content-Type");
        if (it != headers.end() && it->second.rfind("multipart/", 0) == 0) {
            t_hiddenContentType = it->second;
            it->second = kHiddenPrefix;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto plain = [impl](const httplib::Request &req, httplib::Response &res) {
        impl->handle(req, res, QByteArray::fromStdString(req.body));
    };
    // The reader form hands over the body piece by piece as it is read; returning true asks for
    // more.
    const auto withBody = [impl](const httplib::Request &req, httplib::Response &res,
                                 const httplib::ContentReader &reader) {
        QByteArray body;
        reader([&body](const char *data, size_t length) {
            body.append(data, qsizetype(length));
            return true;
        });
        impl->handle(req, res, body);
    };
    // httplib sends HEAD requests to the GET handlers too, so they need no route of their own.
    impl->server.Get(".*", plain);
    impl->server.Options(".*", plain);
    impl->server.Post(".*", withBody);
    impl->server.Put(".*", withBody);
    impl->server.Patch(".*", withBody);
    impl->server.Delete(".*", withBody);
    platform::serverthread::useListeningOptions(impl->server);
    impl->port = impl->server.bind_to_any_port(host.toStdString());
    // If binding failed, no thread is started, and the destructor then has no connections to shut
    // and nothing to join.
    if (impl->port > 0)
        impl->thread = platform::serverthread::listen(impl->server);
    // Made after the bind, since baseUrl() needs the port. It shows at most the last five
    // requests: with 12 heard, the loop starts at index 7.
    impl->witness = std::make_unique<WaitWitness>(QStringLiteral("server ") + baseUrl(), [this] {
        const QList<RecordedRequest> heard = requests();
        QStringList last;
        for (qsizetype i = std::max<qsizetype>(0, heard.size() - 5); i < heard.size(); ++i)
            last << QString::fromUtf8(heard.at(i).method + ' ' + heard.at(i).target);
        return QStringLiteral("%1 requests, the last: %2").arg(heard.size()).arg(last.join(QStringLiteral(", ")));
    });
}

FakeServer::~FakeServer()
{
    {
        // Set under the lock, so a thread that has just checked the flag and is about to sleep
        // cannot miss the wake-up that follows.
        std::lock_guard guard(d->lock);
        d->stopping = true;
    }
    d->stopped.notify_all();
    d->server.stop();
    // Kept-alive connections would otherwise hold the server's threads for seconds.
    if (d->port > 0)
        platform::serverconnections::shutDown(d->port);
    // Joined before Impl goes, because the routes hold a bare pointer to it.
    if (d->thread.joinable())
        d->thread.join();
}

quint16 FakeServer::port() const
{
    return quint16(d->port);
}

QString FakeServer::baseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(QString::fromLatin1(d->host)).arg(d->port);
}

QString FakeServer::url(const QString &path) const
{
    return baseUrl() + path;
}

void FakeServer::on(const QByteArray &method, const QByteArray &path, const FakeReply &reply)
{
    on(method, path, [reply](const RecordedRequest &) { return reply; });
}

// A second call for the same method and path replaces the handler, so there is one script per pair
// at most. Requests that already took the old handler finish with it.
void FakeServer::on(const QByteArray &method, const QByteArray &path, FakeHandler handler)
{
    std::lock_guard guard(d->lock);
    for (Script &s : d->scripts) {
        if (s.method == method && s.path == path) {
            s.handler = std::move(handler);
            return;
        }
    }
    d->scripts.append({method, path, std::move(handler)});
}

void FakeServer::onAny(const FakeReply &reply)
{
    onAny([reply](const RecordedRequest &) { return reply; });
}

void FakeServer::onAny(FakeHandler handler)
{
    std::lock_guard guard(d->lock);
    d->fallback = std::move(handler);
}

// Without a fallback every request gets a 404 until new scripts are set. The records stay.
void FakeServer::clearScripts()
{
    std::lock_guard guard(d->lock);
    d->scripts.clear();
    d->fallback = nullptr;
}

// A copy taken under the lock; requests that come later do not change it.
QList<RecordedRequest> FakeServer::requests() const
{
    std::lock_guard guard(d->lock);
    return d->records;
}

int FakeServer::requestCount() const
{
    std::lock_guard guard(d->lock);
    return int(d->records.size());
}

RecordedRequest FakeServer::lastRequest() const
{
    std::lock_guard guard(d->lock);
    return d->records.isEmpty() ? RecordedRequest() : d->records.last();
}

// Searches from the newest back. The path is compared without its query, and an empty record is
// returned when nothing matches.
RecordedRequest FakeServer::lastRequest(const QByteArray &path) const
{
    std::lock_guard guard(d->lock);
    for (auto it = d->records.crbegin(); it != d->records.crend(); ++it) {
        if (it->path == path)
            return *it;
    }
    return RecordedRequest();
}

void FakeServer::clearRequests()
{
    std::lock_guard guard(d->lock);
    d->records.clear();
}

// Counts everything since the start or the last clearRequests(), not since this call: with 2
// already recorded, waiting for one more takes an n of 3.
bool FakeServer::waitForRequests(int n, std::chrono::milliseconds timeout, std::source_location where)
{
    return waitFor([this, n] { return requestCount() >= n; }, timeout, where);
}

} // namespace testsupport

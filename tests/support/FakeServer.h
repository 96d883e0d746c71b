#pragma once

// A scripted HTTP server on a free loopback port for black-box tests of anything that
// talks HTTP. It records every request byte for byte and answers from a script.
//
//   testsupport::FakeServer server;                       // listening at once
//   server.on("GET", "/api/login", FakeReply::json(R"({"code":200})"));
//   server.on("POST", "/slow", FakeReply::text("late").withDelay(2000ms));
//   server.onAny(FakeReply::html("<html>oops</html>", 500));
//   ... point the code under test at server.url("/api/login") ...
//   ASSERT_TRUE(server.waitForRequests(1));
//   const auto request = server.lastRequest();
//   EXPECT_EQ(request.rawQuery, "a=1&b=%20");
//
// Scripts are matched by exact method and path (the path without its query); the first
// script added for a method+path wins until it is replaced by on() with the same pair.
// With no match the catch-all answers, or 404 "no script" when there is none. A HEAD is
// answered by the GET script of its path. A script may also be a function of the recorded
// request (for Range replies and such); its reply goes out as written, never cut to the
// request's Range.
//
// Faults: FakeReply::Fault::Drop closes the connection without answering; Truncate
// announces the whole body's length, sends the first `truncateAt` bytes and closes.
// A GET whose kept-alive connection closes before any reply byte may be sent once more on a
// new connection, so a dropped GET may be recorded twice; a POST or a truncated reply is not
// resent.
// A delay is waited before answering (the request is recorded first, so a test can
// see it arrive while the reply is still held back). A reply held by a ReplyGate waits until
// the test opens the gate: the test, not two delays, decides which of two replies comes
// first. Destroying the server cuts every pending delay and hold short.
//
// Every accessor is thread-safe; the server runs on its own threads.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>

namespace testsupport {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart/form-data body.
struct RecordedPart {
    QByteArray rawHeaders;   // the part's header block exactly as sent, without the blank line
    QByteArray name;         // the Content-Disposition name, byte for byte (may hold quotes)
    QByteArray fileName;     // empty for a plain field
    QByteArray contentType;  // the part's Content-Type header, empty when absent
    QByteArray body;
};

struct RecordedRequest {
    QByteArray method;
    QByteArray path;          // percent-decoded path, without the query
    QByteArray target;        // the request target exactly as sent (path and query)
    QByteArray rawQuery;      // everything after the first "?", undecoded
    QList<QPair<QString, QString>> queryItems;  // decoded, in order
    HeaderList headers;       // sorted by name (case-insensitive), values as sent
    QByteArray body;          // raw body bytes
    QList<QPair<QString, QString>> formFields;  // decoded urlencoded body, in order
    QList<RecordedPart> parts;                  // multipart parts, in order
    QByteArray multipartBoundary;
    // The client's port: one per connection, so requests on one kept-alive connection share it.
    int remotePort = 0;
    // When the server had the whole request: what a test orders the app's own moments against.
    std::chrono::steady_clock::time_point at{};

    // First header of that name (case-insensitive), empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // First query item / form field of that name, empty when absent.
    QString queryItem(const QString &name) const;
    QString formField(const QString &name) const;
};

// Holds back the replies scripted with it until open() (once open, it stays open). Copies
// share one gate.
class ReplyGate {
public:
    void open() const { m_state->open.store(true); }
    bool isOpen() const { return m_state->open.load(); }
    // How many requests' replies it has held, and how many of those the server has gone on to
    // write since it opened: all that reached the server are out once the two are equal.
    int held() const { return m_state->held.load(); }
    int passed() const { return m_state->passed.load(); }
    void noteHeld() const { ++m_state->held; }
    void notePassed() const { ++m_state->passed; }

private:
    struct State {
        std::atomic<bool> open{false};
        std::atomic<int> held{0};
        std::atomic<int> passed{0};
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

struct FakeReply {
    enum class Fault { None, Drop, Truncate };

    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    HeaderList headers;
    QByteArray body;
    std::chrono::milliseconds delay{0};
    Fault fault = Fault::None;
    qsizetype truncateAt = 0;
    std::optional<ReplyGate> gate{};

    static FakeReply text(const QByteArray &body, int status = 200);
    static FakeReply json(const QByteArray &body, int status = 200);
    static FakeReply html(const QByteArray &body, int status);
    static FakeReply xml(const QByteArray &body, int status = 200);
    static FakeReply dropped();
    static FakeReply truncated(const QByteArray &body, qsizetype sendBytes);

    FakeReply withDelay(std::chrono::milliseconds wait) const;
    // Answered only once `gate` is open (after any delay).
    FakeReply heldBy(const ReplyGate &gate) const;
    FakeReply withHeader(const QByteArray &name, const QByteArray &value) const;
};

using FakeHandler = std::function<FakeReply(const RecordedRequest &)>;

class FakeServer {
public:
    // On a loopback address: 127.0.0.1 unless another is named (127.0.0.2 is a host that
    // is not the machine's own name for itself, as a cookie's Secure flag sees it).
    explicit FakeServer(const QByteArray &host = "127.0.0.1");
    ~FakeServer();
    FakeServer(const FakeServer &) = delete;
    FakeServer &operator=(const FakeServer &) = delete;

    quint16 port() const;
    // "http://127.0.0.1:<port>" (or its own host)
    QString baseUrl() const;
    // baseUrl() + path (path starts with "/").
    QString url(const QString &path) const;

    void on(const QByteArray &method, const QByteArray &path, const FakeReply &reply);
    void on(const QByteArray &method, const QByteArray &path, FakeHandler handler);
    void onAny(const FakeReply &reply);
    void onAny(FakeHandler handler);
    void clearScripts();

    QList<RecordedRequest> requests() const;
    int requestCount() const;
    // The last recorded request; a default one when none arrived.
    RecordedRequest lastRequest() const;
    // The last recorded request to `path`; a default one when none went there.
    RecordedRequest lastRequest(const QByteArray &path) const;
    void clearRequests();

    // Waits (testsupport::waitFor) until at least n requests were recorded.
    bool waitForRequests(int n, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000),
                         std::source_location where = std::source_location::current());

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace testsupport

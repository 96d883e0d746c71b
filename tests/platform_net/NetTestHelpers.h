#pragma once

#include "platform/net/HttpRequest.h"
#include "support/HeldPort.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QTcpServer>
#include <QUrl>

#include <zlib.h>

// What a request's callbacks saw, in order.
struct CallbackLog {
    QStringList events;
    platform::HttpError error = platform::HttpError::None;
    bool onMainThread = true;
};

inline void recordCallbacks(const platform::HttpRequestPtr &request, CallbackLog &log)
{
    const auto note = [&log](const QString &event) {
        log.events << event;
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            log.onMainThread = false;
    };
    request->setStartedCallback([note](platform::HttpRequest &) { note(QStringLiteral("started")); });
    request->setFinishedCallback([note](platform::HttpRequest &) { note(QStringLiteral("finished")); });
    request->setFailedCallback([note, &log](platform::HttpRequest &r) {
        log.error = r.error();
        note(QStringLiteral("failed"));
    });
    request->setCancelledCallback([note](platform::HttpRequest &) { note(QStringLiteral("cancelled")); });
}

// How long a test waits for what must come (a reply, an end, a request at the server):
// until it comes, short of the entry's CTest time-out, however loaded the machine is.
constexpr std::chrono::milliseconds kMustCome = std::chrono::minutes(10);

// The request releaseHeldReplies() sends last; a test counting the server's requests leaves it out.
constexpr char kAfterReleasePath[] = "/after-release";

// Starts the request on the shared queue and waits until it has ended.
inline bool runToEnd(const platform::HttpRequestPtr &request, std::chrono::milliseconds timeout = kMustCome)
{
    request->startAsynchronous();
    return testsupport::waitFor([&request] { return request->isEnded(); }, timeout);
}

// Opens `gate`, which holds the replies to requests the test has cancelled, and returns once a
// reply let through could have reached the app: the server has gone on to write each it held,
// and a request sent to it after that has been answered. A cancel that did not stop its
// transfer shows by then.
inline void releaseHeldReplies(testsupport::FakeServer &server, const testsupport::ReplyGate &gate)
{
    gate.open();
    testsupport::waitFor([&] { return gate.passed() == gate.held(); });
    server.on("GET", kAfterReleasePath, testsupport::FakeReply::text("after"));
    const auto after = platform::HttpRequest::create(QUrl(server.url(QString::fromLatin1(kAfterReleasePath))));
    after->startAsynchronous();
    testsupport::waitFor([&] { return after->isEnded(); });
    testsupport::spin();
}

// The requests the server recorded, leaving out the one releaseHeldReplies() sent.
inline int requestsBeside(const testsupport::FakeServer &server)
{
    int n = 0;
    for (const testsupport::RecordedRequest &r : server.requests())
        n += r.path != kAfterReleasePath;
    return n;
}

// What a file holds; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `plain` in one zlib container: 16 + 15 window bits for gzip, 15 for zlib, -15 bare deflate.
inline QByteArray deflated(const QByteArray &plain, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(plain.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

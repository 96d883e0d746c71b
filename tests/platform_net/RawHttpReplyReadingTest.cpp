/*
 * Feeds canned HTTP replies to a RawHttpExchange and compares what its signals report.
 * rawReplyRead ties the three signals to one RawReplyOutcome, starts receiving, hands over the
 * bytes and then announces the end. Both tests run each reply at several piece sizes, because the
 * outcome must not depend on where the bytes are split. The first presses on the size limits, the
 * second on how a body's end is found and how a reply fails.
 */
#include "platform/net/RawHttpExchange.h"

#include <gtest/gtest.h>

using platform::HttpError;
using platform::RawHttpExchange;

namespace {

// What a reader of the exchange sees of one reply.
struct RawReplyOutcome {
    int status = 0;
    platform::HttpHeaders headers;
    QByteArray body;
    // A count rather than a flag, so that a second finished signal shows as 2.
    int finished = 0;
    HttpError error = HttpError::None;

    bool operator==(const RawReplyOutcome &) const = default;
};

// Hands `reply` to a fresh exchange in pieces of `piece` bytes (0: all at once), then ends it.
RawReplyOutcome rawReplyRead(const QByteArray &reply, qsizetype piece)
{
    // Declared before the exchange and so destroyed after it: the handlers below write to it by
    // reference.
    RawReplyOutcome outcome;
    RawHttpExchange exchange;
    QObject::connect(&exchange, &RawHttpExchange::headReceived,
                     [&](int status, const platform::HttpHeaders &headers, qint64) {
                         outcome.status = status;
                         outcome.headers = headers;
                     });
    QObject::connect(&exchange, &RawHttpExchange::bodyReceived, [&](const QByteArray &chunk) { outcome.body += chunk; });
    QObject::connect(&exchange, &RawHttpExchange::finished, [&](HttpError error, const QString &) {
        ++outcome.finished;
        outcome.error = error;
    });
    exchange.startReceiving("GET", QUrl(QStringLiteral("http://127.0.0.1/r")));
    // The last piece is whatever remains: 5 bytes in pieces of 3 arrive as 3 and then 2.
    const qsizetype step = piece > 0 ? piece : qMax<qsizetype>(reply.size(), 1);
    for (qsizetype at = 0; at < reply.size(); at += step)
        exchange.receive(reply.mid(at, step));
    // A reply with neither a length nor chunks has its body ended only by this call.
    exchange.receiveEnd();
    return outcome;
}

// A head of exactly `bytes` bytes, line ends included: a status line, one padded header,
// the blank line.
QByteArray rawReplyHeadOf(qsizetype bytes, const QByteArray &rest)
{
    const QByteArray status = "HTTP/1.1 200 OK\r\n";
    const QByteArray name = "X-Pad: ";
    // The two 2s are the header's line end and the blank line. With 17 bytes of status line and 7
    // of name, a head of 100 bytes gets 72 of padding.
    const qsizetype pad = bytes - status.size() - name.size() - 2 - 2;
    return status + name + QByteArray(pad, 'p') + "\r\n\r\n" + rest;
}

} // namespace

TEST(RawHttpReplyReading, OneHeadLimitWhateverTheSplit)
{
    const qsizetype limit = RawHttpExchange::kMaxHeadBytes;
    const QByteArray body = "Content-Length: 2\r\n\r\nok";
    // In the second row the status line takes 13 + (limit - 15) + 2 = limit bytes, so the blank
    // line after it goes over. An interim 100 head does not count against the head that follows.
    // The last row's chunk size is a run of zeros and a 2, a small number on too long a line, so
    // it is the line's length that is refused.
    const struct {
        const char *name;
        QByteArray reply;
        HttpError error;
    } cases[] = {
        {"status line past the limit", "HTTP/1.1 200 " + QByteArray(limit, 'K') + "\r\n" + body, HttpError::InvalidReply},
        {"status line at the limit, no room for the head's end", "HTTP/1.1 200 " + QByteArray(limit - 15, 'K') + "\r\n\r\n", HttpError::InvalidReply},
        {"head at the limit", rawReplyHeadOf(limit, "body"), HttpError::None},
        {"head one byte past the limit", rawReplyHeadOf(limit + 1, "body"), HttpError::InvalidReply},
        {"interim head then a full one",
         "HTTP/1.1 100 Continue\r\n\r\n" + rawReplyHeadOf(limit, "body"), HttpError::None},
        {"chunk size line past the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray(limit, '0') + "2\r\nok\r\n0\r\n\r\n",
         HttpError::InvalidReply},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RawReplyOutcome whole = rawReplyRead(c.reply, 0);
        EXPECT_EQ(whole.finished, 1);
        EXPECT_EQ(whole.error, c.error);
        // The comparison takes in headers and body too, so a split that let more through before
        // the failure than the whole reply did would show.
        for (const qsizetype piece : {1000, 4096, 65535}) {
            SCOPED_TRACE(piece);
            EXPECT_TRUE(rawReplyRead(c.reply, piece) == whole);
        }
    }
}

TEST(RawHttpReplyReading, HandedInRepliesAreReadLikeReceivedOnes)
{
    // A body shorter than its Content-Length still ends without an error. A head that never
    // completes and a redirect both fail before any head is reported, which leaves the status at
    // 0.
    const struct {
        const char *name;
        QByteArray reply;
        int status;
        QByteArray body;
        HttpError error;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello", HttpError::None},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhe\r\n3\r\nllo\r\n0\r\n\r\n", 200, "hello",
         HttpError::None},
        {"until the end", "HTTP/1.0 200 OK\r\n\r\nhello", 200, "hello", HttpError::None},
        {"short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", 200, "hello", HttpError::None},
        {"head cut short", "HTTP/1.1 200 OK\r\nX: y", 0, "", HttpError::ConnectionClosed},
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n", 0, "", HttpError::Other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Pieces of one byte split each CR from its LF.
        for (const qsizetype piece : {0, 1, 3}) {
            const RawReplyOutcome read = rawReplyRead(c.reply, piece);
            EXPECT_EQ(read.finished, 1);
            EXPECT_EQ(read.error, c.error);
            EXPECT_EQ(read.status, c.status);
            EXPECT_EQ(read.body, c.body);
        }
    }
}

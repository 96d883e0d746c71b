// The reply reader of the app's own HTTP/1.1 path, fed bytes without a socket: the outcome
// (status, headers, body, ending) is the same however the bytes are split, and the same
// again for the same bytes.
//
// Input: one byte seeding the split points (its low bit asks for a HEAD), then the reply.

#include "fuzz/FuzzTarget.h"

#include "platform/net/RawHttpExchange.h"

#include <QUrl>

namespace {

struct RawHttpFuzzOutcome {
    int status = 0;
    platform::HttpHeaders headers;
    qint64 announced = -2;
    QByteArray body;
    int endings = 0;
    platform::HttpError error = platform::HttpError::None;
    QString errorText;

    bool operator==(const RawHttpFuzzOutcome &) const = default;
};

RawHttpFuzzOutcome rawHttpFuzzRead(const QByteArray &method, const QByteArray &reply, quint32 seed, bool split)
{
    RawHttpFuzzOutcome outcome;
    platform::RawHttpExchange exchange;
    QObject::connect(&exchange, &platform::RawHttpExchange::headReceived,
                     [&](int status, const platform::HttpHeaders &headers, qint64 length) {
                         outcome.status = status;
                         outcome.headers = headers;
                         outcome.announced = length;
                     });
    QObject::connect(&exchange, &platform::RawHttpExchange::bodyReceived,
                     [&](const QByteArray &chunk) { outcome.body += chunk; });
    QObject::connect(&exchange, &platform::RawHttpExchange::finished,
                     [&](platform::HttpError error, const QString &text) {
                         ++outcome.endings;
                         outcome.error = error;
                         outcome.errorText = text;
                     });
    exchange.startReceiving(method, QUrl(QStringLiteral("http://127.0.0.1:8080/r")));
    qsizetype at = 0;
    while (at < reply.size()) {
        qsizetype piece = reply.size() - at;
        if (split) {
            // A small linear congruential sequence: pieces of 1 to 64 bytes, now and then longer.
            seed = seed * 1103515245u + 12345u;
            piece = qMin<qsizetype>(piece, (seed >> 16) % 8 == 0 ? qsizetype((seed >> 8) % 4096) + 1
                                                                  : qsizetype((seed >> 16) % 64) + 1);
        }
        exchange.receive(reply.mid(at, piece));
        at += piece;
    }
    exchange.receiveEnd();
    return outcome;
}

} // namespace

BW_FUZZ_TARGET(raw_http_reply)
{
    fuzzsupport::ensureApplication();
    if (size < 1)
        return 0;
    const QByteArray method = data[0] & 1 ? QByteArrayLiteral("HEAD") : QByteArrayLiteral("GET");
    const QByteArray reply = fuzzsupport::bytes(data + 1, size - 1);
    const RawHttpFuzzOutcome whole = rawHttpFuzzRead(method, reply, 0, false);
    BW_FUZZ_CHECK(whole.endings == 1);
    BW_FUZZ_CHECK(rawHttpFuzzRead(method, reply, 0, false) == whole);
    BW_FUZZ_CHECK(rawHttpFuzzRead(method, reply, data[0], true) == whole);
    BW_FUZZ_CHECK(rawHttpFuzzRead(method, reply, data[0] * 7919u + 1, true) == whole);
    return 0;
}

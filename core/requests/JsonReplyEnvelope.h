#pragma once

// The frame every JSON reply of the app's servers shares: an object with a status code and
// a message (under "code" and "msg" unless a service names them otherwise). The reply
// readers beside the requests start from it.
//
//   const JsonReplyEnvelope envelope = JsonReplyEnvelope::read(request.responseData());
//   if (envelope.parsed && envelope.code == 200) ... envelope.object ...

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class TolvaneRequest;

struct JsonReplyEnvelope {
    bool parsed = false;  // the body was a JSON object
    qint64 code = 0;      // through the tolerant converters: 0 when missing or not a number
    QString msg;
    QVariantMap object;

    // A parsed reply with code 200, the success code of these servers.
    bool succeeded() const { return parsed && code == 200; }
    bool operator==(const JsonReplyEnvelope &) const = default;
    static JsonReplyEnvelope read(const QByteArray &body, const QString &codeKey = QStringLiteral("code"),
                                  const QString &messageKey = QStringLiteral("msg"));
    // Gives a request the code and message of a parsed reply (ResultCode, ResultMsg); a
    // reply that was not parsed leaves both as they were.
    void applyTo(TolvaneRequest &request) const;
};

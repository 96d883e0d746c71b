#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace httplib {
struct Response;
}

namespace devserver {

// Writers of the reply shapes the platform's servers answer with.
class Reply {
public:
    // The JSON API envelope: {"code", "msg", "result"}; a null result is left out.
    static void envelope(httplib::Response &res, int code, const QString &msg,
                         const QJsonValue &result = QJsonValue());
    static void json(httplib::Response &res, const QJsonObject &object);
    static void html(httplib::Response &res, const QString &title, const QString &bodyHtml);
    // Leaves the status to the library, which answers a Range request with 206.
    static void bytes(httplib::Response &res, const QByteArray &data, const QString &contentType);
    static void text(httplib::Response &res, int status, const QString &text);
    // Escapes text for HTML element content and attribute values.
    static QString escape(const QString &text);
};

} // namespace devserver

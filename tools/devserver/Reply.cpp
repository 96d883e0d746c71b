/*
 * Fills an httplib response with a body and its content type. JSON replies go through json, which
 * sets HTTP 200 whatever code the envelope carries, so clients must read the code inside. html
 * sets 200 as well, so a caller wanting another status has to set it afterwards.
 */
#include "tools/devserver/Reply.h"

#include <QJsonDocument>

#include <httplib.h>

namespace devserver {

void Reply::envelope(httplib::Response &res, int code, const QString &msg, const QJsonValue &result)
{
    QJsonObject object{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}};
    // Only null and undefined are dropped; an empty string, 0 or an empty array is still sent as
    // "result".
    if (!result.isNull() && !result.isUndefined())
        object.insert(QStringLiteral("result"), result);
    json(res, object);
}

void Reply::json(httplib::Response &res, const QJsonObject &object)
{
    res.status = 200;
    res.set_content(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json; charset=utf-8");
}

void Reply::html(httplib::Response &res, const QString &title, const QString &bodyHtml)
{
    // Both values are filled in by one arg call, so a "%2" inside the title is not replaced in
    // turn. The body goes in as markup, so callers escape any text in it themselves.
    const QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>%1</title><style>body{font-family:sans-serif;margin:24px;color:#333}"
        "h1{color:#03b7ed;font-size:22px}</style></head><body><h1>%1</h1>%2</body></html>\n")
                             .arg(escape(title), bodyHtml);
    res.status = 200;
    res.set_content(page.toStdString(), "text/html; charset=utf-8");
}

void Reply::bytes(httplib::Response &res, const QByteArray &data, const QString &contentType)
{
    res.set_content(data.toStdString(), contentType.toStdString());
}

void Reply::text(httplib::Response &res, int status, const QString &text)
{
    res.status = status;
    res.set_content(text.toStdString(), "text/plain; charset=utf-8");
}

QString Reply::escape(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace devserver

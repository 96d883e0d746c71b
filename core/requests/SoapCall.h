#pragma once

// The one way the app writes, sends and reads SOAP 1.1 calls to its web services
// ("UserInterface.asmx", ...). A screen builds its call with request(), adds its callbacks
// (and owner, tag) to the HTTP request and starts it; its finished handler reads the reply
// with readReply(). Every SOAP call of every screen goes through these functions.
//
//   auto call = SoapCall::request(SoapCall::serviceUrl("UserInterface.asmx"),
//                                 "getVerification", {{"mobile", phone}, ...});
//   call->setOwner(this);
//   call->setFinishedCallback([screen = QPointer(this)](platform::HttpRequest &r) {
//       const QVariant json = SoapCall::readReply(r, "getVerification");
//       ...
//   });
//   call->startAsynchronous();

#include "platform/net/HttpRequest.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

// Field name and value, in the operation's field order.
using SoapFields = QList<QPair<QString, QString>>;

class SoapCall {
public:
    SoapCall() = delete;

    static constexpr const char *kServiceNamespace = "http://tempuri.org/";
    static constexpr const char *kContentType = "text/xml; charset=utf-8";
    // Accounts of this province live on the second hosts (SOAP and JSON).
    static const QString kSecondHostProvince;

    // A value as XML character data: "&", "<" and ">" escaped once, a carriage return as
    // "&#13;" (so it arrives as one), characters XML 1.0 cannot carry (most control
    // characters, lone surrogates, U+FFFE, U+FFFF) dropped.
    static QString escapedValue(const QString &value);
    // The envelope of one operation, one line-feed-ended line per element.
    static QString envelope(const QString &operation, const SoapFields &fields);

    // The first SOAP host, "/" and the service file, switched to the second host for users
    // of the second server pair unless `switched` is false.
    static QString serviceUrl(const QString &serviceFile, bool switched = true);

    // A POST of the operation's envelope with its SOAPAction, UTF-8, the HTTP client's
    // default time-out, tagged with the operation's name (tag and userInfo "name"). The
    // Content-Type is kContentType unless a screen writes its own.
    static platform::HttpRequestPtr request(const QString &url, const QString &operation,
                                            const SoapFields &fields,
                                            const QByteArray &contentType = kContentType);
    // The user service's older login "userLoginV1": on the second SOAP host for the second
    // server pair's province, else on the first host switched by province. A login starts
    // a session of its own: the cookies of the one before are forgotten here.
    static platform::HttpRequestPtr userLogin(const QString &account, const QString &password,
                                              const QString &province, const QString &loginIp);

    // The JSON of a SOAP reply: the reply is parsed as XML (no network, no entities), the
    // first element named `resultElement` is found whatever its namespace, its text has
    // its control characters cleaned and is parsed as JSON. Invalid when any step fails.
    static QVariant readResult(const QByteArray &reply, const QString &resultElement);
    // readResult() of a request's reply at "<operation>Result"; invalid after a transport
    // failure or without a reply body.
    static QVariant readReply(const platform::HttpRequest &request, const QString &operation);
    // readReply() when the JSON is an object.
    static std::optional<QVariantMap> readReplyObject(const platform::HttpRequest &request,
                                                      const QString &operation);

    // Line feeds, carriage returns and backspaces removed, form feeds and tabs written as
    // the two-character JSON escapes "\f" and "\t".
    static QString cleanControlCharacters(const QString &text);
};

#pragma once

// The password screens' calls to the SOAP user service "UserInterface.asmx": building a
// tagged call and telling the user what a reply says.

#include "app/requests/SoapCall.h"
#include "platform/net/HttpRequest.h"

#include <QVariantMap>

#include <functional>
#include <optional>

class PasswordServiceCall {
public:
    PasswordServiceCall() = delete;

    static const QString kServiceFile;  // "UserInterface.asmx"
    // These screens' own spelling, without the blank the other SOAP calls write.
    static const QByteArray kContentType;  // "text/xml;charset=utf-8"

    // The call to `url` with kContentType, tagged with `tag` (also user information "name")
    // and owned by `owner`, which cancels it when it goes.
    static platform::HttpRequestPtr make(const QString &url, const QString &operation, const SoapFields &fields,
                                         const QString &tag, QObject *owner);

    // Sends the call; `finished` hears the reply while `screen` lives, a transport failure
    // is told at once. Synchronous calls return after the reply.
    static void send(const platform::HttpRequestPtr &request, QObject *screen,
                     std::function<void(platform::HttpRequest &)> finished, bool synchronous = false);

    // The reply's JSON object; nullopt when there is no usable one (a transport failure, no
    // reply, no result element, text that is not a JSON object, or an empty object).
    static std::optional<QVariantMap> replyDictionary(const platform::HttpRequest &request, const QString &operation);
    static bool isSuccess(const QVariantMap &reply);

    // Tells the outcome of a code request.
    static void showCodeReply(const std::optional<QVariantMap> &reply);
    // Tells the outcome of a reset or change: the service's "msg" as success or error.
    // True when the service accepted it.
    static bool showResultReply(const std::optional<QVariantMap> &reply);
    // A transport failure of any of these calls.
    static void showTransportFailure();
};

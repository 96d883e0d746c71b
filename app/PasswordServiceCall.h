#pragma once

// The password screens' calls to the SOAP user service "UserInterface.asmx": building a
// tagged call and telling the user what a reply says.

#include "core/requests/SoapCall.h"
#include "core/requests/SoapResultReply.h"
#include "platform/net/HttpRequest.h"

#include <functional>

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

    // What the reply says; nothing usable (an empty object) after a transport failure.
    static SoapResultReply readReply(const platform::HttpRequest &request, const QString &operation);

    // Tells the outcome of a code request.
    static void showCodeReply(const SoapResultReply &reply);
    // Tells the outcome of a reset or change: the service's "msg" as success or error.
    // True when the service accepted it.
    static bool showResultReply(const SoapResultReply &reply);
    // A transport failure of any of these calls.
    static void showTransportFailure();
};

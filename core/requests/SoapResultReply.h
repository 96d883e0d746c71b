#pragma once

// The answer most SOAP operations give: a JSON object with "result" ("success" or a
// refusal) and "msg" (the service's text for the person, or the data asked for). Read
// for the older login and its version check, the password screens, the album and notice
// sharing and the comment publisher.
//
//   const SoapResultReply reply = SoapResultReply::read(request.responseData(), "userEditPwd");
//   if (reply.object.isEmpty()) ... no usable reply ... else if (reply.success) ... reply.msg ...

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

struct SoapResultReply {
    bool answered = false;  // the result element holds a JSON object
    QVariantMap object;     // that object (empty when not answered)
    bool success = false;   // "result" is "success"
    QString msg;            // "msg" as text (empty when it is a list or an object)
    QVariantList msgList;   // "msg" when it is a list
    QVariantMap msgObject;  // "msg" when it is an object

    bool operator==(const SoapResultReply &) const = default;
    static SoapResultReply read(const QByteArray &body, const QString &operation);
};

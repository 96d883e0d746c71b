#pragma once

// What the login ("/publicV4/loginV4") answers: its code and message, and the "result"
// object when there is one (code 200 is a success, 215 an account of the other server
// pair), with the password's rating ("securityLevel", 0 when missing) and the account's
// roles ("roles", empty when not a list), each role as the reply gives it.
//
//   const LoginReply reply = LoginReply::read(request.responseData());
//   if (reply.envelope.parsed && reply.hasResult && reply.envelope.code == 200) ... reply.roles ...

#include "core/requests/JsonReplyEnvelope.h"

#include <QByteArray>
#include <QVariantList>

struct LoginReply {
    JsonReplyEnvelope envelope;
    bool hasResult = false;  // "result" is an object
    qint64 securityLevel = 0;
    QVariantList roles;

    bool operator==(const LoginReply &) const = default;
    static LoginReply read(const QByteArray &body);
};

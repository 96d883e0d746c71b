#pragma once

// What the password check at registration ("optId" 10100127) answers: accepted with code
// 200, the server's rating of the password ("securityLevel", 0 when missing) and its
// description ("desc").
//
//   const PasswordStrengthReply reply = PasswordStrengthReply::read(request.responseData());
//   if (reply.accepted && reply.securityLevel == 3) ...

#include "core/requests/JsonReplyEnvelope.h"

#include <QByteArray>
#include <QString>

struct PasswordStrengthReply {
    JsonReplyEnvelope envelope;
    bool accepted = false;
    qint64 securityLevel = 0;
    QString desc;

    bool operator==(const PasswordStrengthReply &) const = default;
    static PasswordStrengthReply read(const QByteArray &body);
};

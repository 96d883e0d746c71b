#pragma once

// The reply thread's two SOAP replies read from their bytes, so any body can be read
// without a network: the post with its replies ({"result": "success", "msg": [post]}),
// and the answer to a write ({"result", "msg": the text to show}).

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

struct ReplyThreadReply {
    enum class Kind {
        Unreadable,  // no body, not XML, no result element, not a JSON object, or an empty one
        Refused,     // "result" other than "success"; `message` is its "msg"
        Succeeded,   // "success"
    };
    Kind kind = Kind::Unreadable;
    QString message;
    // A load only: the first element of "msg" when it is a dictionary, and its "topic"
    // replies that are dictionaries, in reply order.
    QVariantMap post;
    QVariantList replies;

    static ReplyThreadReply readLoad(const QByteArray &body, const QString &operation);
    static ReplyThreadReply readWrite(const QByteArray &body, const QString &operation);
};

#pragma once

// The readers of the two camera replies, apart from their requests so that they can be
// checked on any bytes (and need nothing of the app's screens).

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// What a camera list reply body says.
struct OpenClassListReply {
    bool parsed = false;    // the body was a JSON object
    qint64 code = 0;
    QString msg;
    bool accepted = false;  // code 200: the finish callback
    // The cameras of an accepted reply whose "result" is an array, in reply order.
    QVariantList cameras;

    static OpenClassListReply read(const QByteArray &body);
};

// What a stream address reply says.
struct OpenClassUrlReply {
    enum class Kind {
        Unreadable,   // no JSON object, or one without keys: "网络错误"
        Refused,      // "code" other than 200: its "msg"
        NoAddress,    // no "videoUrl" in the first element of "result"
        Address,
    };
    Kind kind = Kind::Unreadable;
    QVariantMap json;
    QString msg;
    QString videoUrl;

    static OpenClassUrlReply read(const QByteArray &body);
    static OpenClassUrlReply fromJson(const QVariantMap &json);
};

#pragma once

#include <QByteArray>
#include <QString>

// What the notice server answers to a published notice: {"code": 200, "msg": ...,
// "result": {"infoId": ...}}. Only a JSON object with code 200 is accepted; "result" may
// be missing (the notice went out, its id is not known).
struct NoticePublishReply {
    bool isObject = false; // the body was a JSON object at all
    bool accepted = false;
    qint64 code = 0;
    QString msg;
    QString infoId;

    static NoticePublishReply read(const QByteArray &body);
};

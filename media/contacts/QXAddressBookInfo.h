#pragma once

// One contact of the class address book, read from one JSON object of the contacts reply.

#include <QString>
#include <QVariant>

struct QXAddressBookInfo {
    bool isSelected = false;
    QString name;
    qint64 sex = 0;
    QString phone;
    QString headUrl;
    QString userId;
    QString miaoshu;
    QString sUserId;

    // A missing or mistyped value becomes an empty text or 0.
    static QXAddressBookInfo initWithJson(const QVariant &json);
};

#pragma once

// One day of class notices: its label and its notices, in the reply's order (newest first)
// until the notices screen turns them round.

#include "notices/QXNewsInfo.h"

#include <QList>
#include <QString>
#include <QVariant>

class QXEveryDayRecord {
public:
    // The notices page's form: "dateOfFormat" and "infoDetails".
    static QXEveryDayRecord initWithJsonV1(const QVariant &json);
    // The same with the keys "DateOfFormat" and "InfoDetails".
    static QXEveryDayRecord initWithJson(const QVariant &json);
    // An empty day labelled "刚刚".
    static QXEveryDayRecord initWithJsonInfoDetailsArray();

    QList<QXNewsInfo> InfoDetails;
    QString DateOfFormat;

private:
    static QXEveryDayRecord fromKeys(const QVariant &json, const QString &detailsKey, const QString &dateKey);
};

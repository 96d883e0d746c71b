#pragma once

#include <QDateTime>
#include <QString>

// One calendar event, the component's event type. Nothing in the app creates one yet.
struct QNEventModel {
    QString eventId;
    qint64 type = 0;
    QString title;
    QString content;
    QDateTime beginDate;
    QDateTime endDate;
};

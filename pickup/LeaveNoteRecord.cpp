/*
 * Turns loosely typed reply data into the texts that leave notes are shown and sent with. The
 * record readers take a value by key, accept it only as text and strip the fraction from times,
 * while the reply reader checks the JSON envelope before taking anything from it. Nothing here
 * keeps state between calls, so the functions can be used in any order.
 */
#include "pickup/LeaveNoteRecord.h"

#include "core/foundation/HXJModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

const QString LeaveNoteRecord::kPkid = QStringLiteral("pkid");
const QString LeaveNoteRecord::kStartTime = QStringLiteral("startTime");
const QString LeaveNoteRecord::kEndTime = QStringLiteral("endTime");
const QString LeaveNoteRecord::kLeaveContent = QStringLiteral("leaveContent");
const QString LeaveNoteRecord::kChangedNotification = QStringLiteral("Notification_For_deleteLeavingNote");

QString LeaveNoteRecord::withoutFraction(const QString &time)
{
    // At least one digit must follow the dot, so a text ending in a bare dot stays whole. The
    // pattern is static and is built once.
    static const QRegularExpression fraction(QStringLiteral("\\.\\d+$"));
    QString result = time;
    result.remove(fraction);
    return result;
}

// The day is not checked: an empty one would give " 00:00:00", which no longer counts as empty, so
// pass a real day.
QString LeaveNoteRecord::dayStart(const QString &day)
{
    return day + QStringLiteral(" 00:00:00");
}

QString LeaveNoteRecord::dayEnd(const QString &day)
{
    return day + QStringLiteral(" 23:59:59");
}

QString LeaveNoteRecord::text(const QVariantMap &record, const QString &key)
{
    // A missing key gives an invalid variant, which fails the type test just as a number does.
    const QVariant value = record.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString(QLatin1String(""));
}

QString LeaveNoteRecord::startTime(const QVariantMap &record)
{
    return withoutFraction(text(record, kStartTime));
}

QString LeaveNoteRecord::endTime(const QVariantMap &record)
{
    return withoutFraction(text(record, kEndTime));
}

QString LeaveNoteRecord::leaveContent(const QVariantMap &record)
{
    return text(record, kLeaveContent);
}

QString LeaveNoteRecord::rangeText(const QString &start, const QString &end)
{
    return start + QStringLiteral("--") + end;
}

QString LeaveNoteRecord::idText(const QVariant &pkid)
{
    // Booleans, maps and lists are picked out before the general conversion; a list of 1 and 2,
    // for example, becomes "[1,2]".
    switch (pkid.typeId()) {
    case QMetaType::Bool:
        return pkid.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
        return QString::fromUtf8(QJsonDocument::fromVariant(pkid).toJson(QJsonDocument::Compact));
    default:
        return HXJModel::toStringWithJsonValue(pkid);
    }
}

LeaveNotesReply LeaveNotesReply::read(const QByteArray &body)
{
    LeaveNotesReply reply;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An empty body, broken JSON or a top-level array all leave here with isObject false, so
    // accepted() is false too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return reply;
    const QVariantMap object = document.object().toVariantMap();
    reply.isObject = true;
    reply.code = HXJModel::toIntegerWithJsonValue(object.value(QStringLiteral("code")));
    reply.message = HXJModel::toStringWithJsonValue(object.value(QStringLiteral("msg")));
    reply.result = HXJModel::toArrayWithJsonValue(object.value(QStringLiteral("result")));
    return reply;
}

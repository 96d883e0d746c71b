// The calendar's cache files: whatever a file holds, an append either reports success and
// the file then reads as its old array (or a new one, when it held none) with the item
// after it, or reports failure and leaves the file byte for byte as it was. An array read
// from a file is written back as the same array.
//
// Input: one byte choosing the item, eight bytes of its value, the file's bytes.

#include "fuzz/FuzzTarget.h"
#include "fuzz/PlistValues.h"

#include "widgets/QNPlistFileManager.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

QVariant calendarCacheFuzzItem(quint8 kind, qint64 number)
{
    // Seconds across the years a QDateTime holds, most of them outside 1-9999.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(number % (qint64(400000) * 366 * 86400), Qt::UTC);
    const QString text = QString::number(number, 16);
    switch (kind % 3) {
    case 0: return when;
    case 1: return text;
    default: return QVariantMap{{QStringLiteral("title"), text}, {QStringLiteral("when"), when}};
    }
}

QByteArray calendarCacheFuzzFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

BW_FUZZ_TARGET(calendar_cache)
{
    fuzzsupport::ensureApplication();
    if (size < 9)
        return 0;
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Calendar/events.plist"));
    qint64 number = 0;
    std::memcpy(&number, data + 1, sizeof number);
    const QVariant item = calendarCacheFuzzItem(data[0], number);
    const QByteArray stored = fuzzsupport::bytes(data + 9, size - 9);
    {
        QFile::remove(path);
        BW_FUZZ_CHECK(QNPlistFileManager::writeArrDataToPlistFileAtPath({}, path));
        QFile file(path);
        BW_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        BW_FUZZ_CHECK(file.write(stored) == stored.size());
    }
    const std::optional<QVariantList> before = QNPlistFileManager::readArrDataFromPlistFileAtPath(path);
    if (QNPlistFileManager::appendDataToPlistFileAtPath(item, path)) {
        const std::optional<QVariantList> after = QNPlistFileManager::readArrDataFromPlistFileAtPath(path);
        BW_FUZZ_CHECK(after.has_value());
        BW_FUZZ_CHECK(fuzzsupport::samePlistValue(*after, before.value_or(QVariantList()) + QVariantList{item}));
    } else {
        BW_FUZZ_CHECK(calendarCacheFuzzFileBytes(path) == stored);
    }
    if (before && QNPlistFileManager::writeArrDataToPlistFileAtPath(*before, path)) {
        const std::optional<QVariantList> back = QNPlistFileManager::readArrDataFromPlistFileAtPath(path);
        BW_FUZZ_CHECK(back.has_value() && fuzzsupport::samePlistValue(*back, *before));
    }
    return 0;
}

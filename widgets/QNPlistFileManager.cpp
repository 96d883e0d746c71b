/*
 * Reads and writes whole property lists, and edits arrays by reading the list, changing the copy
 * in memory and writing it all back. The reads share one check of file, parse and type; the writes
 * share one path that prepares the folder first. No lock is held between an edit's read and its
 * write, so edits of one path must run one after another.
 */
#include "widgets/QNPlistFileManager.h"

#include "platform/foundation/Plist.h"

namespace {

// The stored type must match exactly: a dictionary file read as an array gives no value, not an
// empty list.
std::optional<QVariant> readOfType(const QString &path, QMetaType::Type type)
{
    if (!QNBasicFileManager::isExistFileAtPath(path))
        return std::nullopt;
    bool ok = false;
    const QVariant value = platform::Plist::read(path, &ok);
    if (!ok || value.typeId() != type)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QVariantList> QNPlistFileManager::readArrDataFromPlistFileAtPath(const QString &path)
{
    const auto value = readOfType(path, QMetaType::QVariantList);
    return value ? std::optional(value->toList()) : std::nullopt;
}

std::optional<QVariantMap> QNPlistFileManager::readDicDataFromPlistFileAtPath(const QString &path)
{
    const auto value = readOfType(path, QMetaType::QVariantMap);
    return value ? std::optional(value->toMap()) : std::nullopt;
}

bool QNPlistFileManager::writeValue(const QVariant &value, const QString &path)
{
    if (path.isEmpty() || !prepareFolderFor(path))
        return false;
    return platform::Plist::write(path, value);
}

bool QNPlistFileManager::writeArrDataToPlistFileAtPath(const QVariantList &data, const QString &path)
{
    return writeValue(data, path);
}

bool QNPlistFileManager::writeDicDataToPlistFileAtPath(const QVariantMap &data, const QString &path)
{
    return writeValue(data, path);
}

// A file that is absent, unreadable or not an array counts as an empty list, so the write replaces
// it with an array holding just the item.
bool QNPlistFileManager::appendDataToPlistFileAtPath(const QVariant &item, const QString &path)
{
    if (!item.isValid())
        return false;
    QVariantList array = readArrDataFromPlistFileAtPath(path).value_or(QVariantList{});
    array.append(item);
    return writeArrDataToPlistFileAtPath(array, path);
}

// Unlike an append, this needs an existing array. With no match the same list is written back, and
// the result is that of the write.
bool QNPlistFileManager::removeDataFromPlistFileAtPath(const QVariant &item, const QString &path)
{
    auto array = readArrDataFromPlistFileAtPath(path);
    if (!item.isValid() || !array)
        return false;
    array->removeAll(item);
    return writeArrDataToPlistFileAtPath(*array, path);
}

bool QNPlistFileManager::removeDataAtIndexFromPlistFileAtPath(qsizetype index, const QString &path)
{
    auto array = readArrDataFromPlistFileAtPath(path);
    // With three elements, indexes 0 to 2 pass; removeAt() must not be given any other.
    if (!array || index < 0 || index >= array->size())
        return false;
    array->removeAt(index);
    return writeArrDataToPlistFileAtPath(*array, path);
}

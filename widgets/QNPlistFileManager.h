#pragma once

#include "widgets/QNBasicFileManager.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// Property-list arrays and dictionaries in files (Apple's XML form, written atomically).
class QNPlistFileManager : public QNBasicFileManager {
public:
    // Empty when there is no file or it holds no array (or dictionary).
    static std::optional<QVariantList> readArrDataFromPlistFileAtPath(const QString &path);
    static std::optional<QVariantMap> readDicDataFromPlistFileAtPath(const QString &path);

    // Create the file's folder when needed, then replace the file atomically.
    static bool writeArrDataToPlistFileAtPath(const QVariantList &data, const QString &path);
    static bool writeDicDataToPlistFileAtPath(const QVariantMap &data, const QString &path);

    static bool appendDataToPlistFileAtPath(const QVariant &item, const QString &path);
    // Removes every element equal to `item`.
    static bool removeDataFromPlistFileAtPath(const QVariant &item, const QString &path);
    static bool removeDataAtIndexFromPlistFileAtPath(qsizetype index, const QString &path);

private:
    static bool writeValue(const QVariant &value, const QString &path);
};

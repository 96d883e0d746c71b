/*
 * Writes property-list code tables into a temporary directory and builds an EmojiCodeTables whose
 * lookup sees only that directory, so a table the test did not write resolves to a null path.
 */
#pragma once

#include "widgets/EmojiCodeTables.h"

#include "platform/foundation/Plist.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

// A folder of code tables written for one test, so each test states the tables it needs.
class EmojiTableFolder {
public:
    void write(const QString &tableName, const QVariantMap &table)
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(platform::Plist::write(pathOf(tableName), table));
    }

    void writeRaw(const QString &tableName, const QByteArray &bytes)
    {
        QFile file(pathOf(tableName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The lookup captures this folder by pointer, so the folder must outlive the tables it
    // returns.
    EmojiCodeTables tables() const
    {
        return EmojiCodeTables([this](const QString &name) {
            const QString path = pathOf(name);
            return QFile::exists(path) ? path : QString();
        });
    }

private:
    QString pathOf(const QString &tableName) const { return m_dir.filePath(tableName + QStringLiteral(".plist")); }

    QTemporaryDir m_dir;
};

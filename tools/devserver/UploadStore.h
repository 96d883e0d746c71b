#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <mutex>
#include <optional>

namespace devserver {

struct StoredFile {
    QString id;
    QString fileName;      // "<id>.<ext>" in the store's folder
    QString thumbnailName; // "<id>_thumb.jpg" for pictures given a thumbnail size, else empty
    QString contentType;
    QString userId;
};

// Files sent to the upload handlers, kept in a private temporary folder for the run.
class UploadStore {
public:
    UploadStore();

    bool isValid() const { return m_dir.isValid(); }
    // Stores `data` under a new id; for a picture with a positive thumbnail size it also
    // writes a thumbnail cropped to that size. Nothing when the file cannot be written.
    std::optional<StoredFile> store(const QByteArray &data, const QString &originalName,
                                    const QString &contentType, const QString &userId,
                                    int thumbWidth = 0, int thumbHeight = 0);
    std::optional<StoredFile> byId(const QString &id) const;
    // The file behind a served name ("<id>.<ext>" or "<id>_thumb.jpg").
    std::optional<QByteArray> read(const QString &servedName, QString *contentType) const;

private:
    static QString extensionFor(const QString &originalName, const QString &contentType);

    QTemporaryDir m_dir;
    mutable std::mutex m_mutex;
    QHash<QString, StoredFile> m_byName;
};

} // namespace devserver

#pragma once

// The one way a stored file is written: it is replaced whole or not at all, and the writer
// hears which. The bytes go to a new file beside the target, unbuffered so that every write
// answers for itself, are synced to the disk, and only then take the target's name; a write
// that falls short (a full disk, a file size limit) cancels, and the old file stays as it was.
//
// QSaveFile alone is not enough: on Qt 6.4 its commit() answers true when the flush of its
// buffer fails on a full disk, and puts an empty or cut file in place of a good one.
//
//   if (!AtomicFile::write(path, bytes)) ... the old file is untouched ...
//
//   AtomicFile file(path);               // for a writer that writes as it goes
//   if (!file.open() || !encode(file.device()) || !file.commit()) ... nothing replaced ...

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace platform {

class AtomicFile {
public:
    explicit AtomicFile(const QString &path);
    // A file not committed is dropped.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Writes `bytes` as the whole content of `path`; false leaves the old file (or none) and
    // says why in `error` when given.
    static bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

    bool open();
    // Where a writer that writes as it goes puts its bytes; every write through it counts.
    QIODevice &device() { return m_file; }
    // Puts the new file in place of the old when every byte written reached the disk;
    // otherwise drops it, leaves the old one and answers false.
    bool commit();
    void cancel();
    QString errorString() const;

private:
    // Marks a write the disk took only in part: a short write sets no error of its own.
    class CheckedSaveFile : public QSaveFile {
    public:
        using QSaveFile::QSaveFile;
        bool fellShort() const { return m_fellShort; }

    protected:
        qint64 writeData(const char *data, qint64 length) override;

    private:
        bool m_fellShort = false;
    };

    CheckedSaveFile m_file;
    bool m_open = false;
    QString m_failure;
};

} // namespace platform

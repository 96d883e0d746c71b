#include "platform/foundation/AtomicFile.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace platform {

qint64 AtomicFile::CheckedSaveFile::writeData(const char *data, qint64 length)
{
    const qint64 written = QSaveFile::writeData(data, length);
    if (written != length)
        m_fellShort = true;
    return written;
}

AtomicFile::AtomicFile(const QString &path) : m_file(path)
{
}

AtomicFile::~AtomicFile()
{
    cancel();
}

bool AtomicFile::write(const QString &path, const QByteArray &bytes, QString *error)
{
    AtomicFile file(path);
    if (file.open() && file.device().write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    file.cancel();
    return false;
}

bool AtomicFile::open()
{
    // Unbuffered: each write reaches the file at once and tells whether the disk took it.
    m_open = m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!m_open)
        m_failure = m_file.errorString();
    return m_open;
}

bool AtomicFile::commit()
{
    if (!m_open)
        return false;
    m_open = false;
    if (m_file.fellShort() || m_file.error() != QFileDevice::NoError || !m_file.flush()) {
        m_failure = m_file.fellShort() && m_file.error() == QFileDevice::NoError ? QStringLiteral("Short write")
                                                                                : m_file.errorString();
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    // A file system that reports a lost write only when asked to sync (NFS, a quota) is heard
    // here; one that cannot sync at all is no failure.
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
        m_failure = QString::fromLocal8Bit(std::strerror(errno));
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    if (!m_file.commit()) {
        m_failure = m_file.errorString();
        return false;
    }
    return true;
}

void AtomicFile::cancel()
{
    if (!m_open)
        return;
    m_open = false;
    m_file.cancelWriting();
    m_file.commit();
}

QString AtomicFile::errorString() const
{
    return m_failure.isEmpty() ? m_file.errorString() : m_failure;
}

} // namespace platform

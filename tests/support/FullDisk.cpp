/*
 * Swaps in a signal action and file size limit while saving the old ones for the destructor, and
 * snapshots folders for comparison.
 */
#include "support/FullDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace testsupport {

FullDisk::FullDisk(qint64 roomPerFile)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    EXPECT_EQ(::sigaction(SIGXFSZ, &ignore, &m_signal), 0);
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_limit), 0);
    // Only the soft limit drops; the hard one stays, so an unprivileged process can raise it
    // again.
    struct rlimit full = m_limit;
    full.rlim_cur = rlim_t(roomPerFile);
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
}

QMap<QString, QByteArray> FullDisk::filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // An unreadable file is listed as "?", distinct from an empty one.
        files.insert(QDir(folder).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return files;
}

// The limit goes back first, while SIGXFSZ is still ignored.
FullDisk::~FullDisk()
{
    ::setrlimit(RLIMIT_FSIZE, &m_limit);
    ::sigaction(SIGXFSZ, &m_signal, nullptr);
}

} // namespace testsupport

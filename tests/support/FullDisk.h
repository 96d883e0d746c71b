#pragma once

// A disk that fills, for as long as the object lives: every write that would take a file
// past `roomPerFile` bytes fails as it does on a full disk (the part below the limit is
// written, the rest refused). It is the process's file size limit with SIGXFSZ ignored, so
// a write answers EFBIG instead of ending the process; no root is needed. Both are the
// whole process's, so they are put back as the object goes, before the test's next step.
//
//   {
//       testsupport::FullDisk full(0);
//       EXPECT_FALSE(writer());          // nothing fits
//   }
//   ... the test's own files are written as usual again ...

#include <QByteArray>
#include <QMap>
#include <QString>

#include <csignal>

#include <sys/resource.h>

namespace testsupport {

class FullDisk {
public:
    explicit FullDisk(qint64 roomPerFile);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // Every file under `folder` (hidden ones too: a writer's leftovers) with its bytes, by
    // path relative to it: what a failed write must leave as it found.
    static QMap<QString, QByteArray> filesUnder(const QString &folder);

private:
    struct rlimit m_limit {};
    struct sigaction m_signal {};
};

} // namespace testsupport

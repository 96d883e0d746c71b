#include "support/LeakProbe.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace testsupport {

LeakProbeRun runLeakProbe(const QString &test, bool fullUnwind, const QString &asanOptions)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       QStringLiteral("detect_leaks=1") + (asanOptions.isEmpty() ? QString() : QLatin1Char(':') + asanOptions));
    // The suite's own leak options (tests/CMakeLists.txt sets some per suite), then the
    // suppressions and the unwinding asked for.
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("%1:suppressions=%2/scripts/lsan-suppressions.txt:fast_unwind_on_malloc=%3:print_suppressions=1")
                           .arg(qEnvironmentVariable("LSAN_OPTIONS"), qEnvironmentVariable("BRIGHTWICK_SOURCE_DIR"))
                           .arg(fullUnwind ? 0 : 1));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    LeakProbeRun run;
    run.finished = probe.waitForFinished(240000);
    run.exitCode = probe.exitCode();
    run.report = QString::fromUtf8(probe.readAllStandardError());
    return run;
}

} // namespace testsupport

// gtest main for every test executable: a QApplication on the offscreen platform,
// a private runtime folder and sandbox home per run, and a loud failure when no
// Chinese font or no colour emoji font is installed (every Chinese glyph, and most emoji,
// would render as a box), or, in the
// sanitized build, when the web engine ran with whole stacks (support/LeakProbe.h).
#include "support/LeakProbe.h"
#include "support/TestSupport.h"

#include "platform/foundation/NetBackend.h"
#include "platform/foundation/ProxyEnvironment.h"
#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// CTest runs some suites in shards (tests/CMakeLists.txt) through gtest's shard variables. Once
// gtest has picked this shard's tests they are forgotten, so that a test's child run of one of
// this program's own tests (testsupport::runOwnTest, the leak probe) runs the test it names and
// not a share of it.
class ShardOfThisRunOnly : public ::testing::Environment {
public:
    void SetUp() override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};

} // namespace

int main(int argc, char **argv)
{
    testsupport::failAtExitIfTheEngineRunsWithWholeStacks();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/bw-runtime-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    // The tests' servers are on loopback, which the app keeps out of any proxy of the
    // machine's environment, as its own main does.
    platform::ProxyEnvironment::keepLoopbackDirect();
    // No sound server runs here. GStreamer's automatic audio sink tries each sink in turn, JACK's
    // among them (and OpenAL's, which tries JACK again); libjack's own client thread, started
    // for a server that is not there, has crashed under AddressSanitizer. The tests' audio goes
    // to whatever other sink opens, as it does on a machine without JACK.
    const QByteArray ranks = qgetenv("GST_PLUGIN_FEATURE_RANK");
    qputenv("GST_PLUGIN_FEATURE_RANK",
            (ranks.isEmpty() ? QByteArray() : ranks + ',') + "jackaudiosink:NONE,jackaudiosrc:NONE");
    if (qEnvironmentVariableIsEmpty("ALSOFT_DRIVERS"))
        qputenv("ALSOFT_DRIVERS", "-jack");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bw-home-XXXXXX"));
    qputenv("BRIGHTWICK_HOME", home.path().toUtf8());
    platform::Sandbox::setHome(home.path());
    // As the app's main does: the tests' files are made for their owner alone, too.
    platform::Sandbox::ensureLayout();
    // A reply a test holds back while the app works must not time out because the run is slow:
    // the sanitized build and a busy machine's factor stretch the app's time-outs as they do the
    // tests' own deadlines.
    platform::NetBackend::setTimeoutFactor(testsupport::timeFactor());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brightwick-tests"));

    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty()) {
        std::fprintf(stderr, "No Simplified Chinese font is installed (install fonts-wqy-microhei).\n");
        return 2;
    }
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji"))) {
        std::fprintf(stderr, "No colour emoji font is installed (install fonts-noto-color-emoji).\n");
        return 2;
    }

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ShardOfThisRunOnly);
    return RUN_ALL_TESTS();
}

#include "support/TestSupport.h"

#include "platform/foundation/Sandbox.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QPixmap>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>

#include <malloc.h>
#include <unistd.h>

namespace testsupport {

static void turnEventLoop()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
}

std::chrono::milliseconds mustComeDeadline(std::chrono::milliseconds usual)
{
    constexpr std::chrono::milliseconds floor(120000), ceiling(600000);
    return std::min(scaled(std::max(floor, usual * 12)), ceiling);
}

namespace {

// Servers of a test may be made on threads of their own.
struct Witnesses {
    std::mutex lock;
    std::vector<const WaitWitness *> all;
};
Witnesses &witnesses()
{
    static Witnesses witnesses;
    return witnesses;
}

// The source of the wait at `where`: its line and the ones it runs on to, up to the end of the
// statement (a few lines at most). Empty when the source is not where the build saw it.
QString waitSource(const std::source_location &where)
{
    QString path = QString::fromUtf8(where.file_name());
    if (QFileInfo(path).isRelative()) {
        while (path.startsWith(QLatin1String("../")))
            path = path.mid(3);
        path = QStringLiteral(BW_TEST_SOURCE_DIR) + QLatin1Char('/') + path;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QStringList statement;
    for (int i = int(where.line()) - 1; i >= 0 && i < lines.size() && statement.size() < 4; ++i) {
        statement << lines.at(i).trimmed();
        // A statement ends with its semicolon, an if's condition with its brace; a lambda's
        // brace opens its body, which is shown as far as it goes.
        if (statement.last().endsWith(QLatin1Char(';')) || statement.last().endsWith(QLatin1String(") {")))
            break;
    }
    return statement.join(QLatin1Char(' '));
}

bool waitUntil(const std::function<bool()> &condition, const std::function<QString()> &seen,
               std::chrono::milliseconds usual, const std::source_location &where)
{
    QDeadlineTimer late(scaled(usual));
    const std::chrono::milliseconds deadline = mustComeDeadline(usual);
    QDeadlineTimer over(deadline);
    bool said = false;
    while (!condition()) {
        if (over.hasExpired()) {
            QString message = QStringLiteral("waited %1 s for what must come, in vain: %2")
                                  .arg(deadline.count() / 1000)
                                  .arg(waitSource(where));
            if (seen)
                message += QStringLiteral("\n  saw last: ") + seen();
            const std::lock_guard guard(witnesses().lock);
            for (const WaitWitness *witness : witnesses().all)
                message += QStringLiteral("\n  %1: %2").arg(witness->name(), witness->describe());
            ADD_FAILURE_AT(where.file_name(), int(where.line())) << message.toStdString();
            return false;
        }
        if (!said && late.hasExpired()) {
            said = true;
            fprintf(stderr, "%s:%u: still waiting after %lld ms\n", where.file_name(), unsigned(where.line()),
                    qint64(scaled(usual).count()));
        }
        turnEventLoop();
    }
    return true;
}

} // namespace

WaitWitness::WaitWitness(QString name, std::function<QString()> describe)
    : m_name(std::move(name)), m_describe(std::move(describe))
{
    const std::lock_guard guard(witnesses().lock);
    witnesses().all.push_back(this);
}

WaitWitness::~WaitWitness()
{
    const std::lock_guard guard(witnesses().lock);
    std::erase(witnesses().all, this);
}

bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds usual, std::source_location where)
{
    return waitUntil(condition, {}, usual, where);
}

bool waitFor(const std::function<bool()> &condition, const std::function<QString()> &seen,
             std::chrono::milliseconds usual, std::source_location where)
{
    return waitUntil(condition, seen, usual, where);
}

bool waitWithin(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(scaled(timeout));
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        turnEventLoop();
    }
    return true;
}

void spin(std::chrono::milliseconds duration)
{
    QElapsedTimer timer;
    timer.start();
    // The loop turns once more after the time is over, so that whatever fell due within it (a
    // timer, a queued call) has run however long the process was kept off the processor.
    for (;;) {
        const bool over = timer.elapsed() >= duration.count();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (over)
            return;
        QThread::msleep(1);
    }
}

qint64 firstFailingSample(std::chrono::steady_clock::time_point since, qint64 until,
                          const std::function<bool(qint64 at)> &holds)
{
    const auto elapsed = [since] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
    };
    for (qint64 at = 100; at <= until; at += 100) {
        spin(std::chrono::milliseconds(std::max<qint64>(0, at - elapsed())));
        const qint64 now = elapsed();
        if (now > until)
            break;
        if (!holds(now))
            return now;
    }
    return -1;
}

qint64 firstFailingSample(const QElapsedTimer &since, qint64 until, const std::function<bool(qint64 at)> &holds)
{
    return firstFailingSample(std::chrono::steady_clock::now() - std::chrono::milliseconds(since.elapsed()), until, holds);
}

namespace {

// While costs are weighed, what a measure frees stays with the allocator for the next turn
// (glibc's; the sanitizers' own allocators ignore this). Otherwise a large block goes back to
// the kernel when freed and the next turn's takes fresh pages again, each one a fault whose
// kernel time counts as the thread's: an allowance that a loaded machine's memory can make
// several times dearer, and that a smaller twin can escape when its blocks fit what the heap
// has free (a paste of twice the text measured 3.5 times its half so).
class AllocatorKeepsFreedMemory {
public:
    AllocatorKeepsFreedMemory()
    {
        mallopt(M_MMAP_THRESHOLD, kKept);
        mallopt(M_TRIM_THRESHOLD, kKept);
    }
    ~AllocatorKeepsFreedMemory()
    {
        // glibc's starting values.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    }
    AllocatorKeepsFreedMemory(const AllocatorKeepsFreedMemory &) = delete;
    AllocatorKeepsFreedMemory &operator=(const AllocatorKeepsFreedMemory &) = delete;

private:
    static constexpr int kKept = 512 * 1024 * 1024;
};

} // namespace

std::vector<double> leastOfTurns(const std::vector<std::function<double()>> &measures, int turns)
{
    const AllocatorKeepsFreedMemory keeps;
    std::vector<double> least(measures.size(), std::numeric_limits<double>::infinity());
    for (int turn = 0; turn < turns; ++turn) {
        for (size_t i = 0; i < measures.size(); ++i)
            least[i] = std::min(least[i], measures[i]());
    }
    return least;
}

std::function<double()> growthShorterSide(std::function<double()> measure)
{
    return [measure = std::move(measure)] {
        double sum = 0;
        for (int i = 0; i < kGrowthFactor; ++i)
            sum += measure();
        return sum;
    };
}

qreal threadCpuMs()
{
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return qreal(used.tv_sec) * 1000 + qreal(used.tv_nsec) / 1e6;
}

void typeText(QWidget *widget, const QString &text)
{
    if (!widget)
        return;
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
}

namespace {

QWidget *keyTarget()
{
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

} // namespace

void pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (QWidget *target = keyTarget())
        QTest::keyClick(target, Qt::Key(key), modifiers);
}

void pressKeys(const QString &keys)
{
    for (const QChar key : keys) {
        if (QWidget *target = keyTarget())
            QTest::keyClicks(target, QString(key));
    }
}

QString screenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("BRIGHTWICK_SCREENSHOTS");
    if (dir.isEmpty() || !widget)
        return {};
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    return widget->grab().save(path) ? path : QString();
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // "size resident shared ...", in pages.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

QString fixturePath(const QString &relative)
{
    QString root = qEnvironmentVariable("BRIGHTWICK_SOURCE_DIR");
    if (root.isEmpty())
        root = QStringLiteral(BW_TEST_SOURCE_DIR);
    return root + QStringLiteral("/tests/fixtures/") + relative;
}

QByteArray imageBytes(const QColor &colour, const QSize &size, const char *format, int quality)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QByteArray soapReplyBody(const QByteArray &operation, const QByteArray &resultText)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
           "<soap:Body><" + operation + "Response xmlns=\"http://tempuri.org/\"><" + operation + "Result>"
        + resultText + "</" + operation + "Result></" + operation + "Response></soap:Body></soap:Envelope>";
}

void SandboxTest::SetUp()
{
    m_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/bw-test-home-XXXXXX"));
    ASSERT_TRUE(m_home->isValid());
    platform::Sandbox::setHome(m_home->path());
    platform::Sandbox::ensureLayout();
}

void SandboxTest::TearDown()
{
    m_home.reset();
}

} // namespace testsupport

namespace testsupport {

QByteArray jpegWithExifOrientation(const QImage &image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    // APP1 "Exif": a big-endian TIFF header and one IFD entry, Orientation (0x0112), SHORT.
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" "0001" "011200030000000100000000" "00000000");
    tiff[18] = char(orientation >> 8);
    tiff[19] = char(orientation & 0xff);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray app1 = QByteArray::fromHex("ffe1");
    app1.append(char(length >> 8)).append(char(length & 0xff)).append(payload);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

ChildTestRun runOwnTest(const QString &filter, const QProcessEnvironment &environment, std::chrono::milliseconds timeout)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + filter});
    // A suite's entries end at 900 s (tests/CMakeLists.txt): the child ends a minute before
    // that, however the build stretches its time, so that the run still tells what it said.
    const auto deadline = std::min<std::chrono::milliseconds>(scaled(timeout), std::chrono::seconds(840));
    ChildTestRun run;
    run.finished = child.waitForFinished(int(deadline.count()));
    if (!run.finished)
        child.kill();
    run.exitStatus = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output = child.readAll();
    return run;
}

} // namespace testsupport

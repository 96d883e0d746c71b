#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <Qt>
#include <QProcess>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <source_location>
#include <vector>

class QColor;
class QImage;
class QSize;
class QWidget;

namespace testsupport {

// How many times more processor time the build takes for the same work than the plain build:
// the sanitized build checks every access. A bound on a thread's processor time is stretched by
// this alone (cpuBound): a loaded machine stretches the wall clock, never a thread's processor
// time, so the run's factor below has no part in it.
inline double buildFactor()
{
#if defined(__SANITIZE_ADDRESS__)
    return 4;
#else
    return 1;
#endif
}
inline qint64 cpuBound(qint64 plainMilliseconds)
{
    return qint64(double(plainMilliseconds) * buildFactor());
}

// How many times longer than on an idle machine with the plain build a test's own deadline
// runs: the sanitized build is several times slower, and a run on a busy machine sets
// BRIGHTWICK_TEST_TIME_FACTOR (a positive number, default 1) to stretch every such deadline.
// Inline, so that a helper program of the tests (a probe a test starts) scales its own waits
// alike without linking the support library.
inline double timeFactor()
{
    static const double factor = [] {
        bool ok = false;
        const double run = qEnvironmentVariable("BRIGHTWICK_TEST_TIME_FACTOR").toDouble(&ok);
        return buildFactor() * (ok && run > 0 ? run : 1.0);
    }();
    return factor;
}
inline std::chrono::milliseconds scaled(std::chrono::milliseconds duration)
{
    return std::chrono::milliseconds(qint64(double(duration.count()) * timeFactor()));
}
// The same in milliseconds, for Qt's waits that take them as an int (a child process's end).
inline int scaled(int milliseconds)
{
    return int(scaled(std::chrono::milliseconds(milliseconds)).count());
}

// How long a wait for what must come may run before it fails: far past anything a loaded machine
// has taken (twelve times its usual time, two minutes at least), stretched by the build and the
// run like every deadline of a test's own, and yet ended five minutes inside the entry's 900 s
// CTest time-out, so that the failure names its wait and the checks after it still run.
std::chrono::milliseconds mustComeDeadline(std::chrono::milliseconds usual);

// Runs the event loop until `condition` holds: what must come (a reply, a list, a picture) is
// awaited until it comes. Past `usual` (scaled) it says once on stderr where it still waits; past
// mustComeDeadline(usual) it fails the test there, saying what it waited for (the wait's source
// line) and what it saw last (each witness below), and answers false. A caller that cannot go
// on without it stops there: ASSERT_TRUE(waitFor(...)).
bool waitFor(const std::function<bool()> &condition,
             std::chrono::milliseconds usual = std::chrono::milliseconds(5000),
             std::source_location where = std::source_location::current());
// The same, with what the wait itself saw last for its failure (a count, a state), asked once
// when it fails.
bool waitFor(const std::function<bool()> &condition, const std::function<QString()> &seen,
             std::chrono::milliseconds usual = std::chrono::milliseconds(5000),
             std::source_location where = std::source_location::current());

// What a failed wait reports as seen last beside its own: while one lives, its `describe` is
// asked as a wait fails (a server's last requests, the screen in front).
class WaitWitness {
public:
    WaitWitness(QString name, std::function<QString()> describe);
    ~WaitWitness();
    WaitWitness(const WaitWitness &) = delete;
    WaitWitness &operator=(const WaitWitness &) = delete;

    QString name() const { return m_name; }
    QString describe() const { return m_describe ? m_describe() : QString(); }

private:
    QString m_name;
    std::function<QString()> m_describe;
};

// A deadline of the test's own, for a test that goes on another way when `condition` does not
// come in time (a pull tried again): runs the event loop until it holds or `timeout`, scaled,
// passes; returns the condition. Never use it to show that something did not happen: wait for
// the event that shows it is over instead.
bool waitWithin(const std::function<bool()> &condition, std::chrono::milliseconds timeout);

// Runs the event loop for `duration` (timers, queued calls, network replies), and once more
// after it, so that everything due within it has run.
void spin(std::chrono::milliseconds duration = std::chrono::milliseconds(0));

// Runs the event loop and asks `holds(at)` at +100, +200, ... ms after `since`, up to `until`
// ms; answers the time of the first sample that did not hold, or -1 when all did. A sample the
// event loop only reaches past `until` (a loaded machine) is not taken: it would look at a
// later moment than the one it stands for. `since` is when the thing watched began as the app
// saw it (a HUD text: its UiTrace entry's time), not when a test noticed it, which a loaded
// machine can make any time later.
qint64 firstFailingSample(std::chrono::steady_clock::time_point since, qint64 until,
                          const std::function<bool(qint64 at)> &holds);
// The same from a timer the test started as the thing began.
qint64 firstFailingSample(const QElapsedTimer &since, qint64 until, const std::function<bool(qint64 at)> &holds);

// The processor time the calling thread has used so far, in milliseconds. A bound on the work
// of one thread (a layout, a tap's answer) holds it to this, not to the wall clock, which a
// loaded machine stretches by whatever else it runs.
qreal threadCpuMs();

// Cost checks weigh a cost against a twin (the same work without what the check is about)
// measured in the same thread of the same run. Each measure (which returns what it took, as
// processor time of this thread) runs `turns` times, the measures in turn, and answers its
// least: a stretch where the machine was busier slows whichever ran then and counts for
// nothing, while a cost the code has shows in every run. Each run must do the whole work again
// (a fresh box, a font size of its own), so that no cache of an earlier run helps. Meanwhile
// memory a turn frees is kept for the next (see TestSupport.cpp): the kernel's faults on fresh
// pages weigh with the machine's load, not with the code.
constexpr int kCostTurns = 3;
// A growth check weighs the same work at n and at kGrowthFactor times n. Four times the work
// costs four times as much where the cost grows with the length and sixteen times where it grows
// with its square; the bound sits between, twice from each. Twice the work, against a bound of
// three, kept too little of either margin: a longer side's working set outgrows a loaded
// machine's share of the caches sooner, and the sanitized composer's pasted lines came out at
// 3.2 to 3.6 times at load 40 to 45 (2.0 to 2.3 alone).
constexpr int kGrowthFactor = 4;
constexpr double kGrowthBound = 8.0;
// A growth check takes five turns: one busy spell can hold up three.
constexpr int kGrowthTurns = 5;
std::vector<double> leastOfTurns(const std::vector<std::function<double()>> &measures, int turns = kCostTurns);

// The shorter side of a growth check: the work at n done kGrowthFactor times over, each a whole
// measure of its own, their costs summed (the cost at n is the sum over kGrowthFactor). Each turn
// of the check then takes as long on both sides, so that a busy spell is as likely to fall on
// either: the least of a short measure otherwise finds a quiet moment more often than the least
// of a long one.
std::function<double()> growthShorterSide(std::function<double()> measure);

// Types text (Chinese included) into the focused or given widget through an input-method
// commit, the way a phone keyboard delivers it (QTest::keyClicks aborts on CJK text).
void typeText(QWidget *widget, const QString &text);

// Keys of a desktop keyboard as the window system delivers them: to the widget with the focus,
// or to the active window when none has it (dropped when there is neither). `keys` is Latin
// text, typed one key at a time; Shift+Tab is Qt::Key_Backtab with the Shift modifier.
void pressKeys(const QString &keys);
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Saves a PNG of the widget into $BRIGHTWICK_SCREENSHOTS/<name>.png when that is set.
// Returns the path written, or an empty string.
QString screenshot(QWidget *widget, const QString &name);

// One of this test program's own tests (`filter`, disabled ones included) run in a child
// process with `environment`: what a test needs of a fresh process, another display or a
// machine without some service. Its output and error come merged. It is ended after
// `timeout`, scaled, or 840 s, whichever comes first: a minute inside the entry's own time.
struct ChildTestRun {
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray output;
    bool passedOne() const { return output.contains("[  PASSED  ] 1 test"); }
};
ChildTestRun runOwnTest(const QString &filter,
                        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));

// Path of a file under tests/fixtures.
QString fixturePath(const QString &relative);

// This process's resident memory now, in bytes (from /proc/self/statm; 0 where it cannot
// be read).
qint64 residentBytes();

// The encoded bytes of a picture of one colour, as a server would send it (`quality` as
// QImage::save takes it).
QByteArray imageBytes(const QColor &colour, const QSize &size, const char *format = "PNG", int quality = -1);

// A JPEG of `image` whose EXIF data says how to show it (`orientation` 1 to 8, as a
// camera writes it), the pixels left as given. Qt's writer turns the pixels instead.
QByteArray jpegWithExifOrientation(const QImage &image, int orientation);

// A SOAP reply as the web services write it: `resultText` (already escaped XML text) as
// the text of <operation>Result.
QByteArray soapReplyBody(const QByteArray &operation, const QByteArray &resultText);

// A fresh sandbox home for each test: Documents, Library/Caches, ... all empty.
class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString homePath() const { return m_home ? m_home->path() : QString(); }

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

} // namespace testsupport

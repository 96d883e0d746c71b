#pragma once

#include <QByteArray>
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

class QColor;
class QImage;
class QSize;
class QWidget;

namespace testsupport {

// Runs the event loop until `condition` holds or `timeout` passes; returns the condition.
bool waitFor(const std::function<bool()> &condition,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Runs the event loop for `duration` (timers, queued calls, network replies).
void spin(std::chrono::milliseconds duration = std::chrono::milliseconds(0));

// Runs the event loop and asks `holds(at)` at +100, +200, ... ms after `since` started, up to
// `until` ms; answers the time of the first sample that did not hold, or -1 when all did. A
// sample the event loop only reaches past `until` (a loaded machine) is not taken: it would
// look at a later moment than the one it stands for.
qint64 firstFailingSample(const QElapsedTimer &since, qint64 until, const std::function<bool(qint64 at)> &holds);

// The processor time the calling thread has used so far, in milliseconds. A bound on the work
// of one thread (a layout, a tap's answer) holds it to this, not to the wall clock, which a
// loaded machine stretches by whatever else it runs.
qreal threadCpuMs();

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
// machine without some service. Its output and error come merged.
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

// The anchor of the whole-process start-up benchmark: a phone-sized Qt Widgets window holding
// what a first screen of any app holds (a label, a four-tab QTabWidget and a button) that
// leaves at its first paint, the way the app does under BRIGHTWICK_EXIT_AT_FIRST_PAINT.
// Built on Qt Widgets alone, so it loads only what any Qt Widgets program loads.
// With BW_PRINT_PEAK_KB set it prints its own peak resident size as it leaves: the parent's
// rusage would also count the memory of the process that spawned it, up to the exec.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaintWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
    }

private:
    bool m_painted = false;
};

} // namespace

static void printPeak()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            std::printf("peak_kb=%s\n", line.mid(6).trimmed().split(' ').value(0).constData());
    }
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    FirstPaintWindow window;
    window.resize(320, 568);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Welcome")));
    auto *tabs = new QTabWidget;
    for (const char *title : {"Home", "Messages", "Discover", "Me"})
        tabs->addTab(new QWidget, QString::fromLatin1(title));
    layout->addWidget(tabs, 1);
    layout->addWidget(new QPushButton(QStringLiteral("Continue")));
    window.show();
    const int result = application.exec();
    if (qEnvironmentVariableIsSet("BW_PRINT_PEAK_KB"))
        printPeak();
    return result;
}

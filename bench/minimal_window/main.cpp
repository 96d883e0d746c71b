// The anchor of the whole-process start-up benchmark: a plain phone-sized Qt Widgets window
// that leaves at its first paint, the way the app does under BRIGHTWICK_EXIT_AT_FIRST_PAINT.
// Built on Qt Widgets alone, so it loads only what any Qt Widgets program loads.
#include <QApplication>
#include <QTimer>
#include <QWidget>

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

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    FirstPaintWindow window;
    window.resize(320, 568);
    window.show();
    return application.exec();
}

#include "platform/ui/Screen.h"

#include "platform/ui/Screenshot.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace platform {

Screen &Screen::main()
{
    static Screen *screen = new Screen;
    return *screen;
}

void Screen::useDeviceScale()
{
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
}

QWidget *Screen::display()
{
    if (!m_display) {
        m_display = new QWidget;
        m_display->setObjectName(QStringLiteral("PhoneDisplay"));
        m_display->setWindowTitle(QApplication::applicationDisplayName());
        m_display->setFixedSize(bounds().size().toSize());
        m_display->setAutoFillBackground(true);
        QPalette palette = m_display->palette();
        palette.setColor(QPalette::Window, Qt::black);
        m_display->setPalette(palette);
    }
    return m_display;
}

void Screen::show()
{
    display()->show();
}

QImage Screen::grab()
{
    return Screenshot::grab(display(), scale());
}

} // namespace platform

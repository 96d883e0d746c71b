#include "platform/ui/Screen.h"

#include "platform/ui/Screenshot.h"

#include "platform/foundation/Dispatch.h"

#include <QApplication>
#include <QEvent>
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
        m_display->installEventFilter(this);
    }
    return m_display;
}

void Screen::show()
{
    display()->show();
}

void Screen::afterFirstFrame(QObject *context, std::function<void()> work)
{
    if (m_framePainted || !display()->isVisible()) {
        Dispatch::main(context, std::move(work));
        return;
    }
    if (m_afterFirstFrame.empty())
        Dispatch::after(kFirstFrameWaitMs, this, [this] { releaseAfterFirstFrame(); });
    m_afterFirstFrame.emplace_back(context, std::move(work));
}

void Screen::releaseAfterFirstFrame()
{
    // The frame is painted once the paint event is handled; the work comes a turn after the
    // one that follows it, so a frame-timed exit queued from the same paint (the start-up
    // benchmark's) leaves before it.
    for (auto &[context, work] : std::exchange(m_afterFirstFrame, {})) {
        Dispatch::main(context, [context = context, work = std::move(work)]() mutable {
            Dispatch::main(context, std::move(work));
        });
    }
}

bool Screen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_display && event->type() == QEvent::Paint && !m_framePainted) {
        m_framePainted = true;
        releaseAfterFirstFrame();
    }
    return QObject::eventFilter(watched, event);
}

QImage Screen::grab()
{
    return Screenshot::grab(display(), scale());
}

} // namespace platform

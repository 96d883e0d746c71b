#include "platform/ui/Screen.h"

#include "platform/ui/GestureDispatcher.h"
#include "platform/ui/Screenshot.h"

#include "platform/foundation/Dispatch.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPixmapCache>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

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
        // Presses reach the widget under them at any fraction of a point, recognisers or not.
        GestureDispatcher::install();
    }
    return m_display;
}

QWindow *Screen::displayWindow() const
{
    return m_display ? m_display->windowHandle() : nullptr;
}

namespace {

// The first frame writes the whole backing store. Left to the first frame, every page of it is
// a fault of its own (about 10 µs each on a virtual machine, four times the pages at scale 2);
// made present here in one call they cost a tenth of that. Nothing is drawn: a paint with no
// region only lets the store be read. Kernels without the call leave the pages to the frame.
void makeBackingStorePresent(QWidget *window)
{
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23;
#endif
    QBackingStore *store = window->backingStore();
    if (!store)
        return;
    store->resize(window->size());
    store->beginPaint(QRegion());
    if (QPaintDevice *device = store->paintDevice(); device && device->devType() == QInternal::Image) {
        auto *image = static_cast<QImage *>(device);
        const auto page = quintptr(::sysconf(_SC_PAGESIZE));
        const auto begin = quintptr(image->constBits()) & ~(page - 1);
        const auto end = quintptr(image->constBits()) + quintptr(image->sizeInBytes());
        if (image->constBits() && end > begin) {
            ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
            ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
        }
    }
    store->endPaint();
}

} // namespace

void Screen::show()
{
    // A view fading in or out is drawn through a picture of all of it, and Qt files each frame's
    // picture in its pixmap cache until the next frame's is made: two full-screen pictures
    // (2.8 MB each at the device scale) at once for every fade of a screen-wide view. Kept below
    // that size, the cache still serves small pictures and holds no frame.
    QPixmapCache::setCacheLimit(kPixmapCacheLimitKb);
    display()->show();
    makeBackingStorePresent(display());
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

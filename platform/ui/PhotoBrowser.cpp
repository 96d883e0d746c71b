#include "platform/ui/PhotoBrowser.h"

#include "platform/ui/GestureDispatcher.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <QTimer>

namespace platform {

namespace {
QPointer<PhotoBrowser> photoBrowserOpen;

bool photoBrowserWithinDoubleTap(quint64 earlier, quint64 later)
{
    return earlier > 0 && later >= earlier && later - earlier <= TapGestureRecognizer::kMultiTapMs;
}

// Where the screen's leading edge goes along one axis of a zoomed picture: at `wanted` as far
// as the picture (from `start`, `length` long) still covers the screen's `span`; a picture
// shorter than the screen stands in its middle.
qreal photoBrowserZoomEdge(qreal wanted, qreal start, qreal length, qreal span)
{
    if (length <= span)
        return start + (length - span) / 2;
    return qBound(start, wanted, start + length - span);
}
} // namespace

PhotoBrowser::PhotoBrowser(const QList<QUrl> &photos, int startIndex, QObject *parent)
    : QObject(parent)
    , m_photos(photos)
    , m_startIndex(photos.isEmpty() ? 0 : qBound(0, startIndex, int(photos.size()) - 1))
{
}

PhotoBrowser::~PhotoBrowser()
{
    delete m_window;
}

PhotoBrowser *PhotoBrowser::current()
{
    return photoBrowserOpen.data();
}

void PhotoBrowser::show()
{
    if (m_window)
        return;
    // Usually opened by a tap on a picture: a second tap that follows it at once is the rest
    // of a double tap, not a wish to close again.
    m_openedAt = GestureDispatcher::latestEventTime();
    const QRectF bounds = Screen::main().bounds();
    m_window = new Window(bounds);
    m_window->setBackgroundColor(Qt::black);
    m_window->setWindowLevel(WindowLevel::StatusBar + 2);
    m_scroll = new ScrollView(bounds);
    m_scroll->setPagingEnabled(true);
    m_scroll->setBackgroundColor(Qt::black);
    m_scroll->setContentSize(QSizeF(bounds.width() * m_photos.size(), bounds.height()));
    for (int i = 0; i < m_photos.size(); ++i) {
        auto *zoom = new ScrollView(QRectF(bounds.width() * i, 0, bounds.width(), bounds.height()));
        zoom->setBackgroundColor(Qt::black);
        zoom->setContentSize(bounds.size());
        auto *page = new ImageView(QRectF(QPointF(), bounds.size()));
        page->setContentMode(ContentMode::ScaleAspectFit);
        page->setBackgroundColor(Qt::black);
        zoom->addSubview(page);
        m_scroll->addSubview(zoom);
        m_zoomViews.append(zoom);
        m_pages.append(page);
    }
    // The page shown first, then its neighbours outwards: a host takes a few pictures at
    // once, and the one a person looks at goes first.
    for (qsizetype step = 0; step < 2 * m_pages.size(); ++step) {
        const qsizetype index = m_startIndex + (step % 2 ? -(step + 1) / 2 : step / 2);
        if (index >= 0 && index < m_pages.size())
            ImageLoader::shared().setImage(m_pages.at(index), m_photos.at(index));
    }
    m_scroll->setContentOffset(QPointF(bounds.width() * m_startIndex, 0));
    m_scroll->addGestureRecognizer(
        new TapGestureRecognizer([this](GestureRecognizer *tap) { tapped(static_cast<TapGestureRecognizer *>(tap)); }));
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(int(TapGestureRecognizer::kMultiTapMs));
    connect(m_closeTimer, &QTimer::timeout, this, &PhotoBrowser::close);
    m_window->addSubview(m_scroll);
    m_window->makeKeyAndVisible();
    photoBrowserOpen = this;
}

void PhotoBrowser::tapped(TapGestureRecognizer *tap)
{
    const quint64 press = tap->pressTime();
    if (m_closeTimer->isActive() && photoBrowserWithinDoubleTap(m_lastTapRelease, press)) {
        m_closeTimer->stop();
        m_lastTapRelease = 0;
        const int index = currentIndex();
        if (ImageView *page = pageView(index))
            toggleZoom(index, tap->locationInView(page));
        return;
    }
    if (!m_tappedSinceOpening && photoBrowserWithinDoubleTap(m_openedAt, press)) {
        m_tappedSinceOpening = true;
        return;
    }
    m_tappedSinceOpening = true;
    m_lastTapRelease = tap->releaseTime();
    m_closeTimer->start();
}

qreal PhotoBrowser::zoomScale() const
{
    const ImageView *page = pageView(currentIndex());
    const ScrollView *zoom = zoomView(currentIndex());
    if (!page || !zoom || zoom->size().width() <= 0)
        return 1;
    return page->size().width() / zoom->size().width();
}

void PhotoBrowser::toggleZoom(int index, const QPointF &pointInPage)
{
    ScrollView *zoom = zoomView(index);
    ImageView *page = pageView(index);
    const QSizeF size = zoom->size();
    if (zoomScale() > 1) {
        page->setFrame(QRectF(QPointF(), size));
        zoom->setContentSize(size);
        zoom->setContentOffset(QPointF());
        m_scroll->setScrollEnabled(true);
        return;
    }
    const QSizeF zoomed = size * kZoomScale;
    page->setFrame(QRectF(QPointF(), zoomed));
    zoom->setContentSize(zoomed);
    // The point under the finger stays where it was, as far as the picture then still fills
    // the screen: no black band beside it shows where it is larger than the screen.
    const QRectF picture = ImageView::placement(page->image().size(), QRectF(QPointF(), zoomed), page->contentMode());
    const QPointF wanted = pointInPage * kZoomScale - pointInPage;
    const qreal x = photoBrowserZoomEdge(wanted.x(), picture.left(), picture.width(), size.width());
    const qreal y = photoBrowserZoomEdge(wanted.y(), picture.top(), picture.height(), size.height());
    zoom->setContentOffset(QPointF(qBound<qreal>(0, x, zoomed.width() - size.width()),
                                   qBound<qreal>(0, y, zoomed.height() - size.height())));
    // A drag on a zoomed photo looks around it rather than turning the page.
    m_scroll->setScrollEnabled(false);
}

int PhotoBrowser::currentIndex() const
{
    if (!m_scroll || m_scroll->size().width() <= 0)
        return m_startIndex;
    return qBound(0, qRound(m_scroll->contentOffset().x() / m_scroll->size().width()), int(qMax<qsizetype>(1, m_photos.size())) - 1);
}

void PhotoBrowser::close()
{
    if (m_closeTimer)
        m_closeTimer->stop();
    if (m_window) {
        m_window->setVisible(false);
        m_window->deleteLater();
        m_window = nullptr;
    }
    emit closed();
    deleteLater();
}

} // namespace platform

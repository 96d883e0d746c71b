#include "platform/ui/PhotoBrowser.h"

#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
QPointer<PhotoBrowser> photoBrowserOpen;
}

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
    const QRectF bounds = Screen::main().bounds();
    m_window = new Window(bounds);
    m_window->setBackgroundColor(Qt::black);
    m_window->setWindowLevel(WindowLevel::StatusBar + 2);
    m_scroll = new ScrollView(bounds);
    m_scroll->setPagingEnabled(true);
    m_scroll->setBackgroundColor(Qt::black);
    m_scroll->setContentSize(QSizeF(bounds.width() * m_photos.size(), bounds.height()));
    for (int i = 0; i < m_photos.size(); ++i) {
        auto *page = new ImageView(QRectF(bounds.width() * i, 0, bounds.width(), bounds.height()));
        page->setContentMode(ContentMode::ScaleAspectFit);
        page->setBackgroundColor(Qt::black);
        ImageLoader::shared().setImage(page, m_photos.at(i));
        m_scroll->addSubview(page);
        m_pages.append(page);
    }
    m_scroll->setContentOffset(QPointF(bounds.width() * m_startIndex, 0));
    m_scroll->addGestureRecognizer(new TapGestureRecognizer([this](GestureRecognizer *) { close(); }));
    m_window->addSubview(m_scroll);
    m_window->makeKeyAndVisible();
    photoBrowserOpen = this;
}

int PhotoBrowser::currentIndex() const
{
    if (!m_scroll || m_scroll->size().width() <= 0)
        return m_startIndex;
    return qBound(0, qRound(m_scroll->contentOffset().x() / m_scroll->size().width()), int(qMax<qsizetype>(1, m_photos.size())) - 1);
}

void PhotoBrowser::close()
{
    if (m_window) {
        m_window->setVisible(false);
        m_window->deleteLater();
        m_window = nullptr;
    }
    emit closed();
    deleteLater();
}

} // namespace platform

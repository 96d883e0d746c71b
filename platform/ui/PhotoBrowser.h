#pragma once

// Full-screen photos: one page per photo URL, side by side, swiped through, each loaded
// through the image loader; it opens at a start index. A double tap zooms the photo in at
// the finger (and out again), placed so that no black band beside the photo shows where the
// zoomed photo is larger than the screen; a single tap closes the browser once no second tap
// has followed within the double-tap time. It lies in an overlay window above the app and
// deletes itself when closed.
//
//   auto *browser = new platform::PhotoBrowser({url}, 0);
//   browser->show();

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QTimer;

namespace platform {

class ImageView;
class ScrollView;
class TapGestureRecognizer;
class Window;

class PhotoBrowser : public QObject {
    Q_OBJECT
public:
    // How far a double tap zooms in.
    static constexpr qreal kZoomScale = 2.5;

    explicit PhotoBrowser(const QList<QUrl> &photos, int startIndex = 0, QObject *parent = nullptr);
    ~PhotoBrowser() override;

    void show();
    void close();

    QList<QUrl> photos() const { return m_photos; }
    // The page on screen now.
    int currentIndex() const;
    ImageView *pageView(int index) const { return m_pages.value(index); }
    // The scroll view a zoomed page pans in.
    ScrollView *zoomView(int index) const { return m_zoomViews.value(index); }
    // The zoom of the page on screen: 1, or kZoomScale after a double tap.
    qreal zoomScale() const;
    Window *window() const { return m_window; }
    // The browser that is open, if any.
    static PhotoBrowser *current();

signals:
    void closed();

private:
    void tapped(TapGestureRecognizer *tap);
    void toggleZoom(int index, const QPointF &pointInPage);

    QList<QUrl> m_photos;
    int m_startIndex = 0;
    QPointer<Window> m_window;
    ScrollView *m_scroll = nullptr;
    QList<ScrollView *> m_zoomViews;
    QList<ImageView *> m_pages;
    // A single tap closes only when this runs out with no second tap.
    QTimer *m_closeTimer = nullptr;
    // Event times (ms) of the press that opened the browser and of the latest single tap.
    quint64 m_openedAt = 0;
    quint64 m_lastTapRelease = 0;
    bool m_tappedSinceOpening = false;
};

} // namespace platform

#pragma once

// Full-screen photos: one page per photo URL, side by side, swiped through, each loaded
// through the image loader; it opens at a start index and a tap anywhere closes it. It
// lies in an overlay window above the app and deletes itself when closed.
//
//   auto *browser = new platform::PhotoBrowser({url}, 0);
//   browser->show();

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace platform {

class ImageView;
class ScrollView;
class Window;

class PhotoBrowser : public QObject {
    Q_OBJECT
public:
    explicit PhotoBrowser(const QList<QUrl> &photos, int startIndex = 0, QObject *parent = nullptr);
    ~PhotoBrowser() override;

    void show();
    void close();

    QList<QUrl> photos() const { return m_photos; }
    // The page on screen now.
    int currentIndex() const;
    ImageView *pageView(int index) const { return m_pages.value(index); }
    Window *window() const { return m_window; }
    // The browser that is open, if any.
    static PhotoBrowser *current();

signals:
    void closed();

private:
    QList<QUrl> m_photos;
    int m_startIndex = 0;
    QPointer<Window> m_window;
    ScrollView *m_scroll = nullptr;
    QList<ImageView *> m_pages;
};

} // namespace platform

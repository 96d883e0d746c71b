#pragma once

// The video screen every area opens for a video, in one of four modes (videoType):
// 0 and 1 show the address in a web view (class moments, "mp4" resources, class cameras of
// type 1); 2 downloads the video and plays the growing file through the file server as
// VideoViewController does; 3 shows a local file in the web view. A tap on a push
// notification stops whatever plays (and in mode 2 deletes the video).
//
//   auto *screen = new MoviePlayerViewController();
//   screen->setTitleString(QStringLiteral("六一汇演"));
//   screen->setVideoUrlString(QStringLiteral("http://.../moment.mp4"));
//   screen->setVideoType(0);
//   navigation->pushViewController(screen, true);

#include "media/video/VideoDownloadViewController.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

namespace platform {
class WebView;
} // namespace platform

class MoviePlayerViewController : public VideoDownloadViewController {
    Q_OBJECT
public:
    explicit MoviePlayerViewController(QObject *parent = nullptr);
    ~MoviePlayerViewController() override;

    int videoType() const { return m_videoType; }
    void setVideoType(int type) { m_videoType = type; }
    QString videoUrlString() const { return m_videoUrlString; }
    void setVideoUrlString(const QString &url) { m_videoUrlString = url; }
    QString titleString() const { return m_titleString; }
    void setTitleString(const QString &title) { m_titleString = title; }

    // The address the web view of modes 0, 1 and 3 loads (empty for other modes and 2).
    static QUrl webUrlFor(int videoType, const QString &videoUrlString);

    void videoPlay();
    void playVideo() override;
    void playVideoFinished();
    void popController();
    void stopPlayer();
    void clearCachedFile();

    platform::WebView *webView() const;
    platform::MoviePlayerController *playerViewController() const { return player(); }

protected:
    void viewDidLoad() override;
    // Nothing at all: the download ends only by stopPlayer, the end of playback or closing.
    void viewWillDisappear(bool) override {}
    void playerDidFinish() override { playVideoFinished(); }

private:
    void initNavigationBarTitleView(const QString &title);
    // Stops and dismisses the player, if any; `dismissed` runs once it is gone.
    void forgetPlayer(std::function<void()> dismissed = {});

    int m_videoType = 0;
    QString m_videoUrlString;
    QString m_titleString;
    QPointer<platform::WebView> m_webView;
};

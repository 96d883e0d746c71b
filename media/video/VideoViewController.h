#pragma once

// Plays a remote video while it downloads: the video goes into the file server's folder
// and, once more than 800000 bytes are there, the full-screen movie player opens on the
// server's address of the growing file. Closing the player closes the screen; closing the
// screen deletes the video.
//
//   auto *screen = new VideoViewController();
//   screen->setTitleString(QStringLiteral("小兔子乖乖"));
//   screen->setVideoUrl(QStringLiteral("http://.../video/lesson-01"));
//   navigation->pushViewController(screen, true);

#include "media/video/VideoDownloadViewController.h"

class VideoViewController : public VideoDownloadViewController {
    Q_OBJECT
public:
    explicit VideoViewController(QObject *parent = nullptr);

    QString videoUrl() const { return m_videoUrl; }
    void setVideoUrl(const QString &url) { m_videoUrl = url; }
    QString titleString() const { return m_titleString; }
    void setTitleString(const QString &title) { m_titleString = title; }

    void videoPlay();
    void playVideo() override;
    void videoFinished();
    void popController();

    platform::MoviePlayerController *moviePlayer() const { return player(); }

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void playerDidFinish() override { videoFinished(); }

private:
    QString m_videoUrl;
    QString m_titleString;
};

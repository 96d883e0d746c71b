#pragma once

// What the two download screens (VideoViewController, MoviePlayerViewController in mode 2)
// share: the play button and the spinner, the progressive download that feeds the file
// server, and the one movie player they present on it.

#include "core/UniversalViewController.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class ProgressiveVideoDownload;
class QTimer;

namespace platform {
class ActivityIndicator;
class Button;
class MoviePlayerController;
} // namespace platform

class VideoDownloadViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit VideoDownloadViewController(QObject *parent = nullptr);
    ~VideoDownloadViewController() override;

    platform::Button *playButton() const;
    platform::ActivityIndicator *spinner() const;
    ProgressiveVideoDownload *download() const { return m_download; }
    // Whether the automatic start a second after loading is still to come.
    bool autoStartPending() const;

    // The screen's own reactions: the download allows playback; its player finished.
    virtual void playVideo() = 0;
    virtual void playerDidFinish() = 0;

protected:
    // The play button (running `videoPlay`) and the spinner, and the automatic start a
    // second later.
    void addDownloadViews(std::function<void()> videoPlay);
    // Starts the download of `url`: a complete copy of it plays at once, a running
    // download is left alone.
    void startDownload(const QString &url);
    // Presents the movie player on `url` and plays; playerDidFinish() follows its end.
    void presentPlayer(const QUrl &url);
    // Stops listening to the player and lets it go; returns it (null when none).
    platform::MoviePlayerController *takePlayer();
    platform::MoviePlayerController *player() const;
    void showDownloading(bool downloading);
    // The screen is closing (or was stopped): the automatic start a second after loading no
    // longer comes, and a closed screen starts no download.
    void cancelAutoStart();
    void markClosed();

private:
    ProgressiveVideoDownload *m_download;
    QPointer<platform::Button> m_playButton;
    QPointer<platform::ActivityIndicator> m_spinner;
    QPointer<platform::MoviePlayerController> m_player;
    QTimer *m_autoStart = nullptr;
    bool m_closed = false;
};

#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/av/VideoFrameView.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

namespace platform {

class MediaPlayback;

// The full-screen movie player a screen presents over itself: the video fitted on black,
// a "完成" button and the times on a bar at the top, play and pause at the bottom.
//
//   auto *player = new MoviePlayerController(Config::fileServerUrl(QStringLiteral("vedio.mp4")));
//   screen->presentViewController(player, true);
//   player->play();
//
// When playback reaches the end, fails, or the person taps "完成", the player posts
// PlaybackDidFinishNotification once, with itself as the object and the reason under
// kFinishReasonKey; the presenter dismisses it. stop() posts nothing.
class MoviePlayerController : public ViewController {
    Q_OBJECT
public:
    enum class FinishReason { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };

    static const QString PlaybackDidFinishNotification;
    static const QString kFinishReasonKey;

    explicit MoviePlayerController(const QUrl &contentUrl, QObject *parent = nullptr);
    ~MoviePlayerController() override;

    QUrl contentUrl() const { return m_url; }
    void play();
    void pause();
    // Ends playback and lets the source go; the player can be dismissed afterwards.
    void stop();
    bool isPlaying() const;
    // Seconds played and the length (0 until known).
    double currentPlaybackTime() const;
    double duration() const;
    // Whether playback has ended in any way (end, error, done, stop).
    bool isFinished() const { return m_finished || m_stopped; }

    VideoFrameView *videoView() const { return m_videoView; }
    Button *doneButton() const { return m_doneButton; }
    Button *playPauseButton() const { return m_playButton; }
    Label *timeLabel() const { return m_timeLabel; }

    int supportedInterfaceOrientations() const override { return OrientationAll; }

protected:
    void viewDidLoad() override;

private:
    void finish(FinishReason reason);
    void refreshControls();

    QUrl m_url;
    std::unique_ptr<MediaPlayback> m_player;
    QPointer<VideoFrameView> m_videoView;
    QPointer<Button> m_doneButton;
    QPointer<Button> m_playButton;
    QPointer<Label> m_timeLabel;
    bool m_finished = false;
    bool m_stopped = false;
};

} // namespace platform

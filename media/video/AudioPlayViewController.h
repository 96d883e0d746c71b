#pragma once

// A full-screen page that streams one remote audio file: a round photo over a blurred
// background, the played and total times, a progress slider with a time badge, and play,
// previous and next buttons (previous and next close the page).
//
//   auto *page = new AudioPlayViewController();
//   page->setTitleString(QStringLiteral("儿歌"));
//   page->setVideoUrl(QStringLiteral("http://.../audio/song.mp3"));
//   navigation->pushViewController(page, true);

#include "core/UniversalViewController.h"

#include <QPointer>
#include <QString>

namespace platform {
class AudioStreamPlayer;
class Button;
class ImageView;
class Label;
class Slider;
class Timer;
}

class AudioPlayViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit AudioPlayViewController(QObject *parent = nullptr);
    ~AudioPlayViewController() override;

    QString videoUrl() const { return m_videoUrl; }
    void setVideoUrl(const QString &url) { m_videoUrl = url; }
    QString titleString() const { return m_titleString; }
    void setTitleString(const QString &title) { m_titleString = title; }

    // The stream player, made on first use.
    platform::AudioStreamPlayer *audioStream();
    bool isPlaying() const { return m_isPlaying; }

    void playBUttonClick();
    void popController();
    // One step of the progress timer: the times, the slider and the badge.
    void show();
    void valueChange();

    platform::ImageView *backGroundImage() const { return m_backGroundImage; }
    platform::ImageView *singerPhoto() const { return m_singerPhoto; }
    platform::Label *currentTime() const { return m_currentTime; }
    platform::Label *totalTime() const { return m_totalTime; }
    platform::Slider *slider() const { return m_slider; }
    platform::Button *slideTime() const { return m_slideTime; }
    platform::Button *playButton() const { return m_playButton; }
    platform::Button *previousButton() const { return m_previousButton; }
    platform::Button *nextButton() const { return m_nextButton; }
    platform::Timer *timer() const { return m_timer; }

    // "mm:ss" of whole seconds.
    static QString timeText(int seconds);
    // The slider's value after a timer step at `played` of `duration` seconds: it moves
    // only when the seconds part is not 0, and stays put while the length is unknown.
    static float sliderValueAt(int played, int duration, float current);

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void initSubviews();
    void moveBadge();

    QString m_videoUrl;
    QString m_titleString;
    platform::AudioStreamPlayer *m_audioStream = nullptr;
    bool m_isPlaying = false;
    double m_centerPointY = 0;

    platform::ImageView *m_backGroundImage = nullptr;
    platform::ImageView *m_singerPhoto = nullptr;
    platform::Label *m_currentTime = nullptr;
    platform::Label *m_totalTime = nullptr;
    platform::Slider *m_slider = nullptr;
    platform::Button *m_slideTime = nullptr;
    platform::Button *m_playButton = nullptr;
    platform::Button *m_previousButton = nullptr;
    platform::Button *m_nextButton = nullptr;
    platform::Timer *m_timer = nullptr;
};

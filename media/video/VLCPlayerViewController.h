#pragma once

// The live player of a class camera, presented full screen with the status bar hidden: the
// stream drawn on black under a cover and a spinner until it plays, and a control bar (a
// tap on the picture shows it) with the camera's name, a close button (tag 100) and a hide
// button (tag 200). Its views come from the layout "VLCPlayerViewController".
//
//   auto *player = new VLCPlayerViewController();
//   player->bindWithType(1, address, QStringLiteral("教室"));
//   BwkUIKit::presentViewController(list, player, true, true);

#include "core/UniversalViewController.h"

#include <QPointer>
#include <QString>

class QTimer;

namespace platform {
class ActivityIndicator;
class Button;
class Label;
class LivePlayer;
class VideoFrameView;
class View;
} // namespace platform

class VLCPlayerViewController : public UniversalViewController {
    Q_OBJECT
public:
    static constexpr int kCloseButtonTag = 100;
    static constexpr int kHideButtonTag = 200;
    static constexpr qreal kBackViewHeight = 44;

    explicit VLCPlayerViewController(QObject *parent = nullptr);
    ~VLCPlayerViewController() override;

    void bindWithType(uint type, const QString &url, const QString &title);
    // Characters a URL may not hold become UTF-8 "%XX"; valid "%XX" escapes stay.
    static QString escapedAddress(const QString &address);

    uint type() const { return m_type; }
    QString originUrl() const { return m_originUrl; }
    QString videoUrl() const { return m_videoUrl; }
    QString title() const { return m_title; }
    uint phase() const { return m_phase; }
    // The pending play step after buffering (null once the player is gone).
    QTimer *delayedPlay() const { return m_delayedPlay; }

    void enterPhase(uint phase);
    void vlcPlayer();
    void btnPlayer_Click();
    void backButtonClick(int tag);
    void toggleControlsVisible();

    platform::LivePlayer *mediaPlayer() const;
    platform::VideoFrameView *viewPlayer() const;
    platform::View *viewMask() const;
    platform::ActivityIndicator *activityView() const;
    platform::View *backView() const;
    platform::Label *titleLable() const;
    platform::Button *playControl() const;
    qreal backViewHeight() const;

    // Landscape, home button on the right.
    int supportedInterfaceOrientations() const override;

    // The layout connects its views here.
    void setLayoutViews(platform::VideoFrameView *player, platform::View *mask, platform::ActivityIndicator *spinner,
                        platform::View *backView, platform::Label *title, platform::Button *playControl);

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    static void registerLayout();
    void mediaPlayerStateChanged(int state);
    void enterPhaseInit();
    void enterPhaseLoading();
    void enterPhasePlay();
    void checkStall();
    bool showsRestart() const;
    void updatePlayControl();
    void setBackViewHeight(qreal height);
    void dropPlayer();

    uint m_type = 0;
    QString m_originUrl;
    QString m_videoUrl;
    QString m_title;
    uint m_phase = 0;
    platform::LivePlayer *m_mediaPlayer = nullptr;
    // Owns the delayed play steps; they end with the player.
    QObject *m_playerContext = nullptr;
    QTimer *m_delayedPlay = nullptr;
    QTimer *m_stallCheck = nullptr;
    // Frames shown when a buffering report came during play (-1: none being watched), and
    // whether the picture is covered for having stalled since.
    int m_stallFrames = -1;
    bool m_stalled = false;
    QPointer<platform::VideoFrameView> m_viewPlayer;
    QPointer<platform::View> m_viewMask;
    QPointer<platform::ActivityIndicator> m_activityView;
    QPointer<platform::View> m_backView;
    QPointer<platform::Label> m_titleLable;
    QPointer<platform::Button> m_playControl;
};

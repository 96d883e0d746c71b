/*
 * Plays a live stream behind a black cover that hides the picture while there is nothing to see.
 * The registered layout builds the views and hands them to the screen, viewDidLoad creates the
 * player with its two timers, and vlcPlayer opens the stream. From then on the player's state
 * reports decide about the cover: before the first frame a timer lifts it, later the count of
 * shown frames does. The address must be bound before the view loads. Player, timers and delayed
 * steps hang on one context object, which dropPlayer deletes as a whole.
 */
#include "media/video/VLCPlayerViewController.h"

#include "core/foundation/BwkUIKit.h"

#include "platform/av/LivePlayer.h"
#include "platform/av/VideoFrameView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QTimer>

namespace {
const QString vlcPlayerLayoutName = QStringLiteral("VLCPlayerViewController");
// Serves both as the wait after the last buffering report before the first frame and as the time
// without a new frame that counts as a stall.
constexpr double vlcPlayerBufferingPlaySeconds = 3.0;
constexpr int vlcPlayerLoadingMs = 1000;
// How often a stalled picture is looked at for a new frame.
constexpr int vlcPlayerStallPollMs = 100;
constexpr qreal vlcPlayerControlSize = 60;

platform::Button *vlcPlayerBarButton(const QRectF &frame, const QString &title, int tag)
{
    auto *button = new platform::Button(frame);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(platform::Font::system(15));
    button->setTag(tag);
    return button;
}
} // namespace

VLCPlayerViewController::VLCPlayerViewController(QObject *parent) : UniversalViewController(vlcPlayerLayoutName, parent)
{
    // The base class knows the layout only by its name, so the builder has to be registered before
    // the view is loaded.
    registerLayout();
}

VLCPlayerViewController::~VLCPlayerViewController()
{
    // Does nothing when viewWillDisappear has already dropped the player.
    dropPlayer();
}

void VLCPlayerViewController::registerLayout()
{
    platform::LayoutRegistry &registry = platform::LayoutRegistry::shared();
    if (registry.contains(vlcPlayerLayoutName))
        return;
    // The builder stays registered for later screens, so it captures none and takes the screen
    // from the owner passed on each call. Another kind of owner gets the same views, but with no
    // taps wired.
    registry.add(vlcPlayerLayoutName, [](QObject *owner) {
        auto *screen = qobject_cast<VLCPlayerViewController *>(owner);
        const QRectF bounds(0, 0, 320, 568);
        auto *root = new platform::View(bounds);
        root->setBackgroundColor(Qt::black);
        auto *player = new platform::VideoFrameView(bounds);
        root->addSubview(player);
        auto *mask = new platform::View(bounds);
        // The cover spans the whole picture and must not take the taps meant for the screen.
        mask->setUserInteractionEnabled(false);
        root->addSubview(mask);
        auto *spinner = new platform::ActivityIndicator(platform::ActivityIndicator::Style::WhiteLarge);
        spinner->setCenter(bounds.center());
        root->addSubview(spinner);
        // Centred near the bottom: x = (320 - 60) / 2 = 130 and y = 568 - 60 - 30 = 478.
        auto *control = new platform::Button(QRectF((bounds.width() - vlcPlayerControlSize) / 2,
                                                    bounds.height() - vlcPlayerControlSize - 30, vlcPlayerControlSize,
                                                    vlcPlayerControlSize));
        control->setBackgroundImage(platform::Image::named(QStringLiteral("player_btn_play_normal.png")));
        control->setBackgroundImage(platform::Image::named(QStringLiteral("player_btn_play_highlight.png")),
                                    platform::Control::Highlighted);
        root->addSubview(control);
        // The bar starts with no height, and clipping hides its full-height buttons and title.
        // Showing or hiding it is then only a change of height.
        auto *bar = new platform::View(QRectF(0, 0, bounds.width(), 0));
        bar->setBackgroundColor(QColor(0, 0, 0, 160));
        bar->setClipsToBounds(true);
        root->addSubview(bar);
        auto *close = vlcPlayerBarButton(QRectF(4, 0, 56, VLCPlayerViewController::kBackViewHeight), QStringLiteral("关闭"),
                                         VLCPlayerViewController::kCloseButtonTag);
        bar->addSubview(close);
        auto *title = new platform::Label(QRectF(64, 0, bounds.width() - 128, VLCPlayerViewController::kBackViewHeight));
        title->setTextColor(Qt::white);
        title->setFont(platform::Font::boldSystem(17));
        title->setTextAlignment(Qt::AlignCenter);
        bar->addSubview(title);
        auto *hide = vlcPlayerBarButton(QRectF(bounds.width() - 60, 0, 56, VLCPlayerViewController::kBackViewHeight),
                                        QStringLiteral("隐藏"), VLCPlayerViewController::kHideButtonTag);
        bar->addSubview(hide);
        if (screen) {
            for (platform::Button *button : {close, hide})
                button->addTarget(platform::Control::Event::TouchUpInside, [screen, button](platform::Control *) {
                    screen->backButtonClick(button->tag());
                });
            control->addTarget(platform::Control::Event::TouchUpInside, [screen](platform::Control *) { screen->btnPlayer_Click(); });
            // Runs while the view is being built, so viewDidLoad already finds the views in place.
            screen->setLayoutViews(player, mask, spinner, bar, title, control);
        }
        return root;
    });
}

void VLCPlayerViewController::setLayoutViews(platform::VideoFrameView *player, platform::View *mask,
                                             platform::ActivityIndicator *spinner, platform::View *backView,
                                             platform::Label *title, platform::Button *playControl)
{
    m_viewPlayer = player;
    m_viewMask = mask;
    m_activityView = spinner;
    m_backView = backView;
    m_titleLable = title;
    m_playControl = playControl;
}

// Escapes what may not stand in an address but keeps escapes that are already there, so an address
// the server has encoded is not encoded twice. "a b%20c" becomes "a%20b%20c", while a "%" without
// two hex digits behind it is escaped itself: "50%" becomes "50%25".
QString VLCPlayerViewController::escapedAddress(const QString &address)
{
    static const QByteArray allowed = QByteArrayLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=");
    // Works on UTF-8 bytes, so a character beyond ASCII gives one escape per byte: "中" becomes
    // "%E4%B8%AD". The result is pure ASCII, which fromLatin1 takes over unchanged.
    const QByteArray bytes = address.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        const bool escape = c == '%' && i + 2 < bytes.size() && isxdigit(uchar(bytes.at(i + 1))) != 0
                            && isxdigit(uchar(bytes.at(i + 2))) != 0;
        if (escape || allowed.contains(c))
            out += c;
        else
            out += '%' + QByteArray(1, c).toHex().toUpper();
    }
    return QString::fromLatin1(out);
}

// Before the view exists only the members are set, and viewDidLoad fills the label from m_title. A
// later call changes the title at once, but the new address is opened only by the next vlcPlayer
// or btnPlayer_Click.
void VLCPlayerViewController::bindWithType(uint type, const QString &url, const QString &title)
{
    m_type = type;
    m_originUrl = url;
    m_videoUrl = escapedAddress(url);
    m_title = title;
    if (m_titleLable)
        m_titleLable->setText(title);
}

int VLCPlayerViewController::supportedInterfaceOrientations() const
{
    return platform::OrientationLandscapeRight;
}

platform::LivePlayer *VLCPlayerViewController::mediaPlayer() const
{
    return m_mediaPlayer;
}

platform::VideoFrameView *VLCPlayerViewController::viewPlayer() const
{
    return m_viewPlayer;
}

platform::View *VLCPlayerViewController::viewMask() const
{
    return m_viewMask;
}

platform::ActivityIndicator *VLCPlayerViewController::activityView() const
{
    return m_activityView;
}

platform::View *VLCPlayerViewController::backView() const
{
    return m_backView;
}

platform::Label *VLCPlayerViewController::titleLable() const
{
    return m_titleLable;
}

platform::Button *VLCPlayerViewController::playControl() const
{
    return m_playControl;
}

qreal VLCPlayerViewController::backViewHeight() const
{
    return m_backView ? m_backView->frame().height() : 0;
}

void VLCPlayerViewController::setBackViewHeight(qreal height)
{
    if (m_backView)
        m_backView->setFrame(QRectF(m_backView->frame().topLeft(), QSizeF(m_backView->frame().width(), height)));
}

void VLCPlayerViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::black);
    if (m_viewMask)
        m_viewMask->setBackgroundColor(Qt::black);
    if (m_titleLable)
        m_titleLable->setText(m_title);

    // Parent of the player and both timers, and context of the delayed step in btnPlayer_Click, so
    // that deleting it ends them all.
    m_playerContext = new QObject(this);
    m_mediaPlayer = new platform::LivePlayer(m_playerContext);
    m_mediaPlayer->setDrawable(m_viewPlayer);
    m_mediaPlayer->setScaleFactor(0);
    m_mediaPlayer->onStateChanged = [this](platform::LivePlayer::State state) { mediaPlayerStateChanged(int(state)); };
    m_delayedPlay = new QTimer(m_playerContext);
    m_delayedPlay->setSingleShot(true);
    // A coarse timer may fire 5 % early; the cover stays the full 3 s.
    m_delayedPlay->setTimerType(Qt::PreciseTimer);
    m_delayedPlay->setInterval(int(vlcPlayerBufferingPlaySeconds * 1000));
    connect(m_delayedPlay, &QTimer::timeout, this, [this] { enterPhasePlay(); });
    // A buffering report while the picture plays covers it only when no new frame came for
    // the same 3 s; the cover goes with the next frame.
    m_stallCheck = new QTimer(m_playerContext);
    m_stallCheck->setSingleShot(true);
    m_stallCheck->setTimerType(Qt::PreciseTimer);
    m_stallCheck->setInterval(int(vlcPlayerBufferingPlaySeconds * 1000));
    connect(m_stallCheck, &QTimer::timeout, this, [this] { checkStall(); });

    // Phase 0 covers the picture without a spinner; vlcPlayer then moves on to phase 2, and the
    // state reports take over from there.
    enterPhase(0);
    vlcPlayer();
    setBackViewHeight(0);

    auto *tap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { toggleControlsVisible(); });
    view()->addGestureRecognizer(tap);
}

void VLCPlayerViewController::vlcPlayer()
{
    // There is no player before viewDidLoad or after dropPlayer.
    if (!m_mediaPlayer)
        return;
    m_mediaPlayer->setMedia(m_videoUrl);
    if (m_mediaPlayer->isPlaying())
        m_mediaPlayer->pause();
    m_mediaPlayer->play();
    enterPhase(2);
}

// Buffering is judged by whether a frame has been shown yet. Without one, the loading cover
// appears at once and m_delayedPlay lifts it; with one, the picture stays and m_stallCheck finds
// out whether it really stands still. States other than error and buffering lift the cover
// immediately.
void VLCPlayerViewController::mediaPlayerStateChanged(int value)
{
    using State = platform::LivePlayer::State;
    switch (State(value)) {
    case State::Error:
        platform::ProgressHUD::showError(QStringLiteral("该视频不能播放"));
        updatePlayControl();
        return;
    case State::Buffering:
        // libvlc reports buffering while it plays too: once a picture is up it stays unless
        // the picture really stops.
        if (m_viewPlayer && m_viewPlayer->framesShown() > 0) {
            // A negative count means that no check is under way. Further reports during a check
            // neither replace the remembered count nor push the timer back, so a steady flow of
            // reports cannot put off the verdict.
            if (m_stallFrames < 0) {
                m_stallFrames = m_viewPlayer->framesShown();
                // checkStall shortens the interval while it polls, so the full wait has to be
                // restored for a new check.
                m_stallCheck->setInterval(int(vlcPlayerBufferingPlaySeconds * 1000));
                m_stallCheck->start();
            }
            updatePlayControl();
            return;
        }
        // Loading until 3 s after the last buffering report.
        m_delayedPlay->stop();
        enterPhaseLoading();
        // Each report starts the wait afresh: with reports at 0 s and 2 s, the cover lifts at 5 s.
        m_delayedPlay->start();
        updatePlayControl();
        return;
    default:
        enterPhasePlay();
        updatePlayControl();
        return;
    }
}

// Compares the frames shown now with the count kept at the buffering report. Say 120 was kept: if
// it is still 120 after 3 s, the picture is covered and looked at every 100 ms; at 121 the cover
// goes, and the count returns to -1 so that the next report can begin a new check.
void VLCPlayerViewController::checkStall()
{
    if (!m_viewPlayer)
        return;
    const int frames = m_viewPlayer->framesShown();
    // Any difference counts as a new frame, even a lower count.
    if (frames != m_stallFrames) {
        if (m_stalled)
            enterPhasePlay();
        m_stalled = false;
        m_stallFrames = -1;
        return;
    }
    // No new frame since the report: the stream has stalled; cover it until one comes.
    if (!m_stalled)
        enterPhaseLoading();
    // Remembered so that the polls that follow do not enter the loading phase again, and so that
    // the next frame knows there is a cover to lift.
    m_stalled = true;
    m_stallCheck->setInterval(vlcPlayerStallPollMs);
    m_stallCheck->start();
}

bool VLCPlayerViewController::showsRestart() const
{
    // Asked of the player itself: libvlc goes on reporting buffering while it plays.
    return m_mediaPlayer && m_mediaPlayer->isPlaying();
}

void VLCPlayerViewController::updatePlayControl()
{
    if (!m_playControl)
        return;
    // The control shows what a tap does: it always opens the stream again, which for a stream
    // in sight means starting it over, and otherwise means playing it.
    const QString kind = showsRestart() ? QStringLiteral("replay") : QStringLiteral("play");
    m_playControl->setBackgroundImage(platform::Image::named(QStringLiteral("player_btn_%1_normal.png").arg(kind)));
    m_playControl->setBackgroundImage(platform::Image::named(QStringLiteral("player_btn_%1_highlight.png").arg(kind)),
                                      platform::Control::Highlighted);
}

// Opens the stream from the start instead of resuming it, by setting the media again. Type 1 shows
// the spinner for one second and then uncovers the picture whether or not a frame has come; other
// types uncover it straight away.
void VLCPlayerViewController::btnPlayer_Click()
{
    if (!m_mediaPlayer)
        return;
    m_mediaPlayer->setMedia(m_videoUrl);
    if (m_mediaPlayer->isPlaying())
        m_mediaPlayer->pause();
    m_mediaPlayer->play();
    if (m_type == 1) {
        enterPhase(1);
        // Tied to the player's context, so closing the screen within that second drops the step.
        platform::Dispatch::after(vlcPlayerLoadingMs, m_playerContext, [this] { enterPhase(2); });
    } else {
        enterPhase(2);
    }
}

// Closing goes through the presenting controller, so the screen has to be presented, not pushed.
// The player is dropped as the screen disappears.
void VLCPlayerViewController::backButtonClick(int tag)
{
    if (tag == kHideButtonTag)
        setBackViewHeight(0);
    else if (tag == kCloseButtonTag)
        BwkUIKit::dismissViewController(presentingViewController());
}

// A tap only opens the bar: tapping again leaves it open, and the hide button is what folds it
// away.
void VLCPlayerViewController::toggleControlsVisible()
{
    setBackViewHeight(kBackViewHeight);
}

// m_phase records just the phases entered here. The state reports and the stall check call the
// enterPhase helpers directly and leave it as it was, so it does not tell whether the cover is up.
// An unknown number changes no view but is still recorded.
void VLCPlayerViewController::enterPhase(uint phase)
{
    switch (phase) {
    case 0: enterPhaseInit(); break;
    case 1: enterPhaseLoading(); break;
    case 2: enterPhasePlay(); break;
    default: break;
    }
    m_phase = phase;
}

// Covered without a spinner, as nothing is being loaded yet; enterPhaseLoading differs only in
// showing one.
void VLCPlayerViewController::enterPhaseInit()
{
    if (m_viewMask)
        m_viewMask->setVisible(true);
    if (m_activityView) {
        m_activityView->stopAnimating();
        m_activityView->setVisible(false);
    }
}

void VLCPlayerViewController::enterPhaseLoading()
{
    if (m_viewMask)
        m_viewMask->setVisible(true);
    if (m_activityView) {
        m_activityView->setVisible(true);
        m_activityView->startAnimating();
    }
}

void VLCPlayerViewController::enterPhasePlay()
{
    if (m_viewMask)
        m_viewMask->setVisible(false);
    if (m_activityView) {
        m_activityView->stopAnimating();
        m_activityView->setVisible(false);
    }
}

void VLCPlayerViewController::viewWillDisappear(bool animated)
{
    UniversalViewController::viewWillDisappear(animated);
    // The player must not go on streaming behind another screen. Only viewDidLoad creates one,
    // which is why the methods that start playback test for null.
    dropPlayer();
}

void VLCPlayerViewController::dropPlayer()
{
    // Stopped while it is still whole, before its parent is deleted.
    if (m_mediaPlayer && m_mediaPlayer->hasMedia())
        m_mediaPlayer->stop();
    // The player, its delayed steps and its queued events go together.
    delete m_playerContext;
    // The other three were children of the deleted context, so all four pointers are cleared
    // together. A second call then finds no player, and deleting null does nothing.
    m_playerContext = nullptr;
    m_mediaPlayer = nullptr;
    m_delayedPlay = nullptr;
    m_stallCheck = nullptr;
}

/*
 * Positions a message bar, its list and the voice panel for a host that builds those parts itself
 * and passes them to attach(). Keyboard notices, drags, text changes and mode switches set the
 * bar's y first and then derive the list's bottom inset from where the bar now stands, through
 * barCover(). That order holds throughout, since the inset is read from the bar's frame. Voice
 * mode is the enabled state of the bar's keyboard button, which must be changed before
 * recordBackWillShowHide() runs.
 */
#include "media/composer/QVComposerLayout.h"

#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "media/composer/QVMessagesView.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/DetachedView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <algorithm>

QVComposerLayout::QVComposerLayout(platform::View *host, QObject *parent)
    : QObject(parent), m_host(host)
{
}

QVComposerLayout::~QVComposerLayout()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The clear button is in a view only in voice mode; out of it, the layout is its owner.
    platform::deleteIfDetached(m_clearButton);
}

// Stores parts that the caller has made; the buttons' actions and the keyboard observers are not
// set up here.
void QVComposerLayout::attach(platform::TableView *list, QVMessageInputView *bar, platform::Button *clearButton,
                              VoiceNoteRecorder *voice)
{
    m_list = list;
    m_bar = bar;
    m_clearButton = clearButton;
    m_voice = voice;
}

void QVComposerLayout::observeKeyboard()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // Clears an earlier registration, so that calling this again leaves one observer for each
    // notice rather than two.
    center.removeObserver(this, platform::Keyboard::WillShowNotification);
    center.removeObserver(this, platform::Keyboard::WillHideNotification);
    for (const QString &name : {platform::Keyboard::WillShowNotification, platform::Keyboard::WillHideNotification})
        center.addObserver(this, name, [this](const platform::Notification &n) { keyboardWillShowHide(n.userInfo); });
}

double QVComposerLayout::hostHeight() const
{
    return m_host ? m_host->bounds().height() : 0;
}

double QVComposerLayout::barCover() const
{
    // How far the bar's top stands above the place of a standard bar at the host's bottom. Resting
    // there it is 0; grown by 20 it is 20; raised by a panel as well, the panel's height is added.
    return m_bar ? hostHeight() - m_bar->frame().y() - kBarHeight : 0;
}

void QVComposerLayout::setBarY(double y)
{
    if (!m_bar)
        return;
    QRectF frame = m_bar->frame();
    frame.moveTop(y);
    m_bar->setFrame(frame);
}

void QVComposerLayout::setListBottomInset(double inset)
{
    if (!m_list)
        return;
    platform::EdgeInsets insets = m_list->contentInset();
    insets.bottom = inset;
    m_list->setContentInset(insets);
}

void QVComposerLayout::scrollToBottomAnimated(bool animated)
{
    // The owner's own scrolling takes precedence; the list's last row is only the fallback.
    if (m_scrollToBottom) {
        m_scrollToBottom(animated);
        return;
    }
    if (!m_list)
        return;
    const int rows = m_list->numberOfRows(0);
    // With 5 rows the target is row 4; an empty list would ask for row -1, so it is skipped.
    if (rows > 0)
        m_list->scrollRectToVisible(m_list->rectForRow(platform::IndexPath{0, rows - 1}), animated);
}

void QVComposerLayout::keyboardWillShowHide(const QVariantMap &info)
{
    // The window is needed too, because the keyboard's frame is converted from its coordinates.
    if (!m_bar || !m_list || !m_host || !m_host->window())
        return;
    const QRectF keyboard = info.value(platform::Keyboard::FrameEndKey).toRectF();
    const double duration = info.value(platform::Keyboard::AnimationDurationKey).toDouble();
    const int curve = info.value(platform::Keyboard::AnimationCurveKey).toInt();
    const double viewHeight = hostHeight();
    const double keyboardTop = m_host->convertPointFromView(keyboard.topLeft(), m_host->window()).y();
    // The keyboard leaving for the voice panel may be told after the bar went up onto the
    // panel: the bar stays there.
    platform::Button *keyboardButton = m_bar->keyboardButton();
    if (keyboardButton && keyboardButton->isEnabled() && keyboardTop >= viewHeight)
        return;
    platform::Animation::animate(duration, [&] {
        // Puts the bar on the keyboard, with its top no lower than that of a standard bar at the
        // bottom. For a host of 568, a keyboard top at 352 and a bar of 60, y is 292.
        setBarY(std::min(keyboardTop - m_bar->frame().height(), viewHeight - kBarHeight));
        setListBottomInset(barCover());
    }, {}, QVMessagesView::curveForOptions(QVMessagesView::animationOptionsForCurve(curve)));
}

void QVComposerLayout::textViewDidBeginEditing(platform::TextView *textView)
{
    textView->becomeFirstResponder();
    // Zero stands for not measured yet. The height is taken before the first edit, so that
    // growWithText has something to compare with.
    if (m_previousTextViewContentHeight == 0 && m_bar && m_bar->textView())
        m_previousTextViewContentHeight = m_bar->textView()->contentHeight(QVMessageInputView::maxHeight());
    scrollToBottomAnimated(true);
}

void QVComposerLayout::textViewDidEndEditing(platform::TextView *textView)
{
    scrollToBottomAnimated(true);
    textView->resignFirstResponder();
}

void QVComposerLayout::textViewDidChange()
{
    QVDismissiveTextView *text = m_bar ? m_bar->textView() : nullptr;
    if (!text)
        return;
    // The returned height is the starting point of the next call, so it has to be stored. The bar
    // is given the list and an unanimated scroll to use as it grows.
    m_previousTextViewContentHeight =
        m_bar->growWithText(m_previousTextViewContentHeight, m_list, [this] { scrollToBottomAnimated(false); });
    enableSendForText();
}

void QVComposerLayout::enableSendForText()
{
    QVDismissiveTextView *text = m_bar ? m_bar->textView() : nullptr;
    // Blank text keeps the send button disabled.
    if (text && m_bar->sendButton())
        m_bar->sendButton()->setEnabled(!text->isBlank());
}

void QVComposerLayout::keyboardDidScrollToPoint(const QPointF &point)
{
    if (!m_host || !m_bar)
        return;
    // The point is in window coordinates. Converted to y 400, with a bar of 60, it puts the bar's
    // top at 340.
    const double y = m_host->convertPointFromView(point, m_host->window()).y();
    setBarY(y - m_bar->frame().height());
}

void QVComposerLayout::keyboardWillBeDismissed()
{
    if (!m_bar)
        return;
    setBarY(hostHeight() - m_bar->frame().height());
    setListBottomInset(barCover());
}

void QVComposerLayout::keyboardWillSnapBackToPoint(const QPointF &point)
{
    // Places the bar as a drag does. That leaves the inset untouched, but removeVoiceInput ends in
    // recordBackWillShowHide, which sets it from the new position.
    keyboardDidScrollToPoint(point);
    removeVoiceInput();
}

void QVComposerLayout::startSendVoice(std::function<void()> keyboardAction)
{
    if (!m_bar || !m_voice)
        return;
    // The text keyboard has to leave first, as the voice panel takes its place at the bottom.
    m_bar->resignFirstResponder();
    if (m_clearButton)
        m_bar->addSubview(m_clearButton);
    setBarY(hostHeight() - m_bar->frame().height() - VoiceNoteRecorder::kPanelHeight);
    m_voice->buildVoicePanel(m_host, m_bar->frame().width());
    platform::Button *keyboard = QVMessagesView::defaultKeyboardButton();
    // This marks voice mode. It must be done, and the button set on the bar, before
    // recordBackWillShowHide, or the layout would be computed as for text input.
    keyboard->setEnabled(true);
    // Measured from the bar's bottom, so the button stays low in a grown bar: height 45 gives y 6,
    // height 65 gives y 26.
    keyboard->setFrame(QRectF(5, m_bar->frame().height() - 39, 34, 34));
    keyboard->addTarget(platform::Control::Event::TouchUpInside,
                        [action = std::move(keyboardAction)](platform::Control *) {
                            if (action)
                                action();
                        });
    m_bar->setKeyboardButton(keyboard);
    recordBackWillShowHide();
    scrollToBottomAnimated(true);
}

void QVComposerLayout::leaveVoiceMode(bool giveKeyboard)
{
    if (!m_bar)
        return;
    // The bar goes down before removeVoiceInput, whose last step computes the list inset from the
    // bar's position.
    setBarY(hostHeight() - m_bar->frame().height());
    removeVoiceInput();
    QVDismissiveTextView *text = m_bar->textView();
    if (text && m_previousTextViewContentHeight == 0)
        m_previousTextViewContentHeight = text->contentHeight(QVMessageInputView::maxHeight());
    scrollToBottomAnimated(true);
    // Focus is asked for last, when the panel is gone and the keyboard button disabled.
    if (giveKeyboard && text)
        text->becomeFirstResponder();
}

void QVComposerLayout::removeVoiceInput()
{
    if (!m_bar)
        return;
    if (m_voice)
        m_voice->removeVoicePanel();
    // The send picture looks the same enabled or not: a send left dead while its text is
    // there would silently do nothing, so it goes by the text as after any edit.
    enableSendForText();
    if (platform::Button *keyboard = m_bar->keyboardButton()) {
        // Disabling is what ends voice mode; removing the button from its view would not. The call
        // to recordBackWillShowHide below depends on it.
        keyboard->setEnabled(false);
        keyboard->removeFromSuperview();
    }
    if (m_clearButton)
        m_clearButton->removeFromSuperview();
    recordBackWillShowHide();
}

void QVComposerLayout::recordBackWillShowHide()
{
    if (!m_bar || !m_list)
        return;
    platform::Button *keyboard = m_bar->keyboardButton();
    if (keyboard && keyboard->isEnabled()) {
        inputToolBarViewShow();
        return;
    }
    // Out of voice mode the bar may still stand raised (on the keyboard after a snap back,
    // or grown with its text): the list keeps room for it.
    platform::Animation::animate(kSlideSeconds, [&] { setListBottomInset(barCover()); });
}

void QVComposerLayout::inputToolBarViewShow()
{
    if (!m_bar)
        return;
    const double h = hostHeight();
    // The block captures locals by reference, so it has to run before this method returns.
    platform::Animation::animate(kSlideSeconds, [&] {
        setBarY(h - m_bar->frame().height() - VoiceNoteRecorder::kPanelHeight);
        setListBottomInset(barCover());
    });
}

void QVComposerLayout::inputToolBarViewHide(bool resignAfter)
{
    if (!m_bar)
        return;
    const double h = hostHeight();
    // The completion block runs after the slide and may outlive the bar, so it takes a guarded
    // copy instead of going through this object.
    const QPointer<QVMessageInputView> bar = m_bar;
    platform::Animation::animate(kSlideSeconds, [&] {
        setBarY(h - m_bar->frame().height());
        setListBottomInset(barCover());
    }, [bar, resignAfter](bool) {
        // With resignAfter the bar gives up the keyboard only when the slide has finished.
        if (resignAfter && bar)
            bar->resignFirstResponder();
    });
}

void QVComposerLayout::clearText()
{
    if (QVDismissiveTextView *text = m_bar ? m_bar->textView() : nullptr) {
        text->setText(QString());
        // Runs the normal change handling, so the bar's height and the send button follow the
        // emptied field.
        textViewDidChange();
    }
}

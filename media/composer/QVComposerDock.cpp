/*
 * Keeps a message bar, the list above it and the keyboard or voice panel in step. build() creates
 * the parts and must run before the handlers that use the bar directly. Keyboard notices, drags,
 * text changes and button taps then end in the same two adjustments: the bar's y, and a list
 * bottom inset that says how far the bar stands above its resting place. Voice mode has no flag of
 * its own; it is read from the bar's keyboard button being enabled, so that button's state has to
 * change before the layout is recomputed.
 */
#include "media/composer/QVComposerDock.h"

#include "media/composer/QVMessagesView.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {
constexpr double kComposerDockSlideSeconds = 0.25;
} // namespace

QVComposerDock::QVComposerDock(platform::View *host, platform::TableView *list, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_list(list)
{
}

QVComposerDock::~QVComposerDock()
{
    // The keyboard observers capture this object, so they have to be gone before it is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVComposerDock::build(const QRectF &barFrame)
{
    m_bar = new QVMessageInputView(barFrame, this);
    if (QVDismissiveTextView *text = m_bar->textView()) {
        if (m_list)
            text->setDismissivePanGestureRecognizer(m_list->panGestureRecognizer());
        // From here on the dock receives the text view's drag calls, which move the bar along with
        // the keyboard.
        text->setKeyboardDelegate(this);
    }
    platform::Button *send = QVMessagesView::defaultSendButton();
    // An empty field has nothing to send; textViewDidChange enables the button once there is text
    // other than whitespace.
    send->setEnabled(false);
    // In a bar 320 wide the button starts at 262 and ends at 314, leaving 6 at the right.
    send->setFrame(QRectF(barFrame.width() - 58, 5.5, 52, 34));
    send->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { sendPressed(); });
    m_bar->setSendButton(send);
    platform::Button *voice = QVMessagesView::defaultVoiceButton();
    voice->setFrame(QRectF(5, 5.5, 34, 34));
    voice->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { startSendVoice(); });
    m_bar->setVoiceButton(voice);
    platform::Button *plus = QVMessagesView::defaultPlusButton();
    plus->setFrame(QRectF(42, 5.5, 34, 34));
    plus->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) {
        if (onPlus)
            onPlus();
    });
    m_bar->setPlusButton(plus);
    m_host->addSubview(m_bar);

    // Created here but put on the bar only by startSendVoice, and taken off again by
    // removeVoiceInput.
    m_clearButton = new platform::Button(QRectF(78, 3, barFrame.width() - 58, 40));
    m_clearButton->setBackgroundColor(Qt::transparent);
    m_voice = new VoiceNoteRecorder(this);
    observeKeyboard();
}

QString QVComposerDock::text() const
{
    QVDismissiveTextView *field = m_bar ? m_bar->textView() : nullptr;
    return field ? field->text() : QString();
}

void QVComposerDock::setText(const QString &text)
{
    if (QVDismissiveTextView *field = m_bar ? m_bar->textView() : nullptr) {
        field->setText(text);
        // Runs the change handler directly, so that text set by code also updates the bar's
        // height, the list inset and the send button.
        textViewDidChange(field);
    }
}

void QVComposerDock::observeKeyboard()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // Removing first lets this be called repeatedly: a second registration would otherwise handle
    // each keyboard notice twice.
    center.removeObserver(this, platform::Keyboard::WillShowNotification);
    center.removeObserver(this, platform::Keyboard::WillHideNotification);
    for (const QString &name : {platform::Keyboard::WillShowNotification, platform::Keyboard::WillHideNotification})
        center.addObserver(this, name, [this](const platform::Notification &n) { keyboardWillShowHide(n.userInfo); });
}

void QVComposerDock::scroll(bool animated)
{
    if (scrollToBottom)
        scrollToBottom(animated);
}

void QVComposerDock::setBarY(double y)
{
    QRectF frame = m_bar->frame();
    frame.moveTop(y);
    m_bar->setFrame(frame);
}

void QVComposerDock::setListBottomInset(double inset)
{
    if (!m_list)
        return;
    platform::EdgeInsets insets = m_list->contentInset();
    insets.bottom = inset;
    m_list->setContentInset(insets);
}

void QVComposerDock::keyboardWillShowHide(const QVariantMap &info)
{
    if (!m_bar || !m_host)
        return;
    const QRectF keyboard = info.value(platform::Keyboard::FrameEndKey).toRectF();
    const double duration = info.value(platform::Keyboard::AnimationDurationKey).toDouble();
    const int curve = info.value(platform::Keyboard::AnimationCurveKey).toInt();
    const double viewHeight = m_host->bounds().height();
    // The keyboard's frame is in window coordinates, while the bar is placed in the host's.
    const double keyboardTop = m_host->convertPointFromView(keyboard.topLeft(), m_host->window()).y();
    // The keyboard leaving for the voice panel may be told after the bar went up onto the
    // panel: the bar stays there.
    if (isInVoiceMode() && keyboardTop >= viewHeight)
        return;
    platform::Animation::animate(duration, [&] {
        // The bar sits on the keyboard, but its top goes no lower than a standard bar at the
        // host's bottom. With a host 568 high, the keyboard's top at 352 and a bar of 60, y is
        // 292.
        const double y = std::min(keyboardTop - m_bar->frame().height(), viewHeight - kBarHeight);
        setBarY(y);
        setListBottomInset(viewHeight - y - kBarHeight);
    }, {}, QVMessagesView::curveForOptions(QVMessagesView::animationOptionsForCurve(curve)));
}

void QVComposerDock::textViewDidBeginEditing(platform::TextView *textView)
{
    textView->becomeFirstResponder();
    // Zero means not measured yet. The height before the first edit is the baseline that
    // textViewDidChange compares with.
    if (m_previousTextViewContentHeight == 0 && m_bar->textView())
        m_previousTextViewContentHeight = m_bar->textView()->contentHeight();
    scroll(true);
}

void QVComposerDock::textViewDidEndEditing(platform::TextView *textView)
{
    scroll(true);
    textView->resignFirstResponder();
}

void QVComposerDock::textViewDidChange(platform::TextView *)
{
    QVDismissiveTextView *text = m_bar ? m_bar->textView() : nullptr;
    if (!text)
        return;
    const double maxHeight = QVMessageInputView::maxHeight();
    const double height = text->contentHeight();
    const double prev = m_previousTextViewContentHeight;
    const bool shrinking = height < prev;
    // A field already at its maximum that isn't shrinking needs no layout work; it stays at that
    // height.
    if (!(!shrinking && prev == maxHeight)) {
        // Growth is cut off at the maximum. If that were 100, going from 80 to 130 would give
        // min(50, 20) = 20, and going from 100 to 60 would give -40.
        const double change = std::min(height - prev, maxHeight - prev);
        if (change != 0) {
            // Growing resizes the text view before the slide, so the new line has room at once;
            // shrinking waits for the completion block.
            if (!shrinking)
                m_bar->adjustTextViewHeightBy(change);
            // The completion block can outlive the bar, so it holds a guarded pointer of its own
            // and tests it.
            QPointer<QVMessageInputView> bar = m_bar;
            platform::Animation::animate(kComposerDockSlideSeconds, [&] {
                if (m_list) {
                    platform::EdgeInsets insets = m_list->contentInset();
                    insets.bottom += change;
                    m_list->setContentInset(insets);
                }
                scroll(false);
                QRectF frame = bar->frame();
                // Moving only the top edge keeps the bottom in place and changes the height too:
                // top 300 and height 45 with a change of 20 become top 280 and height 65.
                frame.setTop(frame.top() - change);
                bar->setFrame(frame);
            }, [bar, change, shrinking](bool) {
                if (shrinking && bar)
                    bar->adjustTextViewHeightBy(change);
            });
        }
        // Stored with the same cap, so the comparison with maxHeight above matches exactly once
        // the limit is reached.
        m_previousTextViewContentHeight = std::min(height, maxHeight);
    }
    m_bar->sendButton()->setEnabled(!QVMessagesView::trimWhitespace(text->text()).isEmpty());
}

void QVComposerDock::keyboardDidScrollToPoint(const QPointF &point)
{
    // During a drag the bar's bottom edge follows the reported point, which arrives in window
    // coordinates. The list inset is left alone until the drag ends.
    const double y = m_host->convertPointFromView(point, m_host->window()).y();
    setBarY(y - m_bar->frame().height());
}

void QVComposerDock::keyboardWillBeDismissed()
{
    const double viewHeight = m_host->bounds().height();
    setBarY(viewHeight - m_bar->frame().height());
    // Reads the frame that the line above has just set, so the order matters. A standard bar gives
    // 0, one that is 20 taller gives 20.
    setListBottomInset(viewHeight - m_bar->frame().y() - kBarHeight);
}

void QVComposerDock::keyboardWillSnapBackToPoint(const QPointF &point)
{
    const double y = m_host->convertPointFromView(point, m_host->window()).y();
    setBarY(y - m_bar->frame().height());
    removeVoiceInput();
}

void QVComposerDock::sendPressed()
{
    QVDismissiveTextView *text = m_bar ? m_bar->textView() : nullptr;
    if (!text || text->text().isEmpty())
        return;
    // Voice mode ends and the bar goes down before onSend runs. The text isn't cleared here, so
    // the handler can still read it through text().
    keyboardButtonHide();
    inputToolBarViewHide();
    text->resignFirstResponder();
    if (onSend)
        onSend();
}

void QVComposerDock::startSendVoice()
{
    if (!m_bar)
        return;
    // Gives up the text keyboard first, since the voice panel takes the same space at the bottom.
    m_bar->resignFirstResponder();
    m_bar->addSubview(m_clearButton);
    const double h = m_host->bounds().height();
    // With a host 568 high and a bar of 45, y is 568 - 45 - 216 = 307.
    setBarY(h - m_bar->frame().height() - kPanelHeight);
    m_voice->buildVoicePanel(m_host, m_bar->frame().width());
    platform::Button *keyboard = QVMessagesView::defaultKeyboardButton();
    // An enabled keyboard button is what isInVoiceMode reads. It has to be enabled and set on the
    // bar before recordBackWillShowHide, which picks its branch by it.
    keyboard->setEnabled(true);
    keyboard->setFrame(QRectF(5, m_bar->frame().height() - 45 + 6, 34, 34));
    keyboard->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { keyboardButtonAction(); });
    m_bar->setKeyboardButton(keyboard);
    recordBackWillShowHide();
    scroll(true);
}

bool QVComposerDock::isInVoiceMode() const
{
    platform::Button *keyboard = m_bar ? m_bar->keyboardButton() : nullptr;
    return keyboard && keyboard->isEnabled();
}

void QVComposerDock::leaveVoiceMode(bool giveKeyboard)
{
    if (!m_bar)
        return;
    setBarY(m_host->bounds().height() - m_bar->frame().height());
    removeVoiceInput();
    QVDismissiveTextView *text = m_bar->textView();
    if (text && m_previousTextViewContentHeight == 0)
        m_previousTextViewContentHeight = text->contentHeight();
    scroll(true);
    // Focus comes last, once removeVoiceInput has ended voice mode.
    if (giveKeyboard && text)
        text->becomeFirstResponder();
}

void QVComposerDock::removeVoiceInput()
{
    if (m_voice)
        m_voice->removeVoicePanel();
    if (m_bar->sendButton())
        m_bar->sendButton()->setEnabled(false);
    if (platform::Button *keyboard = m_bar->keyboardButton()) {
        // Disabling ends voice mode as isInVoiceMode sees it; taking the button out of its view
        // alone would not. It must come before recordBackWillShowHide below.
        keyboard->setEnabled(false);
        keyboard->removeFromSuperview();
    }
    if (m_clearButton)
        m_clearButton->removeFromSuperview();
    recordBackWillShowHide();
}

void QVComposerDock::keyboardButtonAction()
{
    leaveVoiceMode(true);
}

void QVComposerDock::keyboardButtonHide()
{
    leaveVoiceMode(false);
}

void QVComposerDock::recordBackWillShowHide()
{
    if (!m_bar || !m_host)
        return;
    const double h = m_host->bounds().height();
    if (isInVoiceMode()) {
        platform::Animation::animate(kComposerDockSlideSeconds, [&] {
            setBarY(h - m_bar->frame().height() - kPanelHeight);
            // For a standard bar this comes to the panel's 216; a bar 20 taller gives 236, so the
            // last row stays clear of it.
            setListBottomInset(h - m_bar->frame().y() - kBarHeight);
        });
    } else if (m_list) {
        platform::Animation::animate(kComposerDockSlideSeconds, [&] { m_list->setContentInset({}); });
    }
}

void QVComposerDock::inputToolBarViewShow()
{
    // Raises the bar by the panel's height whatever the mode, without building a panel or touching
    // the keyboard button.
    const double h = m_host->bounds().height();
    platform::Animation::animate(kComposerDockSlideSeconds, [&] {
        setBarY(h - m_bar->frame().height() - kPanelHeight);
        setListBottomInset(h - m_bar->frame().y() - kBarHeight);
    });
}

void QVComposerDock::inputToolBarViewHide()
{
    const double h = m_host->bounds().height();
    platform::Animation::animate(kComposerDockSlideSeconds, [&] {
        setBarY(h - m_bar->frame().height());
        // With the bar at the bottom, only its growth beyond kBarHeight remains as inset.
        setListBottomInset(h - m_bar->frame().y() - kBarHeight);
    });
}

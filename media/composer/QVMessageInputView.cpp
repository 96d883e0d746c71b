/*
 * Builds a composer bar from layered views and resizes it as its text grows. The constructor picks
 * the field's frame from the layout type and hands editing events to the delegate. growWithText
 * compares the text's height with the one last applied, moves the bar's top edge and the list's
 * bottom inset by the difference, and has adjustTextViewHeightBy resize the field. The caller
 * keeps the returned height and passes it to the next call. A bar built without a field skips all
 * text work.
 */
#include "media/composer/QVMessageInputView.h"

#include "core/SettingData.h"
#include "media/composer/QVBubbleView.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessagesView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/DetachedView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

QVMessageInputView::QVMessageInputView(const QRectF &frame, QVMessageInputViewTextDelegate *delegate, QWidget *parent)
    : platform::ImageView(frame, QVMessagesView::inputBar(), parent)
{
    setBackgroundColor(Qt::white);
    setUserInteractionEnabled(true);

    // The frame is empty for a type other than 1 or 2, and also when the bar is too narrow to
    // leave the field any width. The bar then stays without a field, so m_textView is null and
    // later methods have to check it.
    const QRectF fieldFrame = textViewFrameForType(SettingData::sharedSettingData().textViewType, frame.width());
    if (fieldFrame.isEmpty())
        return;
    // In a bar 320 wide and 45 high, type 1 gives a field at x 81, 175 wide, and so an outline at
    // x 80, 183 wide and as high as the bar.
    const QRectF outlineFrame(fieldFrame.x() - 1, 0, fieldFrame.width() + 8, frame.height());
    // The field's white fills the outline's rounded line and grows with it; the text view,
    // taller and narrower than the line, paints nothing of its own.
    auto *fieldBackground = new platform::View(outlineFrame.marginsRemoved(QVMessagesView::inputFieldOutlineInsets()));
    fieldBackground->setBackgroundColor(Qt::white);
    fieldBackground->setCornerRadius(QVMessagesView::kInputFieldOutlineRadius);
    fieldBackground->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    fieldBackground->setUserInteractionEnabled(false);
    addSubview(fieldBackground);

    m_textView = new QVDismissiveTextView(fieldFrame);
    m_textView->setBackgroundColor(Qt::transparent);
    m_textView->setContentInset({});
    m_textView->setScrollEnabled(true);
    m_textView->setFont(QVBubbleView::font());
    // Only the width follows the bar by itself; the height is set by adjustTextViewHeightBy, which
    // growWithText times against the slide.
    m_textView->setAutoresizingMask(FlexibleWidth);
    // The field reaches under the outline's bottom line, and grows and shrinks with the bar: its
    // lines end where the outline's inside does.
    m_textView->setBottomInset(fieldFrame.bottom() - (frame.height() - QVMessagesView::inputFieldOutlineInsets().bottom()));
    addSubview(m_textView);

    auto *field = new platform::ImageView(outlineFrame, QVMessagesView::inputField());
    field->setBackgroundColor(Qt::transparent);
    // The outline grows with the bar as the text takes more lines.
    field->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The field's frame picture lies over the text; taps go through to it.
    field->setUserInteractionEnabled(false);
    field->setAttribute(Qt::WA_TransparentForMouseEvents);
    addSubview(field);

    // The handlers hold the plain delegate pointer, so the delegate must live as long as the field
    // can still report editing.
    if (delegate) {
        m_textView->didBeginEditing = [delegate](platform::TextView *view) { delegate->textViewDidBeginEditing(view); };
        m_textView->didEndEditing = [delegate](platform::TextView *view) { delegate->textViewDidEndEditing(view); };
        m_textView->didChange = [delegate](platform::TextView *view) { delegate->textViewDidChange(view); };
    }
}

// Both types end the field 64 before the bar's right edge, 6 short of the standard send button.
// Type 1 starts it at 81, past the voice and plus buttons; type 2 starts it at 44, with room for
// one button.
QRectF QVMessageInputView::textViewFrameForType(qint64 type, double barWidth)
{
    if (type == 1)
        return QRectF(81, 5.5, barWidth - 145, 40);
    if (type == 2)
        return QRectF(44, 5.5, barWidth - 108, 40);
    return {};
}

int QVMessageInputView::maxLines()
{
    return QVMessagesView::isPad() ? 8 : 4;
}

QVMessageInputView::~QVMessageInputView()
{
    // The keyboard button leaves the bar with voice mode but stays this bar's.
    for (platform::Button *button : {m_sendButton.data(), m_voiceButton.data(), m_plusButton.data(), m_keyboardButton.data()})
        platform::deleteIfDetached(button);
}

void QVMessageInputView::setSendButton(platform::Button *button) { replaceButton(m_sendButton, button); }
void QVMessageInputView::setVoiceButton(platform::Button *button) { replaceButton(m_voiceButton, button); }
void QVMessageInputView::setPlusButton(platform::Button *button) { replaceButton(m_plusButton, button); }
void QVMessageInputView::setKeyboardButton(platform::Button *button) { replaceButton(m_keyboardButton, button); }

// The slot owns its button: a different one is taken off the bar and deleted later, once control
// is back in the event loop. Setting the same button again keeps it and puts it back on the bar,
// and null just empties the slot.
void QVMessageInputView::replaceButton(QPointer<platform::Button> &slot, platform::Button *button)
{
    if (slot && slot != button) {
        slot->removeFromSuperview();
        slot->deleteLater();
    }
    slot = button;
    if (button)
        addSubview(button);
}

void QVMessageInputView::adjustTextViewHeightBy(double change)
{
    if (!m_textView)
        return;
    const QString text = m_textView->text();
    // The two line counts can differ, and the larger one decides the inset and the scrolling.
    const int lines = std::max(QVBubbleView::numberOfLinesForMessage(text), QVMessagesView::numberOfLines(text));
    QRectF frame = m_textView->frame();
    frame.setHeight(frame.height() + change);
    m_textView->setFrame(frame);
    const double inset = lines >= 6 ? 4 : 0;
    m_textView->setContentInset({inset, 0, inset, 0});
    m_textView->setScrollEnabled(lines >= 4);
    if (lines >= 6)
        m_textView->scrollToBottom();
}

void QVMessageInputView::resignFirstResponder()
{
    if (m_textView)
        m_textView->resignFirstResponder();
}

double QVMessageInputView::growWithText(double previousHeight, platform::ScrollView *list,
                                        const std::function<void()> &scrollToBottom)
{
    if (!m_textView)
        return previousHeight;
    const double most = maxHeight();
    const double height = m_textView->contentHeight(most);
    const double prev = previousHeight;
    const bool shrinking = height < prev;
    // At the maximum already, and the text has not become shorter: nothing is left to move.
    if (!shrinking && prev == most)
        return prev;
    // The second bound stops growth at the maximum. With a maximum of 200, going from 160 to a
    // text height of 230 gives min(70, 40) = 40. Shrinking from 100 to 60 gives -40.
    const double change = std::min(height - prev, most - prev);
    // Growing enlarges the field before the slide, so the new line has room at once; shrinking
    // waits for the slide to end, so the field is not cut while the bar is still tall.
    if (change != 0) {
        if (!shrinking)
            adjustTextViewHeightBy(change);
        QPointer<QVMessageInputView> bar(this);
        QPointer<platform::ScrollView> guardedList(list);
        platform::Animation::animate(0.25, [&] {
            if (guardedList) {
                platform::EdgeInsets insets = guardedList->contentInset();
                insets.bottom += change;
                guardedList->setContentInset(insets);
            }
            if (scrollToBottom)
                scrollToBottom();
            QRectF frame = bar->frame();
            // Moving only the top keeps the bar's bottom edge in place, so the height changes by
            // the same amount.
            frame.setTop(frame.top() - change);
            bar->setFrame(frame);
        }, [bar, change, shrinking](bool) {
            if (shrinking && bar)
                bar->adjustTextViewHeightBy(change);
        });
    }
    // contentHeight may answer more than the maximum, so the result is capped; the check for a
    // full bar compares against exactly that value.
    return std::min(height, most);
}

// Send is placed from the bar's width at the time of this call, so the bar should have its width
// by then. At 320 it spans 262 to 314.
void QVMessageInputView::setStandardButtons(const std::function<void()> &send, const std::function<void()> &voice,
                                            const std::function<void()> &plus)
{
    const struct {
        platform::Button *button;
        QRectF frame;
        std::function<void()> action;
        void (QVMessageInputView::*set)(platform::Button *);
    } buttons[] = {
        {QVMessagesView::defaultSendButton(), QRectF(frame().width() - 58, 5.5, 52, 34), send, &QVMessageInputView::setSendButton},
        {QVMessagesView::defaultVoiceButton(), QRectF(5, 5.5, 34, 34), voice, &QVMessageInputView::setVoiceButton},
        {QVMessagesView::defaultPlusButton(), QRectF(42, 5.5, 34, 34), plus, &QVMessageInputView::setPlusButton},
    };
    for (const auto &b : buttons) {
        b.button->setFrame(b.frame);
        // The action is copied into the handler because the table is gone when this method
        // returns.
        b.button->addTarget(platform::Control::Event::TouchUpInside, [action = b.action](platform::Control *) {
            if (action)
                action();
        });
        (this->*b.set)(b.button);
    }
    // Relies on send being the first entry of the table.
    buttons[0].button->setEnabled(false);
}

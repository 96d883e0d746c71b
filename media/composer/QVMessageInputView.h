#pragma once

// The composer bar: a growing text field with send, voice, plus and keyboard buttons that
// the embedding screen creates and places. The layout type (SettingData::textViewType,
// 1 or 2) decides where the field starts; with any other type the bar has no field.
//
//   SettingData::sharedSettingData().textViewType = 1;
//   auto *bar = new QVMessageInputView(QRectF(0, h - 45, w, 45), this);
//   bar->setSendButton(QVMessagesView::defaultSendButton());

#include "platform/ui/ImageView.h"

#include <QPointer>

#include <functional>

namespace platform {
class Button;
class ScrollView;
class TextView;
} // namespace platform

class QVDismissiveTextView;

// What the embedding screen hears from the bar's text field.
class QVMessageInputViewTextDelegate {
public:
    virtual ~QVMessageInputViewTextDelegate() = default;
    virtual void textViewDidBeginEditing(platform::TextView *textView) { Q_UNUSED(textView); }
    virtual void textViewDidEndEditing(platform::TextView *textView) { Q_UNUSED(textView); }
    virtual void textViewDidChange(platform::TextView *textView) { Q_UNUSED(textView); }
};

class QVMessageInputView : public platform::ImageView {
    Q_OBJECT
public:
    static constexpr double kStandardHeight = 45;

    QVMessageInputView(const QRectF &frame, QVMessageInputViewTextDelegate *delegate, QWidget *parent = nullptr);
    ~QVMessageInputView() override;

    // The text field's frame for a layout type in a bar of width `barWidth`; empty for a
    // type without a field.
    static QRectF textViewFrameForType(qint64 type, double barWidth);

    static double textViewLineHeight() { return 40; }
    static int maxLines();
    static double maxHeight() { return (maxLines() + 1) * textViewLineHeight(); }

    QVDismissiveTextView *textView() const { return m_textView; }
    platform::Button *sendButton() const { return m_sendButton; }
    platform::Button *voiceButton() const { return m_voiceButton; }
    platform::Button *plusButton() const { return m_plusButton; }
    platform::Button *keyboardButton() const { return m_keyboardButton; }
    void setSendButton(platform::Button *button);
    void setVoiceButton(platform::Button *button);
    void setPlusButton(platform::Button *button);
    void setKeyboardButton(platform::Button *button);

    // The default send (disabled until there is text), voice and plus buttons at their
    // places on the bar, each running its action on a tap.
    void setStandardButtons(const std::function<void()> &send, const std::function<void()> &voice,
                            const std::function<void()> &plus);

    void adjustTextViewHeightBy(double change);
    // The growth rule of the field: the bar grows (or shrinks) with its text up to
    // maxHeight(), the list's bottom inset follows, `scrollToBottom` keeps the last row in
    // sight. Takes the text height last applied and answers the new one.
    double growWithText(double previousHeight, platform::ScrollView *list, const std::function<void()> &scrollToBottom);
    void resignFirstResponder();

private:
    void replaceButton(QPointer<platform::Button> &slot, platform::Button *button);

    QPointer<QVDismissiveTextView> m_textView;
    QPointer<platform::Button> m_sendButton;
    QPointer<platform::Button> m_voiceButton;
    QPointer<platform::Button> m_plusButton;
    QPointer<platform::Button> m_keyboardButton;
};

#pragma once

// The composer bar docked under a screen's list: it builds the bar with its send, voice
// and plus buttons, follows the keyboard and the keyboard drag, grows with the text, and
// switches between text input and the hold-to-talk voice panel, keeping the list's bottom
// inset in step. Screens that embed a composer (the chat screen, the class notices) own
// one and hear the send and plus buttons.
//
//   m_dock = new QVComposerDock(view(), table, this);
//   m_dock->scrollToBottom = [this](bool animated) { scrollToBottomAnimated(animated); };
//   m_dock->onSend = [this] { sendText(); };
//   m_dock->build(QRectF(0, h - 45, w, 45));

#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>

namespace platform {
class Button;
class TableView;
class View;
} // namespace platform

class VoiceNoteRecorder;

class QVComposerDock : public QObject, public QVDismissiveTextViewDelegate, public QVMessageInputViewTextDelegate {
    Q_OBJECT
public:
    static constexpr double kBarHeight = QVMessageInputView::kStandardHeight;
    static constexpr double kPanelHeight = 216;

    QVComposerDock(platform::View *host, platform::TableView *list, QObject *parent = nullptr);
    ~QVComposerDock() override;

    // Builds the bar at `barFrame` of the host with its buttons (send disabled), the clear
    // button that covers the text field in voice mode, and the voice recorder.
    void build(const QRectF &barFrame);

    // The send button with text in the field: the composer leaves voice mode and gives up
    // the keyboard first.
    std::function<void()> onSend;
    std::function<void()> onPlus;
    std::function<void(bool animated)> scrollToBottom;

    QVMessageInputView *inputToolBarView() const { return m_bar; }
    platform::Button *clearButton() const { return m_clearButton; }
    VoiceNoteRecorder *voiceNoteRecorder() const { return m_voice; }
    double previousTextViewContentHeight() const { return m_previousTextViewContentHeight; }
    // The field's text, as typed.
    QString text() const;
    // Replaces the text and lets the bar follow its height.
    void setText(const QString &text);

    void observeKeyboard();
    void sendPressed();
    void startSendVoice();
    void keyboardButtonAction();
    void keyboardButtonHide();
    void recordBackWillShowHide();
    void inputToolBarViewShow();
    void inputToolBarViewHide();
    // Whether the voice panel is up.
    bool isInVoiceMode() const;

    // QVDismissiveTextViewDelegate
    void keyboardDidScrollToPoint(const QPointF &point) override;
    void keyboardWillBeDismissed() override;
    void keyboardWillSnapBackToPoint(const QPointF &point) override;
    // QVMessageInputViewTextDelegate
    void textViewDidBeginEditing(platform::TextView *textView) override;
    void textViewDidEndEditing(platform::TextView *textView) override;
    void textViewDidChange(platform::TextView *textView) override;

private:
    void keyboardWillShowHide(const QVariantMap &info);
    void setBarY(double y);
    void setListBottomInset(double inset);
    void leaveVoiceMode(bool giveKeyboard);
    void removeVoiceInput();
    void scroll(bool animated);

    QPointer<platform::View> m_host;
    QPointer<platform::TableView> m_list;
    QPointer<QVMessageInputView> m_bar;
    QPointer<platform::Button> m_clearButton;
    VoiceNoteRecorder *m_voice = nullptr;
    double m_previousTextViewContentHeight = 0;
};

#pragma once

// How a screen with a list above the composer bar moves the two: the bar follows the
// keyboard (and a drag of it), grows with its text, rises over the voice panel in voice
// mode, and the list's bottom inset keeps its last row above the bar. The chat screen and
// the reply thread each own one and forward their keyboard and text-view events to it.
//
//   m_composer = new QVComposerLayout(view(), this);
//   m_composer->attach(table, bar, clearButton, voiceNoteRecorder);
//   m_composer->observeKeyboard();

#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QVariantMap>

#include <functional>

class QVMessageInputView;
class VoiceNoteRecorder;

namespace platform {
class Button;
class TableView;
class TextView;
class View;
} // namespace platform

class QVComposerLayout : public QObject {
    Q_OBJECT
public:
    static constexpr double kBarHeight = 45;
    static constexpr double kSlideSeconds = 0.25;

    QVComposerLayout(platform::View *host, QObject *parent);
    ~QVComposerLayout() override;

    void attach(platform::TableView *list, QVMessageInputView *bar, platform::Button *clearButton, VoiceNoteRecorder *voice);
    // How the screen shows its newest row, for lists of more than one section; the last
    // row of section 0 unless set.
    void setScrollToBottom(std::function<void(bool animated)> scroll) { m_scrollToBottom = std::move(scroll); }
    // Follows the keyboard's will-show and will-hide notifications (again after a call).
    void observeKeyboard();

    double previousTextViewContentHeight() const { return m_previousTextViewContentHeight; }

    void setBarY(double y);
    void setListBottomInset(double inset);
    void scrollToBottomAnimated(bool animated);

    void textViewDidBeginEditing(platform::TextView *textView);
    void textViewDidEndEditing(platform::TextView *textView);
    // Grows the bar with the text; send is enabled while the trimmed text is not empty.
    void textViewDidChange();
    void keyboardDidScrollToPoint(const QPointF &point);
    void keyboardWillBeDismissed();
    void keyboardWillSnapBackToPoint(const QPointF &point);

    // Voice mode: the bar over the voice panel, the field blocked, a keyboard button that
    // runs `keyboardAction`.
    void startSendVoice(std::function<void()> keyboardAction);
    // Back to text input, with the keyboard up when `giveKeyboard`.
    void leaveVoiceMode(bool giveKeyboard);
    void recordBackWillShowHide();
    void inputToolBarViewShow();
    // Lowers the bar; with `resignAfter` the field gives up the keyboard when it is down.
    void inputToolBarViewHide(bool resignAfter = false);
    // Empties the field as after a send, the bar shrinking with it.
    void clearText();

private:
    void keyboardWillShowHide(const QVariantMap &info);
    void removeVoiceInput();
    void enableSendForText();
    double hostHeight() const;
    // How far the bar reaches above the list's bottom edge (the list ends a standard bar
    // height above the view's bottom): the list's bottom inset while it stands there.
    double barCover() const;

    QPointer<platform::View> m_host;
    QPointer<platform::TableView> m_list;
    QPointer<QVMessageInputView> m_bar;
    QPointer<platform::Button> m_clearButton;
    QPointer<VoiceNoteRecorder> m_voice;
    double m_previousTextViewContentHeight = 0;
    std::function<void(bool)> m_scrollToBottom;
};

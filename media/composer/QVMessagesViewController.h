/*
 * Declares a screen that serves as delegate and data source for its own table and input bar, while
 * an outside delegate decides how rows look and carries out the sending. The views and helpers
 * come into being when the view loads, so calls that work on the table or composer belong after
 * that. Once something is sent, the owner calls the matching finishSend method, which reloads the
 * table and scrolls down.
 */
#pragma once

// A conversation screen: bubbles above the composer bar with text, photo and hold-to-talk
// voice input. Its delegate gives the rows' kinds and sends what the user composed.
//
//   auto *chat = new QVMessagesViewController;
//   chat->setDelegate(this);          // sendTextString(), sendVoiceData(), kinds of rows
//   ... after sending: chat->finishSend();

#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "platform/ui/DelegatePointer.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <optional>

namespace platform {
class Button;
} // namespace platform

class QVComposerLayout;
class VoiceNoteRecorder;

// The row questions are asked again whenever the table needs a cell, so the answers should be
// quick and stay the same for the same row.
class QVMessagesViewDelegate {
public:
    virtual ~QVMessagesViewDelegate() = default;
    // The text is not passed along; it is in the text view of inputToolBarView().
    virtual void sendTextString() = 0;
    // Called when the recorder keeps a recording; the recorder itself is reached through
    // voiceNoteRecorder().
    virtual void sendVoiceData() = 0;
    virtual int messageTypeForRowAtIndexPath(const platform::IndexPath &path) = 0;
    virtual int messageStyleForRowAtIndexPath(const platform::IndexPath &path) = 0;
    virtual int messageMediaTypeForRowAtIndexPath(const platform::IndexPath &path) = 0;
    // Read only for rows that show an avatar.
    virtual int avatarStyle() = 0;
    // 0 stamps each row, 1 every second, 2 every third, 3 every fifth, and 4 asks
    // hasTimestampForRowAtIndexPath(). Other values stamp none.
    virtual int timestampPolicy() = 0;
    // 0 shows an avatar for messages of type 0 only, 1 for each row, and other values for none.
    virtual int avatarPolicy() = 0;
    // Optional: nothing means no time stamp.
    virtual std::optional<bool> hasTimestampForRowAtIndexPath(const platform::IndexPath &path)
    {
        Q_UNUSED(path);
        return std::nullopt;
    }
};

class QVMessagesViewDataSource {
public:
    virtual ~QVMessagesViewDataSource() = default;
};

class QVMessagesViewController : public platform::ViewController,
                                 public QVDismissiveTextViewDelegate,
                                 public QVMessageInputViewTextDelegate,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit QVMessagesViewController(QObject *parent = nullptr);
    ~QVMessagesViewController() override;

    QVMessagesViewDelegate *delegate() const { return m_delegate.get(); }
    // May be null: sending is then skipped, and rows have neither stamp nor avatar.
    void setDelegate(QVMessagesViewDelegate *delegate) { m_delegate = delegate; }
    QVMessagesViewDataSource *dataSource() const { return m_dataSource.get(); }
    void setDataSource(QVMessagesViewDataSource *dataSource) { m_dataSource = dataSource; }

    // The views and the recorder are null until viewDidLoad() has run.
    platform::TableView *tableView() const { return m_tableView; }
    QVMessageInputView *inputToolBarView() const { return m_inputToolBarView; }
    platform::Button *clearButton() const { return m_clearButton; }
    VoiceNoteRecorder *voiceNoteRecorder() const { return m_voice; }
    // Gives 0 as long as there is no composer.
    double previousTextViewContentHeight() const;

    // Whether a row shows a time stamp or an avatar, by the delegate's policies.
    bool rowHasTimestamp(const platform::IndexPath &path);
    bool rowHasAvatar(const platform::IndexPath &path);

    void sendPressed();
    void sendVoicePressed();
    void sendImagePressed();
    void startSendVoice();
    void keyboardButtonAction();
    void keyboardButtonHide();
    void finishSend();
    void finishSendVoice();
    void finishSendImage();
    void scrollToBottomAnimated(bool animated);
    void setBackgroundColor(const QColor &color);
    void inputToolBarViewShow();
    void inputToolBarViewHide();
    void recordBackWillShowHide();

    // QVDismissiveTextViewDelegate
    void keyboardDidScrollToPoint(const QPointF &point) override;
    void keyboardWillBeDismissed() override;
    void keyboardWillSnapBackToPoint(const QPointF &point) override;
    // QVMessageInputViewTextDelegate
    void textViewDidBeginEditing(platform::TextView *textView) override;
    void textViewDidEndEditing(platform::TextView *textView) override;
    void textViewDidChange(platform::TextView *textView) override;
    // Table
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setup();

    platform::DelegatePointer<QVMessagesViewDelegate> m_delegate;
    platform::DelegatePointer<QVMessagesViewDataSource> m_dataSource;
    // A QPointer turns null when its view is deleted elsewhere, and the destructor relies on this.
    QPointer<platform::TableView> m_tableView;
    QPointer<QVMessageInputView> m_inputToolBarView;
    QPointer<platform::Button> m_clearButton;
    VoiceNoteRecorder *m_voice = nullptr;
    // Null until viewDidLoad(). scrollToBottomAnimated() and previousTextViewContentHeight() allow
    // for that; the other forwarding methods need the view to be loaded.
    QVComposerLayout *m_composer = nullptr;
};

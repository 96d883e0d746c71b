/*
 * Puts a message table and an input bar on the screen and passes most of what the user does there
 * to a composer object. viewDidLoad() builds the table and bar in setup(), then the recorder, and
 * last the composer, which is attached to them; text, keyboard and voice mode calls are forwarded
 * to it. Sending goes out through the delegate, and the finishSend methods bring the table up to
 * date afterwards. Cells are chosen from the delegate's answers on type, style, media, time stamp
 * and avatar.
 */
#include "media/composer/QVMessagesViewController.h"

#include "core/SettingData.h"
#include "media/composer/QVBubbleMessageCell.h"
#include "media/composer/QVComposerLayout.h"
#include "media/composer/QVMessagesView.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "platform/ui/DetachedView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMessagesBarHeight = QVMessageInputView::kStandardHeight;
} // namespace

QVMessagesViewController::QVMessagesViewController(QObject *parent)
    : platform::ViewController(parent)
{
}

QVMessagesViewController::~QVMessagesViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Out of voice mode the clear button hangs in no view.
    platform::deleteIfDetached(m_clearButton);
    // The table was given this object as data source and delegate, so both are cleared in case the
    // table outlives it. If the table went first, the QPointer is null.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void QVMessagesViewController::viewDidLoad()
{
    // This has to come first: the clear button is sized from the bar's frame, and the composer is
    // attached to the table and bar created here.
    setup();
    // Starts at 78, just past the plus button, which ends at 42 + 34 = 76.
    m_clearButton = new platform::Button(QRectF(78, 3, m_inputToolBarView->frame().width() - 58, 40));
    m_clearButton->setBackgroundColor(Qt::transparent);
    m_voice = new VoiceNoteRecorder(this);
    m_voice->onRecordingKept = [this] {
        if (m_delegate)
            m_delegate->sendVoiceData();
    };
    m_composer = new QVComposerLayout(view(), this);
    m_composer->attach(m_tableView, m_inputToolBarView, m_clearButton, m_voice);
    m_composer->observeKeyboard();
    scrollToBottomAnimated(true);
}

void QVMessagesViewController::viewWillAppear(bool)
{
    m_composer->observeKeyboard();
    scrollToBottomAnimated(false);
}

void QVMessagesViewController::viewWillDisappear(bool)
{
    if (m_inputToolBarView)
        m_inputToolBarView->resignFirstResponder();
    view()->endEditing();
}

double QVMessagesViewController::previousTextViewContentHeight() const
{
    return m_composer ? m_composer->previousTextViewContentHeight() : 0;
}

void QVMessagesViewController::setup()
{
    SettingData &settings = SettingData::sharedSettingData();
    settings.textViewType = 1;
    const QSizeF size = view()->bounds().size();
    const double w = size.width();
    const double h = size.height();
    QRectF listFrame;
    QRectF barFrame;
    // A teacher gets the bar along the bottom edge and the list above it; a parent gets the list
    // at full height and an empty bar frame. The bar object is created either way, because
    // viewDidLoad() and the composer use it.
    if (settings.userType == UserTypeTeacher) {
        listFrame = QRectF(0, 0, w, h - kMessagesBarHeight);
        barFrame = QRectF(0, h - kMessagesBarHeight, w, kMessagesBarHeight);
    } else if (settings.userType == UserTypeParent) {
        listFrame = QRectF(0, 0, w, h);
    }
    m_tableView = new platform::TableView(listFrame, platform::TableView::Style::Plain);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setRowHeight(44);
    m_tableView->setBackgroundColor(QVMessagesView::messagesBackgroundColor());
    view()->addSubview(m_tableView);

    m_inputToolBarView = new QVMessageInputView(barFrame, this);
    if (QVDismissiveTextView *text = m_inputToolBarView->textView()) {
        // Takes the list's own pan gesture, so the table has to exist before the bar is wired.
        text->setDismissivePanGestureRecognizer(m_tableView->panGestureRecognizer());
        text->setKeyboardDelegate(this);
    }
    platform::Button *send = QVMessagesView::defaultSendButton();
    send->setEnabled(false);
    // On a bar 320 wide the button runs from 262 to 314, which leaves 6 at the right edge.
    send->setFrame(QRectF(barFrame.width() - 58, 5.5, 52, 34));
    send->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { sendPressed(); });
    m_inputToolBarView->setSendButton(send);
    platform::Button *voice = QVMessagesView::defaultVoiceButton();
    voice->setFrame(QRectF(5, 5.5, 34, 34));
    voice->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { sendVoicePressed(); });
    m_inputToolBarView->setVoiceButton(voice);
    platform::Button *plus = QVMessagesView::defaultPlusButton();
    plus->setFrame(QRectF(42, 5.5, 34, 34));
    plus->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { sendImagePressed(); });
    m_inputToolBarView->setPlusButton(plus);
    view()->addSubview(m_inputToolBarView);
}

// The text and keyboard callbacks use the composer without a null check, so they may not arrive
// before viewDidLoad() has created it.
void QVMessagesViewController::textViewDidBeginEditing(platform::TextView *textView)
{
    m_composer->textViewDidBeginEditing(textView);
}

void QVMessagesViewController::textViewDidEndEditing(platform::TextView *textView)
{
    m_composer->textViewDidEndEditing(textView);
}

void QVMessagesViewController::textViewDidChange(platform::TextView *)
{
    m_composer->textViewDidChange();
}

void QVMessagesViewController::keyboardDidScrollToPoint(const QPointF &point)
{
    m_composer->keyboardDidScrollToPoint(point);
}

void QVMessagesViewController::keyboardWillBeDismissed()
{
    m_composer->keyboardWillBeDismissed();
}

void QVMessagesViewController::keyboardWillSnapBackToPoint(const QPointF &point)
{
    m_composer->keyboardWillSnapBackToPoint(point);
}

// The delegate is called last, after voice mode, bar and keyboard have been dealt with. It gets no
// text as an argument and has to read it from the input bar, so the field is not cleared here;
// finishSend() does that.
void QVMessagesViewController::sendPressed()
{
    QVDismissiveTextView *text = m_inputToolBarView ? m_inputToolBarView->textView() : nullptr;
    // Only a completely empty text is refused; a single space still counts as text.
    if (!text || text->text().isEmpty())
        return;
    keyboardButtonHide();
    inputToolBarViewHide();
    text->resignFirstResponder();
    if (m_delegate)
        m_delegate->sendTextString();
}

void QVMessagesViewController::sendVoicePressed()
{
    startSendVoice();
}

void QVMessagesViewController::startSendVoice()
{
    // The composer receives the way back to text input as a callback, so it needs no knowledge of
    // this class.
    m_composer->startSendVoice([this] { keyboardButtonAction(); });
}

void QVMessagesViewController::sendImagePressed()
{
    auto *sheet = new platform::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                            {QStringLiteral("拍照"), QStringLiteral("从相册选择")});
    sheet->setTag(1);
    // The screen offers the choice but takes no photo: no choice is acted on.
    sheet->showInView(view());
}

void QVMessagesViewController::keyboardButtonAction()
{
    m_composer->leaveVoiceMode(true);
}

void QVMessagesViewController::keyboardButtonHide()
{
    m_composer->leaveVoiceMode(false);
}

void QVMessagesViewController::recordBackWillShowHide()
{
    m_composer->recordBackWillShowHide();
}

void QVMessagesViewController::inputToolBarViewShow()
{
    m_composer->inputToolBarViewShow();
}

void QVMessagesViewController::inputToolBarViewHide()
{
    m_composer->inputToolBarViewHide();
}

void QVMessagesViewController::finishSend()
{
    // The reload comes before the scroll so that the bottom is worked out with the new row
    // included. finishSendVoice() does not clear, so a half-typed text survives a voice or picture
    // message.
    m_composer->clearText();
    m_tableView->reloadData();
    scrollToBottomAnimated(true);
}

void QVMessagesViewController::finishSendVoice()
{
    m_tableView->reloadData();
    scrollToBottomAnimated(true);
}

void QVMessagesViewController::finishSendImage()
{
    finishSendVoice();
}

void QVMessagesViewController::scrollToBottomAnimated(bool animated)
{
    if (m_composer)
        m_composer->scrollToBottomAnimated(animated);
}

void QVMessagesViewController::setBackgroundColor(const QColor &color)
{
    view()->setBackgroundColor(color);
    m_tableView->setBackgroundColor(color);
    // Separators in the background colour do not show between the rows. The table has to exist, so
    // the view must be loaded before this is called.
    m_tableView->setSeparatorColor(color);
}

int QVMessagesViewController::numberOfRows(platform::TableView &, int)
{
    // The table is empty unless a subclass overrides this; the delegate has no call for a row
    // count.
    return 0;
}

std::optional<qreal> QVMessagesViewController::heightForRow(platform::TableView &, const platform::IndexPath &)
{
    return 44;
}

bool QVMessagesViewController::rowHasTimestamp(const platform::IndexPath &path)
{
    if (!m_delegate)
        return false;
    // Rows count from 0, so policy 2 marks rows 0, 3 and 6, and policy 3 marks rows 0, 5 and 10.
    // Under policy 4 a missing answer counts as no stamp.
    switch (m_delegate->timestampPolicy()) {
    case 0:
        return true;
    case 1:
        return path.row % 2 == 0;
    case 2:
        return path.row % 3 == 0;
    case 3:
        return path.row % 5 == 0;
    case 4:
        return m_delegate->hasTimestampForRowAtIndexPath(path).value_or(false);
    default:
        return false;
    }
}

bool QVMessagesViewController::rowHasAvatar(const platform::IndexPath &path)
{
    if (!m_delegate)
        return false;
    switch (m_delegate->avatarPolicy()) {
    case 0:
        return m_delegate->messageTypeForRowAtIndexPath(path) == 0;
    case 1:
        return true;
    default:
        return false;
    }
}

platform::TableViewCell *QVMessagesViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    // The questions below need a delegate, so without one a plain cell has to do.
    if (!m_delegate)
        return new platform::TableViewCell;
    const int type = m_delegate->messageTypeForRowAtIndexPath(path);
    const int style = m_delegate->messageStyleForRowAtIndexPath(path);
    const int media = m_delegate->messageMediaTypeForRowAtIndexPath(path);
    const bool timestamp = rowHasTimestamp(path);
    const bool avatar = rowHasAvatar(path);
    // The features a cell is built with go into its identifier, so a recycled cell already has the
    // right make-up: type 0, style 1, a stamp, no avatar and media 2 give MessageCell_0_1_1_0_2.
    const QString identifier = QStringLiteral("MessageCell_%1_%2_%3_%4_%5")
                                   .arg(type).arg(style).arg(int(timestamp)).arg(int(avatar)).arg(media);
    if (platform::TableViewCell *cell = table.dequeueReusableCell(identifier))
        return cell;
    // A row without an avatar gets style 2 instead of the delegate's. The avatar style is not part
    // of the identifier, so the delegate has to keep it the same for the table's life.
    return new QVBubbleMessageCell(type, style, avatar ? m_delegate->avatarStyle() : 2, media, timestamp, identifier);
}

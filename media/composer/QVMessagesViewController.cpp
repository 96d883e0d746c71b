#include "media/composer/QVMessagesViewController.h"

#include "app/SettingData.h"
#include "media/composer/QVBubbleMessageCell.h"
#include "media/composer/QVComposerDock.h"
#include "media/composer/QVMessagesView.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"


namespace {
constexpr double kMessagesBarHeight = QVMessageInputView::kStandardHeight;
} // namespace

QVMessagesViewController::QVMessagesViewController(QObject *parent)
    : platform::ViewController(parent)
{
}

QVMessagesViewController::~QVMessagesViewController()
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void QVMessagesViewController::viewDidLoad()
{
    setup();
    m_dock->voiceNoteRecorder()->onRecordingKept = [this] {
        if (m_delegate)
            m_delegate->sendVoiceData();
    };
    scrollToBottomAnimated(true);
}

void QVMessagesViewController::viewWillAppear(bool)
{
    m_dock->observeKeyboard();
    scrollToBottomAnimated(false);
}

void QVMessagesViewController::viewWillDisappear(bool)
{
    if (QVMessageInputView *bar = inputToolBarView())
        bar->resignFirstResponder();
    view()->endEditing();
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

    m_dock = new QVComposerDock(view(), m_tableView, this);
    m_dock->scrollToBottom = [this](bool animated) { scrollToBottomAnimated(animated); };
    m_dock->onSend = [this] {
        if (m_delegate)
            m_delegate->sendTextString();
    };
    m_dock->onPlus = [this] { sendImagePressed(); };
    m_dock->build(barFrame);
}

QVMessageInputView *QVMessagesViewController::inputToolBarView() const
{
    return m_dock ? m_dock->inputToolBarView() : nullptr;
}

platform::Button *QVMessagesViewController::clearButton() const
{
    return m_dock ? m_dock->clearButton() : nullptr;
}

VoiceNoteRecorder *QVMessagesViewController::voiceNoteRecorder() const
{
    return m_dock ? m_dock->voiceNoteRecorder() : nullptr;
}

double QVMessagesViewController::previousTextViewContentHeight() const
{
    return m_dock ? m_dock->previousTextViewContentHeight() : 0;
}

void QVMessagesViewController::sendPressed()
{
    m_dock->sendPressed();
}

void QVMessagesViewController::sendVoicePressed()
{
    startSendVoice();
}

void QVMessagesViewController::startSendVoice()
{
    m_dock->startSendVoice();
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
    m_dock->keyboardButtonAction();
}

void QVMessagesViewController::keyboardButtonHide()
{
    m_dock->keyboardButtonHide();
}

void QVMessagesViewController::recordBackWillShowHide()
{
    m_dock->recordBackWillShowHide();
}

void QVMessagesViewController::inputToolBarViewShow()
{
    m_dock->inputToolBarViewShow();
}

void QVMessagesViewController::inputToolBarViewHide()
{
    m_dock->inputToolBarViewHide();
}

void QVMessagesViewController::keyboardDidScrollToPoint(const QPointF &point)
{
    m_dock->keyboardDidScrollToPoint(point);
}

void QVMessagesViewController::keyboardWillBeDismissed()
{
    m_dock->keyboardWillBeDismissed();
}

void QVMessagesViewController::keyboardWillSnapBackToPoint(const QPointF &point)
{
    m_dock->keyboardWillSnapBackToPoint(point);
}

void QVMessagesViewController::textViewDidBeginEditing(platform::TextView *textView)
{
    m_dock->textViewDidBeginEditing(textView);
}

void QVMessagesViewController::textViewDidEndEditing(platform::TextView *textView)
{
    m_dock->textViewDidEndEditing(textView);
}

void QVMessagesViewController::textViewDidChange(platform::TextView *textView)
{
    m_dock->textViewDidChange(textView);
}

void QVMessagesViewController::finishSend()
{
    m_dock->setText(QString());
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
    if (!m_tableView)
        return;
    const int rows = m_tableView->numberOfRows(0);
    if (rows > 0)
        m_tableView->scrollRectToVisible(m_tableView->rectForRow(platform::IndexPath{0, rows - 1}), animated);
}

void QVMessagesViewController::setBackgroundColor(const QColor &color)
{
    view()->setBackgroundColor(color);
    m_tableView->setBackgroundColor(color);
    m_tableView->setSeparatorColor(color);
}

int QVMessagesViewController::numberOfRows(platform::TableView &, int)
{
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
    if (!m_delegate)
        return new platform::TableViewCell;
    const int type = m_delegate->messageTypeForRowAtIndexPath(path);
    const int style = m_delegate->messageStyleForRowAtIndexPath(path);
    const int media = m_delegate->messageMediaTypeForRowAtIndexPath(path);
    const bool timestamp = rowHasTimestamp(path);
    const bool avatar = rowHasAvatar(path);
    const QString identifier = QStringLiteral("MessageCell_%1_%2_%3_%4_%5")
                                   .arg(type).arg(style).arg(int(timestamp)).arg(int(avatar)).arg(media);
    if (platform::TableViewCell *cell = table.dequeueReusableCell(identifier))
        return cell;
    return new QVBubbleMessageCell(type, style, avatar ? m_delegate->avatarStyle() : 2, media, timestamp, identifier);
}

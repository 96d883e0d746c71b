#include "media/composer/QVMessagesViewController.h"

#include "app/SettingData.h"
#include "media/composer/QVBubbleMessageCell.h"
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
constexpr double kMessagesPanelHeight = 216;
constexpr double kMessagesSlideSeconds = 0.25;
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
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void QVMessagesViewController::viewDidLoad()
{
    setup();
    m_clearButton = new platform::Button(QRectF(78, 3, m_inputToolBarView->frame().width() - 58, 40));
    m_clearButton->setBackgroundColor(Qt::transparent);
    observeKeyboard();
    m_voice = new VoiceNoteRecorder(this);
    m_voice->onRecordingKept = [this] {
        if (m_delegate)
            m_delegate->sendVoiceData();
    };
    scrollToBottomAnimated(true);
}

void QVMessagesViewController::viewWillAppear(bool)
{
    observeKeyboard();
    scrollToBottomAnimated(false);
}

void QVMessagesViewController::viewWillDisappear(bool)
{
    if (m_inputToolBarView)
        m_inputToolBarView->resignFirstResponder();
    view()->endEditing();
}

void QVMessagesViewController::observeKeyboard()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, platform::Keyboard::WillShowNotification);
    center.removeObserver(this, platform::Keyboard::WillHideNotification);
    for (const QString &name : {platform::Keyboard::WillShowNotification, platform::Keyboard::WillHideNotification})
        center.addObserver(this, name, [this](const platform::Notification &n) { keyboardWillShowHide(n.userInfo); });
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

    m_inputToolBarView = new QVMessageInputView(barFrame, this);
    if (QVDismissiveTextView *text = m_inputToolBarView->textView()) {
        text->setDismissivePanGestureRecognizer(m_tableView->panGestureRecognizer());
        text->setKeyboardDelegate(this);
    }
    platform::Button *send = QVMessagesView::defaultSendButton();
    send->setEnabled(false);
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

void QVMessagesViewController::setBarY(double y)
{
    QRectF frame = m_inputToolBarView->frame();
    frame.moveTop(y);
    m_inputToolBarView->setFrame(frame);
}

void QVMessagesViewController::setListBottomInset(double inset)
{
    platform::EdgeInsets insets = m_tableView->contentInset();
    insets.bottom = inset;
    m_tableView->setContentInset(insets);
}

void QVMessagesViewController::keyboardWillShowHide(const QVariantMap &info)
{
    if (!m_inputToolBarView || !m_tableView)
        return;
    const QRectF keyboard = info.value(platform::Keyboard::FrameEndKey).toRectF();
    const double duration = info.value(platform::Keyboard::AnimationDurationKey).toDouble();
    const int curve = info.value(platform::Keyboard::AnimationCurveKey).toInt();
    const double viewHeight = view()->bounds().height();
    const double keyboardTop = view()->convertPointFromView(keyboard.topLeft(), view()->window()).y();
    platform::Animation::animate(duration, [&] {
        const double y = std::min(keyboardTop - m_inputToolBarView->frame().height(), viewHeight - kMessagesBarHeight);
        setBarY(y);
        setListBottomInset(viewHeight - y - kMessagesBarHeight);
    }, {}, QVMessagesView::curveForOptions(QVMessagesView::animationOptionsForCurve(curve)));
}

void QVMessagesViewController::textViewDidBeginEditing(platform::TextView *textView)
{
    textView->becomeFirstResponder();
    if (m_previousTextViewContentHeight == 0 && m_inputToolBarView->textView())
        m_previousTextViewContentHeight = m_inputToolBarView->textView()->contentHeight();
    scrollToBottomAnimated(true);
}

void QVMessagesViewController::textViewDidEndEditing(platform::TextView *textView)
{
    scrollToBottomAnimated(true);
    textView->resignFirstResponder();
}

void QVMessagesViewController::textViewDidChange(platform::TextView *)
{
    QVDismissiveTextView *text = m_inputToolBarView ? m_inputToolBarView->textView() : nullptr;
    if (!text)
        return;
    const double maxHeight = QVMessageInputView::maxHeight();
    const double height = text->contentHeight();
    const double prev = m_previousTextViewContentHeight;
    const bool shrinking = height < prev;
    if (!(!shrinking && prev == maxHeight)) {
        const double change = std::min(height - prev, maxHeight - prev);
        if (change != 0) {
            if (!shrinking)
                m_inputToolBarView->adjustTextViewHeightBy(change);
            QPointer<QVMessageInputView> bar = m_inputToolBarView;
            platform::Animation::animate(kMessagesSlideSeconds, [&] {
                platform::EdgeInsets insets = m_tableView->contentInset();
                insets.bottom += change;
                m_tableView->setContentInset(insets);
                scrollToBottomAnimated(false);
                QRectF frame = bar->frame();
                frame.setTop(frame.top() - change);
                bar->setFrame(frame);
            }, [bar, change, shrinking](bool) {
                if (shrinking && bar)
                    bar->adjustTextViewHeightBy(change);
            });
        }
        m_previousTextViewContentHeight = std::min(height, maxHeight);
    }
    m_inputToolBarView->sendButton()->setEnabled(!QVMessagesView::trimWhitespace(text->text()).isEmpty());
}

void QVMessagesViewController::keyboardDidScrollToPoint(const QPointF &point)
{
    const double y = view()->convertPointFromView(point, view()->window()).y();
    setBarY(y - m_inputToolBarView->frame().height());
}

void QVMessagesViewController::keyboardWillBeDismissed()
{
    const double viewHeight = view()->bounds().height();
    setBarY(viewHeight - m_inputToolBarView->frame().height());
    setListBottomInset(viewHeight - m_inputToolBarView->frame().y() - kMessagesBarHeight);
}

void QVMessagesViewController::keyboardWillSnapBackToPoint(const QPointF &point)
{
    const double y = view()->convertPointFromView(point, view()->window()).y();
    setBarY(y - m_inputToolBarView->frame().height());
    removeVoiceInput();
}

void QVMessagesViewController::sendPressed()
{
    QVDismissiveTextView *text = m_inputToolBarView ? m_inputToolBarView->textView() : nullptr;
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
    if (!m_inputToolBarView)
        return;
    m_inputToolBarView->resignFirstResponder();
    m_inputToolBarView->addSubview(m_clearButton);
    const double h = view()->bounds().height();
    setBarY(h - m_inputToolBarView->frame().height() - kMessagesPanelHeight);
    m_voice->buildVoicePanel(view(), m_inputToolBarView->frame().width());
    platform::Button *keyboard = QVMessagesView::defaultKeyboardButton();
    keyboard->setEnabled(true);
    keyboard->setFrame(QRectF(5, m_inputToolBarView->frame().height() - 45 + 6, 34, 34));
    keyboard->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { keyboardButtonAction(); });
    m_inputToolBarView->setKeyboardButton(keyboard);
    recordBackWillShowHide();
    scrollToBottomAnimated(true);
}

void QVMessagesViewController::sendImagePressed()
{
    auto *sheet = new platform::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                            {QStringLiteral("拍照"), QStringLiteral("从相册选择")});
    sheet->setTag(1);
    // The screen offers the choice but takes no photo: no choice is acted on.
    sheet->showInView(view());
}

void QVMessagesViewController::leaveVoiceMode(bool giveKeyboard)
{
    if (!m_inputToolBarView)
        return;
    setBarY(view()->bounds().height() - m_inputToolBarView->frame().height());
    removeVoiceInput();
    QVDismissiveTextView *text = m_inputToolBarView->textView();
    if (text && m_previousTextViewContentHeight == 0)
        m_previousTextViewContentHeight = text->contentHeight();
    scrollToBottomAnimated(true);
    if (giveKeyboard && text)
        text->becomeFirstResponder();
}

void QVMessagesViewController::removeVoiceInput()
{
    if (m_voice)
        m_voice->removeVoicePanel();
    if (m_inputToolBarView->sendButton())
        m_inputToolBarView->sendButton()->setEnabled(false);
    if (platform::Button *keyboard = m_inputToolBarView->keyboardButton()) {
        keyboard->setEnabled(false);
        keyboard->removeFromSuperview();
    }
    if (m_clearButton)
        m_clearButton->removeFromSuperview();
    recordBackWillShowHide();
}

void QVMessagesViewController::keyboardButtonAction()
{
    leaveVoiceMode(true);
}

void QVMessagesViewController::keyboardButtonHide()
{
    leaveVoiceMode(false);
}

void QVMessagesViewController::recordBackWillShowHide()
{
    platform::Button *keyboard = m_inputToolBarView ? m_inputToolBarView->keyboardButton() : nullptr;
    const double h = view()->bounds().height();
    if (keyboard && keyboard->isEnabled()) {
        platform::Animation::animate(kMessagesSlideSeconds, [&] {
            setBarY(h - m_inputToolBarView->frame().height() - kMessagesPanelHeight);
            setListBottomInset(h - m_inputToolBarView->frame().y() - kMessagesBarHeight);
        });
    } else {
        platform::Animation::animate(kMessagesSlideSeconds, [&] { m_tableView->setContentInset({}); });
    }
}

void QVMessagesViewController::inputToolBarViewShow()
{
    const double h = view()->bounds().height();
    platform::Animation::animate(kMessagesSlideSeconds, [&] {
        setBarY(h - m_inputToolBarView->frame().height() - kMessagesPanelHeight);
        setListBottomInset(h - m_inputToolBarView->frame().y() - kMessagesBarHeight);
    });
}

void QVMessagesViewController::inputToolBarViewHide()
{
    const double h = view()->bounds().height();
    platform::Animation::animate(kMessagesSlideSeconds, [&] {
        setBarY(h - m_inputToolBarView->frame().height());
        setListBottomInset(h - m_inputToolBarView->frame().y() - kMessagesBarHeight);
    });
}

void QVMessagesViewController::finishSend()
{
    if (QVDismissiveTextView *text = m_inputToolBarView ? m_inputToolBarView->textView() : nullptr) {
        text->setText(QString());
        textViewDidChange(text);
    }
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

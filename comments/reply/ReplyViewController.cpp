/*
 * Shows the replies to one post and sends new ones as text or voice clips. setUpOperations() picks
 * the services and actions from replyType and isComment, viewWillAppear() loads the thread, and
 * loads, sends and uploads all go out through start(), which routes their answers to the matching
 * handler. A typed reply runs from sendPressed() into sendMessageData(); a recording is uploaded
 * first, and the file id it gets waits in m_fileIdString for the send that follows. A successful
 * send sets m_isReplyed and reloads the list, and popController() then announces the change by
 * notification.
 */
#include "comments/reply/ReplyViewController.h"

#include "comments/reply/ReplyRecord.h"
#include "comments/reply/ReplyTableCell.h"
#include "comments/reply/ReplyThreadReply.h"
#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/requests/SoapCall.h"
#include "core/requests/TolvaneRequest.h"
#include "core/upload/FileUploadForm.h"
#include "media/composer/QVComposerLayout.h"
#include "media/composer/QVMessagesView.h"
#include "media/voice/AudioPlayer.h"
#include "media/voice/VoiceCache.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "widgets/NSStringEmoji.h"

#include <QFile>

#include <algorithm>

namespace {

// The table ends where the bar begins, so both frames in setUpComposer() are worked out from this
// one height.
constexpr double kReplyBarHeight = QVMessageInputView::kStandardHeight;
// The status and navigation bars above the thread.
constexpr double kReplyTopBars = 64;

// These names travel in a request's user info. requestFailed() compares against the send name to
// decide whether a typed text has to go back into the composer.
const QString kReplyUploadName = QStringLiteral("fileData");
const QString kReplySendName = QStringLiteral("sendCircular");

} // namespace

const QString ReplyViewController::kHomePageRefreshed = QStringLiteral("Notification_For_HomePageData_Refreshed");
const QString ReplyViewController::kNetworkFailed = QStringLiteral("网络请求失败，请您重试");

ReplyViewController::ReplyViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

ReplyViewController::~ReplyViewController()
{
    // The table holds this object as its data source and delegate, so both are unset before the
    // object goes away. The QPointer is null if the table was never made or is already destroyed.
    if (m_replyTable) {
        m_replyTable->setDataSource(nullptr);
        m_replyTable->setDelegate(nullptr);
    }
}

// Types without a case of their own, ReplyTypeHomePage and out-of-range values included, fall back
// to the home page notification.
QString ReplyViewController::notificationName(int replyType)
{
    switch (replyType) {
    case ReplyTypeTeacherComment:
        return QStringLiteral("Notification_For_ReplyType_TeacherComment");
    case ReplyTypeBabyPhoto:
        return QStringLiteral("Notification_For_ReplyType_BabyPhoto");
    case ReplyTypeMyBabyPhoto:
        return QStringLiteral("Notification_For_ReplyType_MyBabyPhoto");
    case ReplyTypeHappyTime:
        return QStringLiteral("Notification_For_ReplyType_HappyTime");
    case ReplyTypeMyHappyTime:
        return QStringLiteral("Notification_For_ReplyType_MyHappyTime");
    default:
        return kHomePageRefreshed;
    }
}

void ReplyViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(isComment ? QStringLiteral("评论") : QStringLiteral("回复"));
    const QPointer<ReplyViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen)
            screen->popController();
    }));
    // The composer and the operations must both be in place before viewWillAppear() asks for the
    // thread: the load needs the service address and action, and its answer reloads the table and
    // scrolls through m_composer.
    setUpComposer();
    view()->setBackgroundColor(platform::Color::rgb(236, 246, 245));
    setUpOperations();
    m_replyDict.clear();
    m_replyArray.clear();
    m_voiceCache = new VoiceCache(this);
}

// The defaults serve teacher comments and also the home page type or an unknown one. Types 2 to 5
// replace them: type 3 reads with getBabyAlbumById from the album service, type 4 reads with
// getHappyMomentsById from the moments service. Both write through the album service, with
// publishComment when isComment is set and replyComment otherwise. sendMessageData() chooses its
// fields by the publish action set here, so a new action needs a field list there too.
void ReplyViewController::setUpOperations()
{
    QString readService = QStringLiteral("TeacherCommentsInterface.asmx");
    QString writeService = readService;
    m_soapActionString = QStringLiteral("getCommentsById");
    m_publishActionString = QStringLiteral("createReply");
    if (replyType >= ReplyTypeBabyPhoto && replyType <= ReplyTypeMyHappyTime) {
        const bool album = replyType <= ReplyTypeMyBabyPhoto;
        readService = album ? QStringLiteral("BabyPhotoInterface.asmx") : QStringLiteral("HappyMomentInterface.asmx");
        m_soapActionString = album ? QStringLiteral("getBabyAlbumById") : QStringLiteral("getHappyMomentsById");
        writeService = QStringLiteral("BabyPhotoInterface.asmx");
        m_publishActionString = isComment ? QStringLiteral("publishComment") : QStringLiteral("replyComment");
    }
    m_setDataUrlString = SoapCall::serviceUrl(readService);
    m_publishSetDataUrlString = SoapCall::serviceUrl(writeService);
}

void ReplyViewController::setUpComposer()
{
    SettingData::sharedSettingData().textViewType = 2;
    // Frames are relative to the area under the top bars. On a screen 320 by 480, h is 480 - 64 =
    // 416; the table fills it from 0 down to 416 less the bar height, and the bar takes the rest.
    const QRectF screen = platform::Screen::main().bounds();
    const double w = screen.width();
    const double h = screen.height() - kReplyTopBars;
    m_replyTable = new platform::TableView(QRectF(0, 0, w, h - kReplyBarHeight), platform::TableView::Style::Plain);
    m_replyTable->setBackgroundColor(Qt::transparent);
    m_replyTable->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_replyTable->setDataSource(this);
    m_replyTable->setDelegate(this);
    view()->addSubview(m_replyTable);

    m_inputToolBarView = new QVMessageInputView(QRectF(0, h - kReplyBarHeight, w, kReplyBarHeight), this);
    if (QVDismissiveTextView *text = m_inputToolBarView->textView()) {
        // The text view follows the table's own pan gesture, so dragging the thread can move the
        // keyboard. The keyboard callbacks come back to this class, which passes them to
        // m_composer.
        text->setDismissivePanGestureRecognizer(m_replyTable->panGestureRecognizer());
        text->setKeyboardDelegate(this);
    }
    platform::Button *send = QVMessagesView::defaultSendButton();
    send->setEnabled(false);
    // At a width of 320 the button spans x from 262 to 314, which leaves 6 points to the right
    // edge.
    send->setFrame(QRectF(w - 58, 5.5, 52, 34));
    send->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { sendPressed(); });
    m_inputToolBarView->setSendButton(send);
    platform::Button *voice = QVMessagesView::defaultVoiceButton();
    voice->setFrame(QRectF(5, 5.5, 34, 34));
    voice->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { startSendVoice(); });
    m_inputToolBarView->setVoiceButton(voice);
    view()->addSubview(m_inputToolBarView);

    m_voice = new VoiceNoteRecorder(this);
    m_voice->setMakesPreviewPlayer(true);
    // Every reply sends the last kept length, a cancelled recording does not reset it.
    m_voice->setKeepsTimeOnCancel(true);
    // A kept recording is uploaded at once, with no press of the send button; the upload's answer
    // then triggers the send.
    m_voice->onRecordingKept = [this] { uploadVoiceData(); };
    m_clearButton = new platform::Button(QRectF(78, 3, w - 58, 40));
    m_clearButton->setBackgroundColor(Qt::transparent);
    // Made last because attach() takes the table, the bar, the clear button and the recorder,
    // which must exist by then. The text, keyboard and voice handlers below use m_composer without
    // a null check, so none of them may run before this line.
    m_composer = new QVComposerLayout(view(), this);
    m_composer->attach(m_replyTable, m_inputToolBarView, m_clearButton, m_voice);
    m_composer->observeKeyboard();
}

void ReplyViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // An empty post means no load has succeeded yet. Coming back to a loaded thread keeps its
    // list, while a load that failed or was cancelled by leaving is asked for again.
    if (m_replyDict.isEmpty())
        getDataFromServer();
}

void ReplyViewController::viewWillDisappear(bool animated)
{
    // The player is made on the first tap of a clip, so it is null if none was played.
    if (m_audioPlayer)
        m_audioPlayer->stop();
    // Only this thread's loads, sends, uploads and clip downloads; other screens' go on.
    TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

// Every request of the thread belongs to it and reports failures to `failed`, or else to
// requestFailed().
void ReplyViewController::start(const platform::HttpRequestPtr &request, const Handler &finished, const Handler &failed)
{
    // The owner is what cancelAllOwnedBy() in viewWillDisappear() matches; a request without it
    // would go on after the screen is left.
    request->setOwner(this);
    const QPointer<ReplyViewController> screen(this);
    // The callbacks hold a guarded pointer instead of `this`, so an answer that arrives after the
    // controller is destroyed is dropped.
    request->setFinishedCallback([screen, finished](platform::HttpRequest &r) {
        if (screen)
            finished(*screen, r);
    });
    request->setFailedCallback([screen, failed](platform::HttpRequest &r) {
        if (!screen)
            return;
        if (failed)
            failed(*screen, r);
        else
            screen->requestFailed(r);
    });
    // Leaving cancels it: the blocking HUD of a send or upload must not outlive it.
    request->setCancelledCallback([](platform::HttpRequest &) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        platform::ProgressHUD::dismissBusy();
    });
    request->startAsynchronous();
}

// --- loading

void ReplyViewController::getDataFromServer()
{
    platform::NetworkActivityIndicator::shared().setVisible(true);
    const SettingData &settings = SettingData::sharedSettingData();
    auto request = SoapCall::request(m_setDataUrlString, m_soapActionString,
                                     {{QStringLiteral("userId"), settings.userId},
                                      {QStringLiteral("type"), settings.oldType},
                                      {QStringLiteral("id"), messageId}});
    // Numbers start at 1, so an m_shownSerial of 0 means that nothing has been shown yet. The
    // number is captured by both callbacks, which lets each answer be compared with the loads
    // started after it.
    const quint64 serial = ++m_loadSerial;
    start(
        request, [serial](ReplyViewController &screen, platform::HttpRequest &r) { screen.loadFinished(r, serial); },
        [serial](ReplyViewController &screen, platform::HttpRequest &r) { screen.loadFailed(r, serial); });
}

void ReplyViewController::loadFailed(platform::HttpRequest &request, quint64 serial)
{
    // As with an unreadable answer: a load asked for again since has the say, and an older
    // one's lost connection must not stand over what the newer one shows.
    if (serial < m_loadSerial) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        return;
    }
    requestFailed(request);
}

void ReplyViewController::loadFinished(platform::HttpRequest &request, quint64 serial)
{
    platform::NetworkActivityIndicator::shared().setVisible(false);
    // If loads 1 and 2 overlap and 2 answers first, m_shownSerial is 2 and the late answer of 1 is
    // dropped. If 1 answers first it is shown, and 2 replaces it later.
    if (serial < m_shownSerial)
        return;
    const ReplyThreadReply reply = ReplyThreadReply::readLoad(request.responseData(), m_soapActionString);
    // A load asked for again since says nothing of the thread as it is now: its failure would
    // stand on screen over the newer load's answer.
    if (reply.kind != ReplyThreadReply::Kind::Succeeded && serial < m_loadSerial)
        return;
    switch (reply.kind) {
    case ReplyThreadReply::Kind::Unreadable:
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, kNetworkFailed);
        return;
    case ReplyThreadReply::Kind::Refused:
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, reply.message);
        return;
    case ReplyThreadReply::Kind::Succeeded:
        break;
    }
    // Set only on success, so a failed load does not shut out an older one. When load 2 fails
    // first and load 1 then succeeds, 1 is not below the shown 0 and its replies still appear.
    m_shownSerial = serial;
    // The thread also reloads right after a send: "发送成功" keeps its time.
    platform::ProgressHUD::dismissBusy();
    m_replyDict = reply.post;
    m_replyArray = reply.replies;
    reloadTableView();
}

void ReplyViewController::reloadTableView()
{
    // The reload comes first so that the scroll goes to the end of the new rows and not of the old
    // ones.
    m_replyTable->reloadData();
    scrollToBottomAnimated(true);
}

// --- the list

int ReplyViewController::numberOfRows(platform::TableView &, int)
{
    return int(m_replyArray.size());
}

platform::TableViewCell *ReplyViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    auto *cell = qobject_cast<ReplyTableCell *>(table.dequeueReusableCell(ReplyTableCell::kReuseIdentifier));
    if (!cell) {
        const QPointer<ReplyViewController> screen(this);
        // The callback belongs to the cell, so it too holds a guarded pointer: a tap reported
        // after the screen is gone does nothing.
        cell = new ReplyTableCell([screen](const platform::IndexPath &tapped) {
            if (screen)
                screen->replyVoiceImageTap(tapped);
        });
    }
    // value() gives an empty variant for a row outside the list, so a stale path yields an empty
    // reply where at() would fail. heightForRow() reads its record the same way.
    cell->showReply(m_replyArray.value(path.row).toMap(), path, table.frame().width());
    return cell;
}

std::optional<qreal> ReplyViewController::heightForRow(platform::TableView &, const platform::IndexPath &path)
{
    return ReplyRecord::threadRowHeight(m_replyArray.value(path.row).toMap());
}

void ReplyViewController::replyVoiceImageTap(const platform::IndexPath &path)
{
    // The path comes from a cell and may date from before a reload. The range check is needed
    // because at() below requires a valid index.
    if (path.row < 0 || path.row >= m_replyArray.size())
        return;
    auto *cell = qobject_cast<ReplyTableCell *>(m_replyTable->cellForRow(path));
    if (!cell)
        return;
    // One player is made on demand and shared by the thread's clips, which is why stopping this
    // one is enough when the screen is left.
    if (!m_audioPlayer) {
        m_audioPlayer = new AudioPlayer(this);
        m_audioPlayer->setImageType(1);
    }
    m_voiceCache->playClip(ReplyRecord::voiceUrl(m_replyArray.at(path.row).toMap(), ReplyRecord::ReplyList::TeacherComments),
                           m_audioPlayer, cell->voiceView());
}

// --- leaving

void ReplyViewController::popController()
{
    // Everything used after the pop is copied first, since popping may release this controller.
    // From there on the method works with these locals and with static members only.
    const bool replied = m_isReplyed;
    const int type = replyType;
    const QVariantMap info{{QStringLiteral("indexPath"), QVariant::fromValue(replyIndexPath)},
                           {QStringLiteral("data"), m_replyArray},
                           {QStringLiteral("messageId"), messageId}};
    if (navigationController())
        navigationController()->popViewController(true);
    // Without a successful reply the opening screen has nothing to update, so no notification is
    // posted.
    if (!replied)
        return;
    // The home page type and values outside 1 to 5 post the plain refresh with no data. Types 1 to
    // 5 post their own notification with the row, the post id and the list as last loaded.
    if (type == ReplyTypeHomePage || type < ReplyTypeHomePage || type > ReplyTypeMyHappyTime)
        platform::NotificationCenter::defaultCenter().post(kHomePageRefreshed);
    else
        platform::NotificationCenter::defaultCenter().post(notificationName(type), nullptr, info);
}

// --- replying

QString ReplyViewController::classValue() const
{
    // Teachers are identified by the class id and other users by their class role id. A missing
    // key gives an empty string.
    const SettingData &settings = SettingData::sharedSettingData();
    const char *key = settings.userType == UserTypeTeacher ? "classId" : "classRoleId";
    return settings.currentClassDict.value(QLatin1String(key)).toString();
}

void ReplyViewController::sendPressed()
{
    QVDismissiveTextView *text = m_inputToolBarView ? m_inputToolBarView->textView() : nullptr;
    // Only a completely empty text stops here, even with a clip waiting. A text of two spaces
    // passes, is trimmed to nothing in sendMessageData() and is refused there unless a clip waits.
    if (!text || text->text().isEmpty())
        return;
    const QString typed = text->text();
    keyboardButtonHide();
    inputToolBarViewHide();
    text->resignFirstResponder();
    // This has to run before finishSend(), which clears the composer that sendMessageData() reads
    // its text from.
    const bool sent = sendMessageData();
    // The text is remembered as typed, untrimmed, so that a failed request can restore exactly
    // what the person wrote.
    m_sentText = sent ? typed : QString();
    finishSend();
    // finishSend() has emptied the composer by now, so a refused text is put back at once. Two
    // spaces sent without a clip therefore show the error and then stand in the composer again.
    if (!sent) {
        m_sentText = typed;
        giveBackText();
    }
}

bool ReplyViewController::sendMessageData()
{
    QVDismissiveTextView *textView = m_inputToolBarView ? m_inputToolBarView->textView() : nullptr;
    const QString text = QVMessagesView::trimWhitespace(textView ? textView->text() : QString());
    // A file id left from an upload counts as content: the clip may go out without text, and one
    // whose send failed is attached to the next send.
    const bool voiceWaiting = !m_fileIdString.isEmpty();
    if (text.isEmpty() && !voiceWaiting) {
        platform::ProgressHUD::showError(QStringLiteral("亲，您暂未输入任何内容哦。"));
        return false;
    }
    platform::ProgressHUD::showWithStatus(QStringLiteral("正在发送..."), platform::ProgressHUD::MaskType::Clear);
    const QString classId = classValue();
    const QString encoded = NSStringEmoji::encodeString(text);
    // Encoding can leave nothing of a text that was not empty. That is refused unless a clip
    // waits, and the error takes the place of the sending status shown above.
    if (encoded.isEmpty() && !voiceWaiting) {
        platform::ProgressHUD::showError(QStringLiteral("亲，表情符号不被支持哦。"));
        return false;
    }
    const SettingData &settings = SettingData::sharedSettingData();
    const QString videotime = QString::number(m_voice ? m_voice->recorderTime() : 0);
    SoapFields fields;
    // Each action has its own field names. createReply passes the class value as "childid" and the
    // post as "messageId", while publishComment uses "classId" and "id" and adds an object type.
    if (m_publishActionString == QLatin1String("createReply")) {
        fields = {{QStringLiteral("userId"), settings.userId}, {QStringLiteral("messageId"), messageId},
                  {QStringLiteral("replyContent"), encoded},   {QStringLiteral("type"), settings.oldType},
                  {QStringLiteral("childid"), classId},        {QStringLiteral("file"), m_fileIdString},
                  {QStringLiteral("videotime"), videotime}};
    } else if (m_publishActionString == QLatin1String("publishComment")) {
        // Album posts, types 2 and 3, go out as "003", and the moment posts, types 4 and 5, as
        // "002".
        const bool album = replyType == ReplyTypeBabyPhoto || replyType == ReplyTypeMyBabyPhoto;
        fields = {{QStringLiteral("userId"), settings.userId},
                  {QStringLiteral("classId"), classId},
                  {QStringLiteral("objectType"), album ? QStringLiteral("003") : QStringLiteral("002")},
                  {QStringLiteral("type"), settings.oldType},
                  {QStringLiteral("content"), encoded},
                  {QStringLiteral("id"), messageId},
                  {QStringLiteral("file"), m_fileIdString},
                  {QStringLiteral("videotime"), videotime}};
    } else {
        // Answers go with their emoji as typed.
        fields = {{QStringLiteral("userId"), settings.userId}, {QStringLiteral("classId"), classId},
                  {QStringLiteral("messageId"), messageId},    {QStringLiteral("replyContent"), text},
                  {QStringLiteral("followid"), followid},      {QStringLiteral("file"), m_fileIdString},
                  {QStringLiteral("videotime"), videotime},    {QStringLiteral("replyType"), parenttype}};
    }
    // The envelope escapes "&", "<" and ">" once; a second pass would double them.
    auto request = SoapCall::request(m_publishSetDataUrlString, m_publishActionString, fields);
    request->setUserInfo({{QStringLiteral("name"), kReplySendName}});
    // No failure handler is passed, so a lost connection ends in requestFailed(), which knows the
    // send by the name set above.
    start(request, &ReplyViewController::sendFinished);
    return true;
}

// Runs as soon as the send is started, without waiting for its answer. The new reply is not in
// m_replyArray yet; it appears with the reload that sendFinished() asks for.
void ReplyViewController::finishSend()
{
    m_composer->clearText();
    m_replyTable->reloadData();
    scrollToBottomAnimated(true);
}

void ReplyViewController::giveBackText()
{
    QVDismissiveTextView *text = m_inputToolBarView ? m_inputToolBarView->textView() : nullptr;
    // Taking the text also empties m_sentText, so it can be given back once at most, and it is
    // dropped if the composer already holds something newer.
    const QString sent = std::exchange(m_sentText, QString());
    // What the person typed since stays; an empty composer gets its text back.
    if (!text || sent.isEmpty() || !text->text().isEmpty())
        return;
    text->setText(sent);
    // The text was set from code, so the composer is told of the change through the same step that
    // typing takes.
    m_composer->textViewDidChange();
}

void ReplyViewController::sendFinished(platform::HttpRequest &request)
{
    const ReplyThreadReply reply = ReplyThreadReply::readWrite(request.responseData(), m_publishActionString);
    if (reply.kind != ReplyThreadReply::Kind::Succeeded) {
        // A refusal shows the server's own message; an answer that can't be read shows the general
        // network error. m_fileIdString is left alone on this path, so an uploaded clip can go
        // with another send without a new upload.
        platform::ProgressHUD::showError(reply.kind == ReplyThreadReply::Kind::Refused ? reply.message : kNetworkFailed);
        giveBackText();
        return;
    }
    m_sentText.clear();
    // The recording's files are removed only once the server has accepted the reply; until then
    // they are kept for another try.
    if (m_voice && !m_voice->mp3PathString().isEmpty()) {
        QFile::remove(m_voice->mp3PathString());
        QFile::remove(m_voice->urlPlay());
    }
    // Cleared so that the next text reply does not carry this clip again.
    m_fileIdString.clear();
    m_isReplyed = true;
    platform::ProgressHUD::showSuccess(reply.message);
    // The reload brings the new reply into m_replyArray, the list that popController() hands over.
    getDataFromServer();
}

void ReplyViewController::requestFailed(platform::HttpRequest &request)
{
    platform::NetworkActivityIndicator::shared().setVisible(false);
    // A cancelled request ends silently: the person left the screen, and start()'s cancelled
    // callback takes care of the HUD.
    if (request.error() == platform::HttpError::Cancelled)
        return;
    platform::ProgressHUD::showError(kNetworkFailed);
    // Loads and uploads carry no typed text, so only a failed send restores one.
    if (request.userInfo().value(QStringLiteral("name")) == kReplySendName)
        giveBackText();
}

void ReplyViewController::uploadVoiceData()
{
    platform::ProgressHUD::showWithStatus(QStringLiteral("正在上传语音信息..."), platform::ProgressHUD::MaskType::Clear);
    // A voice reply carries no text.
    m_composer->clearText();
    keyboardButtonHide();
    inputToolBarViewHide();
    const auto mp3 = FileUploadForm::readFile(m_voice->mp3PathString());
    if (!mp3) {
        platform::ProgressHUD::showError(kNetworkFailed);
        return;
    }
    // The length goes to the upload in whole seconds or whatever unit the recorder counts in, with
    // its fraction cut off.
    auto request = FileUploadForm::voiceClip(*mp3, int(m_voice->recorderTime()));
    request->setUserInfo({{QStringLiteral("name"), kReplyUploadName}});
    start(request, &ReplyViewController::uploadFinished);
}

void ReplyViewController::uploadFinished(platform::HttpRequest &request)
{
    const auto id = FileUploadForm::fileId(request);
    if (!id) {
        // Nothing was stored: the recording stays for another try, nothing is sent.
        platform::ProgressHUD::showError(kNetworkFailed);
        return;
    }
    m_fileIdString = *id;
    // A text may still be remembered from an earlier send. It is dropped so that a failure of this
    // voice send does not put it into the composer.
    m_sentText.clear();
    // With the file id set, the send passes the empty-text check although uploadVoiceData()
    // cleared the composer.
    sendMessageData();
}

// --- composer bar and keyboard

void ReplyViewController::textViewDidBeginEditing(platform::TextView *textView)
{
    m_composer->textViewDidBeginEditing(textView);
}

void ReplyViewController::textViewDidEndEditing(platform::TextView *textView)
{
    m_composer->textViewDidEndEditing(textView);
}

void ReplyViewController::textViewDidChange(platform::TextView *)
{
    m_composer->textViewDidChange();
}

void ReplyViewController::keyboardDidScrollToPoint(const QPointF &point)
{
    m_composer->keyboardDidScrollToPoint(point);
}

void ReplyViewController::keyboardWillBeDismissed()
{
    m_composer->keyboardWillBeDismissed();
}

void ReplyViewController::keyboardWillSnapBackToPoint(const QPointF &point)
{
    m_composer->keyboardWillSnapBackToPoint(point);
}

void ReplyViewController::startSendVoice()
{
    // The composer gets the way back to the keyboard as a callback, so leaving voice mode from
    // there runs the same code as keyboardButtonAction().
    m_composer->startSendVoice([this] { keyboardButtonAction(); });
}

void ReplyViewController::keyboardButtonAction()
{
    m_composer->leaveVoiceMode(true);
}

void ReplyViewController::keyboardButtonHide()
{
    m_composer->leaveVoiceMode(false);
}

void ReplyViewController::recordBackWillShowHide()
{
    m_composer->recordBackWillShowHide();
}

void ReplyViewController::inputToolBarViewHide()
{
    m_composer->inputToolBarViewHide(true);
}

void ReplyViewController::scrollToBottomAnimated(bool animated)
{
    m_composer->scrollToBottomAnimated(animated);
}

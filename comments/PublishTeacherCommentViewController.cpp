/*
 * Lets a teacher pick children, write a comment, add photos and one voice clip, and publish the
 * lot. Requests share one queue, and its callbacks tell them apart by the kind stored in each
 * request's user info. Photos go up as soon as they are picked and leave their ids behind; the
 * clip goes up when publishing starts, and its answer then sends the comment. Choosing children
 * takes two steps: taps change marks, and the confirm button turns the marks into the ids and
 * names used for publishing. The screen is also the delegate of both grids and tells them apart by
 * address.
 */
#include "comments/PublishTeacherCommentViewController.h"

#include "core/AccountFormKit.h"
#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/ObjectKit.h"
#include "core/foundation/StringKit.h"
#include "core/requests/SoapCall.h"
#include "core/requests/SoapResultReply.h"
#include "comments/reply/ReplyCellParts.h"
#include "core/upload/FileUploadForm.h"
#include "media/voice/CustomVoiceView.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "platform/av/SoundPlayer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/Color.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MultiImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/HeadGridViewCell.h"

#include <QUrl>

#include <utility>

const QString PublishTeacherCommentViewController::kTitle = QStringLiteral("教师点评");
const QString PublishTeacherCommentViewController::kPublishTitle = QStringLiteral("发布");
const QString PublishTeacherCommentViewController::kNoChildText = QStringLiteral("请您选择要点评的孩子");
const QString PublishTeacherCommentViewController::kNothingText = QStringLiteral("请您添加文字内容、图片或者语音信息");
const QString PublishTeacherCommentViewController::kTooLongText = QStringLiteral("亲，字数已超过500汉字限制了哦!");
const QString PublishTeacherCommentViewController::kNetworkErrorText = QStringLiteral("网络错误");
const QString PublishTeacherCommentViewController::kSendingText = QStringLiteral("正在发送...");
const QString PublishTeacherCommentViewController::kPhotoUploadingText = QStringLiteral("正在上传图片...");
const QString PublishTeacherCommentViewController::kVoiceUploadingText = QStringLiteral("正在上传语音...");
const QString PublishTeacherCommentViewController::kPlaceholder = QStringLiteral("输入评语...");
const QString PublishTeacherCommentViewController::kSentNotification =
    QStringLiteral("Notification_For_TeacherComment_SendMessage_Success");
const QString PublishTeacherCommentViewController::kHomePageNotification = QStringLiteral("Notification_For_HomePageData_Refreshed");

namespace {

const char *const kPublishCommentService = "TeacherCommentsInterface.asmx";
// Both the panel's height and the distance it slides. The grid starts at 49 and is 251 high, which
// fills the 300 exactly.
constexpr qreal kPublishCommentPanelHeight = 300;

QColor publishCommentBackground()
{
    return platform::Color::rgb(236, 246, 245);
}

} // namespace

PublishTeacherCommentViewController::PublishTeacherCommentViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

PublishTeacherCommentViewController::~PublishTeacherCommentViewController()
{
    // Requests still on their way end quietly: none of their callbacks reaches a screen
    // that is going.
    if (m_networkQueue)
        m_networkQueue->reset();
    // A grid may outlive this object, so its delegate pointer is cleared to keep it from calling a
    // destroyed screen. A grid that is already gone reads as null and is skipped.
    for (platform::GridView *grid : {m_imageGridView.data(), m_childGridView.data()}) {
        if (grid)
            grid->setGridDelegate(nullptr);
    }
}

void PublishTeacherCommentViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(kTitle);
    // The bar items' handlers hold a guarded pointer, so a press that arrives after the screen is
    // destroyed does nothing.
    const QPointer<PublishTeacherCommentViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));
    navigationItem()->setRightBarButtonItem(AccountFormKit::titledItem(kPublishTitle, [screen] {
        if (screen)
            screen->submitDataToServer();
    }));
    // The views come before the queue and the first request, because an answer about the children
    // reloads the child grid.
    buildViews();
    buildChildPanel();
    m_networkQueue = new platform::HttpBatchQueue(this);
    // With one request at a time, uploads are answered in the order they were queued, which keeps
    // the photos and their ids in the order they were picked.
    m_networkQueue->setMaxConcurrent(1);
    // One failed photo must not take the rest with it: each queued photo has to be answered for
    // m_photosInFlight to get back to zero.
    m_networkQueue->setCancelsOnFailure(false);
    m_networkQueue->setRequestStartedCallback([this](platform::HttpRequest &r) { requestStarted(r); });
    m_networkQueue->setRequestFinishedCallback([this](platform::HttpRequest &r) { requestFinished(r); });
    m_networkQueue->setRequestFailedCallback([this](platform::HttpRequest &r) { requestFailed(r); });
    getDataFromServer();
}

void PublishTeacherCommentViewController::buildViews()
{
    const QRectF bounds = platform::Screen::main().bounds();
    const qreal w = bounds.width();
    // buildChildPanel, slideChildPanel and reloadImageGridView take off the same 64. The four have
    // to agree, or the panel and the record button no longer line up with the page.
    const qreal h = bounds.height() - 64;
    view()->setBackgroundColor(publishCommentBackground());
    m_scroll = new platform::ScrollView(QRectF(0, 0, w, h));
    m_scroll->setBackgroundColor(publishCommentBackground());
    view()->addSubview(m_scroll);
    auto *endEditing = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { view()->endEditing(); });
    m_scroll->addGestureRecognizer(endEditing);

    auto *card = new platform::View(QRectF(10, 14, w - 20, 60));
    card->setBackgroundColor(Qt::white);
    card->setBorderWidth(1);
    card->setBorderColor(platform::Color::rgb(237, 255, 222));
    card->setShadow(Qt::black, 0.5, QPointF(0, 2), 2);
    m_scroll->addSubview(card);
    m_selectChildButton = new platform::Button(QRectF(0, 7, 108, 40));
    m_selectChildButton->setTitle(QStringLiteral("选择小孩"));
    m_selectChildButton->setTitleColor(Qt::white);
    m_selectChildButton->setTitleFont(platform::Font::system(16));
    m_selectChildButton->setBackgroundImage(platform::Image::named(QStringLiteral("orange_child_bg.png")));
    m_selectChildButton->addTarget(platform::Control::Event::TouchUpInside,
                                   [this](platform::Control *) { selectChildButtonAction(); });
    card->addSubview(m_selectChildButton);
    // More than a display: submitDataToServer refuses to publish while this text is empty.
    m_childsLabel = new platform::TextView(QRectF(107, 20, 193, 50));
    m_childsLabel->setEditable(false);
    m_childsLabel->setBackgroundColor(platform::Color::clear());
    m_childsLabel->setFont(platform::Font::system(16));
    m_childsLabel->setTextColor(platform::Color::lightGray());
    m_scroll->addSubview(m_childsLabel);

    m_noticeContent = new platform::TextView(QRectF(10, 89, w - 20, 80));
    m_noticeContent->setBackgroundColor(Qt::white);
    m_noticeContent->setBorderWidth(2);
    m_noticeContent->setBorderColor(platform::Color::lightGray());
    m_noticeContent->setCornerRadius(6);
    m_noticeContent->setFont(platform::Font::system(14));
    m_noticeContent->setReturnKeyType(platform::TextInput::ReturnKey::Done);
    auto *placeholder = new platform::Label(QRectF(10, 10, 200, 18), kPlaceholder);
    // The tag is how the edit handlers find the hint again, as no member points to it.
    placeholder->setTag(kPlaceholderTag);
    placeholder->setBackgroundColor(platform::Color::clear());
    placeholder->setFont(platform::Font::system(15));
    placeholder->setTextColor(platform::Color::lightGray());
    m_noticeContent->addSubview(placeholder);
    // The first edit takes the hint away for good; the Return key only ends editing.
    const auto dropHint = [](platform::TextView *text) {
        // The lookup may answer with the text view itself, which must not be removed. Once the
        // hint is gone the lookup finds nothing to remove, so later edits pass through here
        // without effect.
        if (platform::View *hint = text->viewWithTag(kPlaceholderTag); hint && hint != text) {
            // Detached at once, so the next edit no longer finds it, but deleted from the event
            // loop and not in the middle of the text view's own callback.
            hint->removeFromSuperview();
            hint->deleteLater();
        }
    };
    m_noticeContent->didBeginEditing = dropHint;
    m_noticeContent->didChange = dropHint;
    m_noticeContent->shouldChangeText = [](platform::TextView *text, int, int, const QString &replacement) {
        // A replacement that is exactly one line break counts as the Return key. Pasted text with
        // line breaks among other characters is let through.
        if (replacement == QLatin1String("\n")) {
            text->resignFirstResponder();
            return false;
        }
        return true;
    };
    m_scroll->addSubview(m_noticeContent);

    m_imageGridView = new platform::GridView(QRectF(10, 184, w - 20, photoGridHeight(0)));
    m_imageGridView->setBackgroundColor(platform::Color::rgb(245, 238, 238));
    // The grid does not scroll inside the page, so its frame has to grow with the photos;
    // reloadImageGridView sees to that.
    m_imageGridView->setScrollEnabled(false);
    m_imageGridView->setGridDelegate(this);
    m_scroll->addSubview(m_imageGridView);

    m_voiceView = new CustomVoiceView(QRectF(10, m_imageGridView->frame().bottom() + 10, 50, 18));
    m_voiceView->setBackgroundColor(platform::Color::clear());
    ReplyCellParts::layoutVoiceView(m_voiceView);
    // Shown by clipRecorded once there is a clip to play.
    m_voiceView->setHidden(true);
    m_voiceView->addGestureRecognizer(new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) {
        handleVoiceSingleTap();
    }));
    m_scroll->addSubview(m_voiceView);

    // The top of 0 is provisional: reloadImageGridView, called at the end of this method, puts the
    // button in its place.
    m_voiceButton = new platform::Button(QRectF(75, 0, 156, 159));
    m_voiceButton->setBackgroundImage(platform::Image::named(QStringLiteral("speaker.png")));
    m_scroll->addSubview(m_voiceButton);

    // The recorder's overlay on the screen's own view; its panel is not used here, the
    // screen's own button records.
    m_recorder = new VoiceNoteRecorder(this);
    // The recorder's player is the one that handleVoiceSingleTap plays and clipLost stops; without
    // it a tap on the clip does nothing.
    m_recorder->setMakesPreviewPlayer(true);
    m_recorder->buildVoicePanel(view(), w);
    m_recorder->removeVoicePanel();
    m_recorder->onRecordingKept = [this] { clipRecorded(); };
    m_recorder->onConversionFailed = [this] { clipLost(); };
    // Recording lasts as long as the press. A release on the button keeps the clip, while the two
    // handlers below cover the other ways a press can end, so that a recording is not left
    // running.
    m_voiceButton->addTarget(platform::Control::Event::TouchDown, [this](platform::Control *) { m_recorder->recordStart(); });
    m_voiceButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { m_recorder->recordEnd(); });
    // Slid off the button, or the press became a scroll of the page: no clip is kept.
    const auto dropRecording = [this](platform::Control *) {
        m_recorder->recordCancel();
        // With no clip attached the voice view stays hidden.
        if (!hasClip())
            m_voiceView->setHidden(true);
    };
    m_voiceButton->addTarget(platform::Control::Event::TouchUpOutside, dropRecording);
    m_voiceButton->addTarget(platform::Control::Event::TouchCancel, dropRecording);
    // Comes last because it moves the voice view and the record button, which must both exist by
    // now.
    reloadImageGridView();
}

void PublishTeacherCommentViewController::buildChildPanel()
{
    const qreal w = platform::Screen::main().bounds().width();
    const qreal h = platform::Screen::main().bounds().height() - 64;
    // Parked with its top at the lower edge of the page, out of sight until slideChildPanel raises
    // it. It sits on the screen's view and not in the scroll view, so it keeps its place while the
    // page scrolls.
    m_childBackView = new platform::View(QRectF(0, h, w, kPublishCommentPanelHeight));
    m_childBackView->setBackgroundColor(Qt::white);
    view()->addSubview(m_childBackView);
    m_selectAllButton = new platform::Button(QRectF(5, 5, 67, 34));
    m_selectAllButton->setBackgroundImage(platform::Image::named(QStringLiteral("take_all.png")));
    m_selectAllButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { selectAllButtonAction(); });
    m_childBackView->addSubview(m_selectAllButton);
    m_confirmButton = new platform::Button(QRectF(w - 72, 5, 67, 34));
    m_confirmButton->setBackgroundImage(platform::Image::named(QStringLiteral("ok.png")));
    m_confirmButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { confirmButtonAction(); });
    m_childBackView->addSubview(m_confirmButton);
    m_childGridView = new platform::GridView(QRectF(0, 49, w, 251));
    m_childGridView->setBackgroundColor(platform::Color::clear());
    // cellFor casts the cells dequeued under this name to HeadGridViewCell without a check, so the
    // factory has to make that type.
    m_childGridView->registerCell(QStringLiteral("PublishCommentChildCell"), [] { return new HeadGridViewCell; });
    m_childGridView->setGridDelegate(this);
    m_childBackView->addSubview(m_childGridView);
}

// --- the children of the class

void PublishTeacherCommentViewController::getDataFromServer()
{
    const SettingData &data = SettingData::sharedSettingData();
    // The answer comes back through requestFinished, which fills m_childArray and sizes m_marks to
    // match.
    queue(SoapCall::request(SoapCall::serviceUrl(QString::fromLatin1(kPublishCommentService)), QStringLiteral("getAllStudentByClassId"),
                            {{QStringLiteral("userId"), data.userId},
                             {QStringLiteral("type"), data.oldType},
                             {QStringLiteral("classId"), StringKit::ifNilToString(data.currentClassDict.value(QStringLiteral("classId")))}}),
          RequestKind::Children);
}

bool PublishTeacherCommentViewController::isChildMarked(int index) const
{
    // An index beyond the marks, as before the children have arrived, counts as unmarked instead
    // of reading out of range.
    return m_marks.value(index, false);
}

void PublishTeacherCommentViewController::slideChildPanel(bool up)
{
    const qreal h = platform::Screen::main().bounds().height() - 64;
    // The animation block may run after the view is gone, so it holds a guarded pointer and not
    // the screen.
    const QPointer<platform::View> panel = m_childBackView;
    platform::Animation::animate(0.5, [panel, up, h] {
        if (!panel)
            return;
        QRectF frame = panel->frame();
        // On a screen 568 high h is 504, so the open panel has its top at 204 and the closed one
        // at 504. Moving the top keeps the panel's size.
        frame.moveTop(up ? h - kPublishCommentPanelHeight : h);
        panel->setFrame(frame);
    });
}

void PublishTeacherCommentViewController::selectChildButtonAction()
{
    view()->endEditing();
    // The selected state doubles as the panel's open flag. A second press closes the panel without
    // confirming: the marks stay as tapped, while the confirmed ids and the names keep their last
    // values.
    m_selectChildButton->setSelected(!m_selectChildButton->isSelected());
    // Without this, views added to the screen after the panel could cover it as it slides up.
    view()->bringSubviewToFront(m_childBackView);
    slideChildPanel(m_selectChildButton->isSelected());
}

void PublishTeacherCommentViewController::selectAllButtonAction()
{
    // fill keeps the list's length, so the marks still match the children one to one, and an empty
    // list stays empty. The choice does not count until it is confirmed.
    m_marks.fill(true);
    m_childGridView->reloadData();
}

void PublishTeacherCommentViewController::confirmButtonAction()
{
    m_selectChildButton->setSelected(false);
    slideChildPanel(false);
    // Ids and names are rebuilt from nothing in one pass over the marks, so they describe the same
    // children in the same order. With children 0 and 2 of three marked, both hold those two. With
    // none marked both end up empty, and publishing is refused until a child is confirmed.
    m_confirmedIds.clear();
    QString names;
    for (int i = 0; i < m_childArray.size(); ++i) {
        if (!m_marks.value(i))
            continue;
        const QVariantMap child = m_childArray.at(i).toMap();
        m_confirmedIds << StringKit::ifNilToString(child.value(QStringLiteral("id")));
        names += QStringLiteral("%1   ").arg(StringKit::ifNilToString(child.value(QStringLiteral("name"))));
    }
    m_childsLabel->setText(names);
}

// --- the queue

void PublishTeacherCommentViewController::queue(const platform::HttpRequestPtr &request, RequestKind kind, const QVariantMap &info)
{
    // The callbacks receive just the request, so its kind travels in the user info next to the
    // caller's own entries. A caller must not use the key "kind" itself, as it would be
    // overwritten here.
    QVariantMap userInfo = info;
    userInfo.insert(QStringLiteral("kind"), int(kind));
    request->setUserInfo(userInfo);
    request->setOwner(this);
    m_networkQueue->add(request);
    // A request added while the queue is running waits its turn; an idle queue has to be started.
    if (!m_networkQueue->isRunning())
        m_networkQueue->go();
}

void PublishTeacherCommentViewController::requestStarted(platform::HttpRequest &request)
{
    platform::NetworkActivityIndicator::shared().setVisible(true);
    switch (RequestKind(request.userInfo().value(QStringLiteral("kind")).toInt())) {
    case RequestKind::Publish:
        platform::ProgressHUD::showWithStatus(kSendingText, platform::ProgressHUD::MaskType::Clear);
        break;
    case RequestKind::Photo:
        platform::ProgressHUD::showWithStatus(kPhotoUploadingText, platform::ProgressHUD::MaskType::Clear);
        break;
    case RequestKind::Voice:
        platform::ProgressHUD::showWithStatus(kVoiceUploadingText, platform::ProgressHUD::MaskType::Clear);
        break;
    // The children load without a status text; the network indicator is the one sign of it.
    case RequestKind::Children:
        break;
    }
}

void PublishTeacherCommentViewController::requestFinished(platform::HttpRequest &request)
{
    // Switched off after each answer; requestStarted switches it on again when the next queued
    // request begins.
    platform::NetworkActivityIndicator::shared().setVisible(false);
    switch (RequestKind(request.userInfo().value(QStringLiteral("kind")).toInt())) {
    case RequestKind::Children: {
        const SoapResultReply reply = SoapResultReply::read(request.responseData(), QStringLiteral("getAllStudentByClassId"));
        // A refusal or an unreadable answer leaves the panel empty, without a word.
        if (reply.success) {
            m_childArray = reply.msgList;
            // The marks are replaced together with the children, because both lists are read with
            // the same index. All children start unmarked.
            m_marks = QList<bool>(m_childArray.size(), false);
        }
        m_childGridView->reloadData();
        break;
    }
    case RequestKind::Photo:
        photoUploadAnswered(request);
        break;
    case RequestKind::Voice:
        clipUploadAnswered(request);
        break;
    case RequestKind::Publish:
        publishAnswered(SoapResultReply::read(request.responseData(), QStringLiteral("publishTheComments")));
        break;
    }
}

void PublishTeacherCommentViewController::requestFailed(platform::HttpRequest &request)
{
    platform::NetworkActivityIndicator::shared().setVisible(false);
    switch (RequestKind(request.userInfo().value(QStringLiteral("kind")).toInt())) {
    case RequestKind::Children:
        m_childGridView->reloadData();
        break;
    // A failed upload takes the same path as an answered one: the missing id tells them apart, and
    // the count of photos in flight has to go down either way.
    case RequestKind::Photo:
        photoUploadAnswered(request);
        break;
    case RequestKind::Voice:
        clipUploadAnswered(request);
        break;
    case RequestKind::Publish:
        // Text, photos and clip stay as they are, so the next press of the publish button can send
        // them again.
        platform::ProgressHUD::showError(kNetworkErrorText);
        break;
    }
}

// --- photos

// An upload that ended without an id, answered or not, stored nothing: the photo stays out
// of the grid and the teacher hears of it when the uploads end, so it can be picked again
// before publishing.
void PublishTeacherCommentViewController::photoUploadAnswered(platform::HttpRequest &request)
{
    // Position of the photo within its own batch, as uploadImage wrote it, and not its position in
    // the grid.
    const int index = request.userInfo().value(QStringLiteral("name")).toString().toInt();
    // An unknown batch number gives an empty list, and the range check below then keeps the photo
    // out.
    const QList<platform::Image> batch = m_batches.value(request.userInfo().value(QStringLiteral("batch")).toInt());
    if (const auto id = FileUploadForm::fileId(request)) {
        if (index >= 0 && index < batch.size()) {
            // The picture and its id are appended together, so the same index in both lists means
            // the same photo. If the second of three uploads fails, the grid gains the first and
            // the third, with their two ids.
            m_imageGridArray << batch.at(index);
            m_photoIds << *id;
        }
    } else {
        // Remembered until the last upload ends, so several failures in a row lead to one message.
        m_photoRefused = true;
    }
    // Has to run for stored and refused photos alike, or the count never reaches zero and the grid
    // is not reloaded.
    photoUploadEnded();
}

void PublishTeacherCommentViewController::photoUploadEnded()
{
    // With three photos in flight the first two answers stop here, and the third goes on to the
    // message and the reload.
    if (--m_photosInFlight > 0)
        return;
    m_photosInFlight = 0;
    // The flag is read and cleared in one step, so the next uploads start without an old failure.
    // Otherwise the status is dismissed just when it is still a busy one, which leaves a result
    // text on show.
    if (std::exchange(m_photoRefused, false))
        platform::ProgressHUD::showError(kNetworkErrorText);
    else if (platform::ProgressHUD::kind() == platform::ProgressHUD::Kind::Busy)
        platform::ProgressHUD::dismiss();
    reloadImageGridView();
}

void PublishTeacherCommentViewController::uploadImage()
{
    // The picked photos are copied and the list emptied, so the next pick can fill it while these
    // are on their way. The copy in m_batches is where photoUploadAnswered finds the picture
    // again.
    const QList<platform::Image> batch = m_uploadImageArray;
    m_uploadImageArray.clear();
    // Each batch gets a number of its own, so photo 0 of a second batch is not mistaken for photo
    // 0 of the first. An empty batch queues nothing and leaves the count alone.
    const int number = ++m_lastBatch;
    m_batches.insert(number, batch);
    for (int i = 0; i < batch.size(); ++i) {
        // Counted before it is queued, so an answer cannot come ahead of its own count.
        ++m_photosInFlight;
        queue(FileUploadForm::photo(FileUploadForm::Upload::TeacherCommentPhoto, batch.at(i).uprightBitmap()), RequestKind::Photo,
              {{QStringLiteral("name"), QString::number(i)}, {QStringLiteral("batch"), number}});
    }
}

void PublishTeacherCommentViewController::reloadImageGridView()
{
    const int photos = int(m_imageGridArray.size());
    QRectF grid = m_imageGridView->frame();
    // The grid's top stays where it is and the views below follow its new bottom. A grid ending at
    // 264 puts the voice view at 274 and, on the branch where the button moves with it, the button
    // at 294.
    grid.setHeight(photoGridHeight(photos));
    m_imageGridView->setFrame(grid);
    QRectF voice = m_voiceView->frame();
    voice.moveTop(grid.bottom() + 10);
    m_voiceView->setFrame(voice);
    const qreal h = platform::Screen::main().bounds().height() - 64;
    QRectF button = m_voiceButton->frame();
    if (platform::Screen::main().hasMode(QSize(640, 1136))) {
        // Here the button is pinned to the bottom of the page, however many photos there are: it
        // is 159 high, so a top of h - 169 leaves 10 below it.
        button.moveTop(h - 169);
        m_voiceButton->setFrame(button);
    } else {
        button.moveTop(grid.bottom() + 30);
        m_voiceButton->setFrame(button);
        // The button moves down as photos are added, so the scrolling area has to reach 20 past it
        // or it could not be scrolled into view. A button at 294 ends at 453 and gives a content
        // height of 473.
        m_scroll->setContentSize(QSizeF(m_scroll->frame().width(), button.bottom() + 20));
    }
    m_imageGridView->reloadData();
}

void PublishTeacherCommentViewController::addPhotoPressed()
{
    view()->endEditing();
    // The order of these two titles matters: photoSourceChosen takes index 0 as the camera and 1
    // as the album, and does nothing for other indexes.
    auto *sheet = new platform::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                            {QStringLiteral("拍照"), QStringLiteral("从相册选择")});
    const QPointer<PublishTeacherCommentViewController> screen(this);
    sheet->setClickHandler([screen](platform::ActionSheet &, int index) {
        if (screen)
            screen->photoSourceChosen(index);
    });
    sheet->showInView(view());
}

bool PublishTeacherCommentViewController::canCamera()
{
    // Not asked yet: the answer comes later, so the camera counts as allowed meanwhile.
    const auto status = platform::CameraPicker::authorizationStatus();
    return status != platform::CameraPicker::Authorization::Restricted && status != platform::CameraPicker::Authorization::Denied;
}

void PublishTeacherCommentViewController::photoSourceChosen(int buttonIndex)
{
    using Source = platform::ImagePicker::SourceType;
    const QPointer<PublishTeacherCommentViewController> screen(this);
    // The picker stands in for a presented screen: the batch goes up as soon as it answers,
    // where the phone would start it when this screen shows again.
    if (buttonIndex == 0) {
        if (!platform::ImagePicker::isSourceTypeAvailable(Source::Camera)) {
            platform::ProgressHUD::showError(QStringLiteral("设备不支持拍照功能"));
            return;
        }
        if (!canCamera()) {
            auto *alert = new platform::AlertView(QString(), QStringLiteral("Brightwick需要访问您的照相机，请启用照相机-设置/隐私/相机/Brightwick"),
                                                  nullptr, QStringLiteral("我知道了"));
            alert->show();
            return;
        }
        // The camera picker is made on first use and kept as a child of this screen; its handlers
        // are set afresh each time.
        if (!m_camera)
            m_camera = new platform::CameraPicker(this);
        m_camera->setFinishHandler([screen](const platform::ImagePicker::Result &photo) {
            if (!screen)
                return;
            // The camera gives one photo at a time, so the batch is replaced by that photo and not
            // added to.
            screen->m_uploadImageArray = {BwkUIKit::fixOrientation(photo.image)};
            screen->uploadImage();
        });
        m_camera->setCancelHandler([screen] {
            if (screen)
                screen->m_uploadImageArray.clear();
        });
        m_camera->present();
    } else if (buttonIndex == 1) {
        if (!platform::ImagePicker::isSourceTypeAvailable(Source::PhotoLibrary)) {
            platform::ProgressHUD::showError(QStringLiteral("设备不允许读取本地相册"));
            return;
        }
        // Photos already in the grid count against kMaxPhotos, so the picker is given the number
        // of places the grid has left.
        SettingData::sharedSettingData().maxSelectNumber = kMaxPhotos - m_imageGridArray.size();
        auto *picker = new platform::MultiImagePicker(int(SettingData::sharedSettingData().maxSelectNumber));
        picker->setFinishHandler([screen](const QList<platform::ImagePicker::Result> &photos) {
            if (!screen)
                return;
            // Anything left from an earlier pick is dropped first. The order in the picker becomes
            // each photo's index within the batch.
            screen->m_uploadImageArray.clear();
            for (const platform::ImagePicker::Result &photo : photos)
                screen->m_uploadImageArray << photo.image;
            screen->dismissViewController(true);
            screen->uploadImage();
        });
        picker->setCancelHandler([screen] {
            if (!screen)
                return;
            screen->m_uploadImageArray.clear();
            screen->dismissViewController(true);
        });
        presentViewController(new platform::NavigationController(picker), true);
    }
}

// --- the voice clip

void PublishTeacherCommentViewController::clipRecorded()
{
    m_recorderTime = m_recorder->recorderTime();
    // m_recorderTime goes with the clip's upload and m_publishTime with the comment itself, so
    // both have to come from the same recording.
    m_publishTime = m_recorderTime;
    m_mp3PathString = m_recorder->mp3PathString();
    // An earlier clip may still be shown as playing; the new one starts with the still picture.
    setPlaying(false);
    m_voiceView->timeLabel()->setText(QStringLiteral("%1\"").arg(m_recorderTime));
    m_voiceView->setHidden(false);
}

void PublishTeacherCommentViewController::clipLost()
{
    // The failed conversion took the attached clip's file with it: nothing is attached now,
    // so nothing shows a clip and publishing does not reach for a missing file.
    if (platform::SoundPlayer *player = m_recorder->avPlay())
        player->stop();
    // Stopping the player does not change the flag or the picture by itself here, so both are
    // reset explicitly.
    setPlaying(false);
    m_mp3PathString.clear();
    // An id left from an earlier upload would otherwise be added to the files of the next comment,
    // although no clip is shown any more.
    m_clipId.clear();
    m_recorderTime = 0;
    m_publishTime = 0;
    m_voiceView->timeLabel()->setText(QString());
    m_voiceView->setHidden(true);
}

void PublishTeacherCommentViewController::setPlaying(bool playing)
{
    // The flag and the picture change together here, so they cannot disagree. The player itself is
    // not touched: callers start, pause or stop it.
    m_playing = playing;
    platform::ImageView *play = m_voiceView->playImage();
    if (playing) {
        play->setAnimationImages({platform::Image::named(QStringLiteral("white_wave1.png")),
                                  platform::Image::named(QStringLiteral("white_wave2.png")),
                                  platform::Image::named(QStringLiteral("white_wave3.png"))});
        play->setAnimationDuration(1.0);
        play->startAnimating();
    } else {
        play->stopAnimating();
        // The still picture is set after the animation has stopped, and it shows that a tap will
        // play the clip.
        play->setImage(platform::Image::named(QStringLiteral("voice_play_white.png")));
    }
}

void PublishTeacherCommentViewController::handleVoiceSingleTap()
{
    platform::SoundPlayer *player = m_recorder->avPlay();
    if (!player)
        return;
    if (m_playing) {
        player->pause();
        setPlaying(false);
        return;
    }
    const QPointer<PublishTeacherCommentViewController> screen(this);
    // Set before play, so the end of even a very short clip is noticed and the picture goes back
    // to its still state.
    player->onFinished = [screen] {
        if (screen)
            screen->setPlaying(false);
    };
    // The wave picture starts when the player reports that it is playing; a refused start leaves
    // the still picture and the flag unchanged.
    if (player->play())
        setPlaying(true);
}

// --- publishing

QStringList PublishTeacherCommentViewController::imageStringArray() const
{
    // Photo ids come first, in grid order, and the clip's id comes last if there is one. Photos 7
    // and 8 with clip 9 are sent as 7,8,9.
    QStringList ids = m_photoIds;
    if (!m_clipId.isEmpty())
        ids << m_clipId;
    return ids;
}

void PublishTeacherCommentViewController::submitDataToServer()
{
    view()->endEditing();
    // The confirmed names stand for the confirmed ids, since confirmButtonAction writes both.
    // Children that are marked but not confirmed do not count.
    if (m_childsLabel->text().isEmpty()) {
        platform::ProgressHUD::showError(kNoChildText);
        return;
    }
    // One of the three is enough: text, a photo or a clip. A photo counts once its upload is
    // answered, because that is when it enters m_imageGridArray.
    if (m_noticeContent->text().isEmpty() && m_imageGridArray.isEmpty() && !hasClip()) {
        platform::ProgressHUD::showError(kNothingText);
        return;
    }
    // The clip has to go first, as its id belongs in the comment's file list. clipUploadAnswered
    // carries on with sendMessageData when the id arrives.
    if (hasClip())
        uploadVoiceData();
    else
        sendMessageData();
}

void PublishTeacherCommentViewController::uploadVoiceData()
{
    // A file that cannot be read ends the attempt with a message, and no request is queued.
    const std::optional<QByteArray> mp3 = FileUploadForm::readFile(m_mp3PathString);
    if (!mp3) {
        platform::ProgressHUD::showError(kNetworkErrorText);
        return;
    }
    // The conversion to int drops a fraction: 12.7 is sent as 12.
    queue(FileUploadForm::voiceClip(*mp3, int(m_recorderTime)), RequestKind::Voice);
}

// Nothing is published without the clip the teacher attached: a clip that was not stored
// is told, and stays attached for the next "发布".
void PublishTeacherCommentViewController::clipUploadAnswered(platform::HttpRequest &request)
{
    const auto id = FileUploadForm::fileId(request);
    if (!id) {
        platform::ProgressHUD::showError(kNetworkErrorText);
        return;
    }
    // One slot for the clip: a second try replaces the first try's id.
    m_clipId = *id;
    // The comment follows once the id is in place, so imageStringArray already includes the clip.
    sendMessageData();
}

void PublishTeacherCommentViewController::sendMessageData()
{
    // The text is read now and not when the publish button was pressed, so what the field holds
    // after a clip's upload is what is sent.
    const QString content = m_noticeContent->text();
    // size counts UTF-16 units: a common Chinese character counts as one, an emoji usually as two
    // or more. A text of exactly kMaxLength still passes.
    if (content.size() > kMaxLength) {
        platform::ProgressHUD::showError(kTooLongText);
        return;
    }
    const SettingData &data = SettingData::sharedSettingData();
    // Children and files each travel as one comma-separated field: children 3 and 5 give the
    // student field 3,5. Without photos or a clip the file field is empty.
    queue(SoapCall::request(SoapCall::serviceUrl(QString::fromLatin1(kPublishCommentService)), QStringLiteral("publishTheComments"),
                            {{QStringLiteral("userId"), data.userId},
                             {QStringLiteral("content"), content},
                             {QStringLiteral("classId"), StringKit::ifNilToString(data.currentClassDict.value(QStringLiteral("classId")))},
                             {QStringLiteral("student"), m_confirmedIds.join(QLatin1Char(','))},
                             {QStringLiteral("file"), imageStringArray().join(QLatin1Char(','))},
                             {QStringLiteral("videotime"), QString::number(m_publishTime)}}),
          RequestKind::Publish);
}

void PublishTeacherCommentViewController::publishAnswered(const SoapResultReply &reply)
{
    if (!reply.success) {
        // A refusal carries the service's own message. Without a readable answer there is none, so
        // the general network text is shown instead.
        platform::ProgressHUD::showError(reply.answered ? reply.msg : kNetworkErrorText);
        return;
    }
    platform::ProgressHUD::showSuccess(reply.msg);
    // One notification goes out per published comment, and the flag decides which of the two names
    // it carries. It is posted before the screen closes, so listeners hear of it at once.
    ObjectKit::hxPostEventUserInfo(nullptr, m_isFromHomePage ? kHomePageNotification : kSentNotification);
    const QPointer<PublishTeacherCommentViewController> screen(this);
    // The success text stays up for a second before the screen closes. If the teacher goes back
    // within that second, the screen is gone or has no navigation controller, so no second pop
    // takes place.
    platform::Dispatch::after(1000, this, [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    });
}

// --- the two grids

int PublishTeacherCommentViewController::numberOfColumns(platform::GridView &)
{
    // cellFor and didSelect multiply the row by this same 4. All three have to change together, or
    // taps and pictures land on the wrong items.
    return 4;
}

int PublishTeacherCommentViewController::numberOfCells(platform::GridView &grid)
{
    if (&grid == m_childGridView)
        return int(m_childArray.size());
    const int photos = int(m_imageGridArray.size());
    // While there is room, one more cell follows the photos for adding another: three photos make
    // four cells. At kMaxPhotos the add cell disappears.
    return photos < kMaxPhotos ? photos + 1 : kMaxPhotos;
}

qreal PublishTeacherCommentViewController::widthForColumn(platform::GridView &grid, int)
{
    // Four child columns take 320 in all, four photo columns 288.
    return &grid == m_childGridView ? 80 : 72;
}

qreal PublishTeacherCommentViewController::heightForRow(platform::GridView &grid, int)
{
    return &grid == m_childGridView ? 90 : 70;
}

platform::CollectionViewCell *PublishTeacherCommentViewController::cellFor(platform::GridView &grid, int row, int column)
{
    // Cells are numbered row by row: row 1, column 2 is index 6.
    const int index = row * 4 + column;
    if (&grid == m_childGridView) {
        auto *cell = static_cast<HeadGridViewCell *>(
            grid.dequeueReusableCell(QStringLiteral("PublishCommentChildCell"), platform::IndexPath{0, index}));
        // An index past the last child gives an empty map, and so a cell with no name, instead of
        // a read out of range.
        const QVariantMap child = m_childArray.value(index).toMap();
        platform::ImageLoader::shared().setImage(cell->headImage(), QUrl(StringKit::ifNilToString(child.value(QStringLiteral("headUrl")))),
                                                 platform::Image::named(QStringLiteral("default_avatar_bg.png")));
        cell->userNameLabel()->setText(StringKit::ifNilToString(child.value(QStringLiteral("name"))));
        // An unmarked child gets an empty picture explicitly, because a reused cell may still hold
        // the tick of another child.
        cell->confirmButtonImage()->setImage(isChildMarked(index) ? platform::Image::named(QStringLiteral("choose.png"))
                                                                  : platform::Image());
        cell->setBackgroundColor(platform::Color::clear());
        return cell;
    }
    auto *cell = grid.dequeueReusableCell(QStringLiteral("PublishCommentPhotoCell"), platform::IndexPath{0, index});
    // A reused cell already has its picture view and is recognised by the tag; without this check
    // each reuse would stack another view on top.
    auto *image = qobject_cast<platform::ImageView *>(cell->contentView()->viewWithTag(kPhotoImageTag));
    if (!image) {
        // In a cell 72 wide and 70 high, the 60 by 60 picture leaves 5 above and below it, and 11
        // on the left.
        image = new platform::ImageView(QRectF(11, 5, 60, 60));
        image->setTag(kPhotoImageTag);
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        cell->contentView()->addSubview(image);
    }
    // The index just past the last photo is the add cell: with two photos, cells 0 and 1 show them
    // and cell 2 shows the add picture.
    image->setImage(index < m_imageGridArray.size() ? m_imageGridArray.at(index) : platform::Image::named(QStringLiteral("add.png")));
    return cell;
}

void PublishTeacherCommentViewController::didSelect(platform::GridView &grid, int row, int column)
{
    const int index = row * 4 + column;
    if (&grid == m_childGridView) {
        // The bounds check ignores a tap on a cell that has no child behind it. The tap flips the
        // mark alone; the names and ids wait for the confirm button.
        if (index < m_marks.size())
            m_marks[index] = !m_marks[index];
        m_childGridView->reloadData();
        return;
    }
    view()->endEditing();
    // A photo in the grid stays; only the add cell does something.
    if (index == m_imageGridArray.size() && index < kMaxPhotos)
        addPhotoPressed();
}

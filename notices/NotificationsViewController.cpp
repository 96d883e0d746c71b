/*
 * Shows class notices as a chat-like table, one section per day with the newest at the bottom, and
 * pulls older pages in at the top. A page request ends in fetchFinished, fetchFailed or
 * fetchCancelled, which keep m_pageNumber in step with what m_listArray really holds. Replies that
 * concern one notice carry its infoId and look the row up again, because rows shift when pages
 * arrive or notices go. m_playingInfoId ties a tapped clip, its download and its running wave
 * together. For a teacher, setupComposer adds the input bar and hands text, voice and photos to
 * NoticePublisher, whose success leads back to page 1.
 */
#include "notices/NotificationsViewController.h"

#include "album/BabyPhotoShareRequest.h"
#include "core/AppNotifications.h"
#include "core/NoticeWindow.h"
#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/ObjectKit.h"
#include "core/foundation/StorageKit.h"
#include "core/foundation/StringKit.h"
#include "media/composer/QVComposerLayout.h"
#include "media/composer/QVMessagesView.h"
#include "media/voice/RecordAudio.h"
#include "media/voice/VoiceCache.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "notices/ChatViewCell.h"
#include "notices/DeleteNotifacationsRequest.h"
#include "notices/GetNotificationsRequest.h"
#include "notices/NoticePublisher.h"
#include "notices/QXMessagePopView.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/MultiImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/CustomImageView.h"
#include "widgets/CustomLabel.h"
#include "widgets/NoticeShareChooser.h"

#include <QFile>

#include <algorithm>

const QString NotificationsViewController::kTitle = QStringLiteral("班级通知");
const QString NotificationsViewController::kNoCameraText = QStringLiteral("设备不支持拍照功能");
const QString NotificationsViewController::kNoLibraryText = QStringLiteral("设备不允许读取本地相册");
const QString NotificationsViewController::kCameraRefusedText =
    QStringLiteral("Brightwick需要访问您的照相机，请启用照相机-设置/隐私/相机/Brightwick");
const QString NotificationsViewController::kShareFailedText = QStringLiteral("网络请求失败，请您重试");
const QString NotificationsViewController::kNoMoreText = QStringLiteral("没有新的数据");
const QString NotificationsViewController::kFetchFailedText = QStringLiteral("获取数据失败");
const QString NotificationsViewController::kFetchingText = QStringLiteral("正在获取数据");
const QString NotificationsViewController::kDeletingText = QStringLiteral("正在删除");
const QString NotificationsViewController::kDeleteFailedText = QStringLiteral("删除失败");
const QString NotificationsViewController::kDeleteTitle = QStringLiteral("删除");
const QString NotificationsViewController::kCopyTitle = QStringLiteral("复制");
const QString NotificationsViewController::kCellIdentifier = QStringLiteral("themeListCell");

namespace {

// Stands for "no row": m_lastIndexPath holds it until a voice clip is tapped and again once that
// clip is put back to idle.
const platform::IndexPath notificationsNoPath{10000, 10000};
// Key of the heard clip ids in the archived map. Under another key loadNoticeVoiceData would find
// nothing and start again from an empty list.
const QString notificationsVoiceKey = QStringLiteral("noticeVoiceIsReadArr");

// The menu window is one for all notice screens: a second long press while it is open is
// ignored, whichever screen it comes from.
NoticeWindow &notificationsMenuWindow()
{
    // Made on the first call and never deleted, so a menu's callbacks can still close the window
    // after the screen that opened it is gone.
    static NoticeWindow *window = new NoticeWindow;
    return *window;
}
// Goes null by itself when the menu view is deleted, so it never has to be cleared by hand.
QPointer<QXMessagePopView> notificationsOpenMenu;

// A list of days newest first (as a page comes) turned oldest first, each day's notices too.
QList<QXEveryDayRecord> notificationsOldestFirst(QList<QXEveryDayRecord> records)
{
    // The list is taken by value, so the caller's records keep their order. Both levels are
    // turned: days [Tue, Mon] with Tuesday's notices [t2, t1] become [Mon, Tue] with [t1, t2]. The
    // scrolling code relies on this, as it takes the last notice of the last section for the
    // newest.
    std::reverse(records.begin(), records.end());
    for (QXEveryDayRecord &day : records)
        std::reverse(day.InfoDetails.begin(), day.InfoDetails.end());
    return records;
}

// The playing clip's wave, in the order it runs.
QList<platform::Image> notificationsWaveImages()
{
    QList<platform::Image> images;
    // Gives wave1self, wave2self and wave3self; the still picture shown between playings is
    // waveself.png.
    for (int i = 1; i <= 3; ++i)
        images << platform::Image::named(QStringLiteral("wave%1self").arg(i));
    return images;
}

} // namespace

NotificationsViewController::NotificationsViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

NotificationsViewController::~NotificationsViewController()
{
    // The class and baby watchers capture a bare this, so they must be taken off before the object
    // goes.
    ObjectKit::hxUnwatchEvents(this);
    // A QPointer to this screen turns null only in the QObject base destructor. A cancel block
    // that runs from here can therefore still reach fetchCancelled, and the members are not yet
    // destroyed at this point.
    TolvaneRequest::cancelAllOwnedBy(this);
}

qreal NotificationsViewController::heightForNotice(const QXNewsInfo &notice)
{
    // A notice with a receiver name gets a taller row, whichever of the three known types it has.
    const bool withReceiver = !notice.reciverName.isEmpty();
    switch (notice.fileType) {
    case QXNewsInfo::FileTypeText: {
        const qreal h = ChatViewCell::textSize(notice.content).height();
        // Short texts share a minimum height, longer ones grow with the text. A text 30 high gives
        // 85, or 110 with a receiver; one 80 high gives 80 + 40 = 120, or 80 + 65 = 145.
        if (h < 50)
            return withReceiver ? 110 : 85;
        return h + (withReceiver ? 65 : 40);
    }
    case QXNewsInfo::FileTypePicture:
        return withReceiver ? 160 : 140;
    case QXNewsInfo::FileTypeVoice:
        return withReceiver ? 105 : 80;
    default:
        // An unknown type takes no room in the list; configureCell hides its views as well.
        return 0;
    }
}

// The file name carries the user id, so two accounts on one device keep separate lists of heard
// clips. Saving and loading both come through here and so agree on the name.
QString NotificationsViewController::noticeVoiceFilePath(const QString &userId)
{
    // The user id comes from the server: it must stay one file name inside the folder.
    QString safeId = userId;
    // An id such as 12/7 becomes 12_7 and gives NoticeMessage_12_7.dat.
    safeId.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QChar(0), QLatin1Char('_'));
    // The two-argument arg() fills both places in one pass, so an id that itself contains %1 is
    // not expanded again.
    return StorageKit::cachePathWithDirectory(QStringLiteral("Data"),
                                              QStringLiteral("%1_%2.dat").arg(QStringLiteral("NoticeMessage"), safeId));
}

QXMessagePopView *NotificationsViewController::openMenu()
{
    // Both checks are needed: the window may be closed while the menu view still exists, and then
    // there is no open menu to report.
    return notificationsMenuWindow().isShowing() ? notificationsOpenMenu.data() : nullptr;
}

// The order of the steps matters. The heard list and the players are ready before a cell can ask
// for them, the table exists before the refresh header and the composer that attach to it, and the
// share panel is added after the table and the input bar so that it lies above them.
void NotificationsViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(kTitle);
    const QPointer<NotificationsViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));

    // Dropping earlier watches first keeps a second load of the view from answering each switch
    // twice.
    ObjectKit::hxUnwatchEvents(this);
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, AppNotifications::TeacherClassSwitched,
                                           [this](const platform::Notification &) { classesSwitch(); });
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, AppNotifications::ParentsBabySwitched,
                                           [this](const platform::Notification &) { babiesSwitch(); });

    loadNoticeVoiceData();
    m_recordAudio = new RecordAudio(this);
    m_recordAudio->setDelegate(this);
    m_voiceCache = new VoiceCache(this);
    m_lastIndexPath = notificationsNoPath;
    m_deleteIndexPath = platform::IndexPath{0, 0};
    m_listArray.clear();

    const QRectF screenBounds = platform::Screen::main().bounds();
    // A teacher's composer bar sits under the list, so that the newest notice stays in view.
    const bool composes = SettingData::sharedSettingData().userType == UserTypeTeacher;
    // setupComposer puts the input bar at this list's bottom edge, so a change of this height
    // moves the bar too. On a screen 667 high a list without the bar gets 667 - 64 = 603.
    const qreal listHeight = screenBounds.height() - 64 - (composes ? QVComposerLayout::kBarHeight : 0);
    m_tableSection = new platform::TableView(QRectF(0, 0, screenBounds.width(), listHeight),
                                             platform::TableView::Style::Grouped);
    m_tableSection->setBackgroundColor(Qt::transparent);
    m_tableSection->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableSection->setDataSource(this);
    m_tableSection->setDelegate(this);
    // Runs after an animated scroll, for example scrollToBottomAnimated(true). It reads m_header,
    // which is made further down, but only when it fires, and it leaves the insets alone while the
    // header is refreshing.
    m_tableSection->onDidEndScrollingAnimation = [screen](platform::ScrollView *scroll) {
        if (!screen || screen->m_header->isRefreshing())
            return;
        const qreal y = scroll->contentOffset().y();
        // The least of three values is tucked away above the top edge. With y = 100, contents 620
        // high and a list 600 high that is min(100, 40, 20) = 20, so the top inset becomes -20;
        // with contents 900 high it is 40, and with contents shorter than the list it is 0.
        if (y < 0)
            return;
        // Only the notices' own length may take their top out of reach: a short list that
        // scrolled up over the composer's raised bar is back at its top once the bar is down.
        const qreal hidden = std::min({y, qreal(40), std::max<qreal>(0, scroll->contentSize().height() - scroll->height())});
        // The bottom stays the composer's: the room its raised bar covers.
        scroll->setContentInset(platform::EdgeInsets{-hidden, 0, scroll->contentInset().bottom, 0});
    };
    view()->addSubview(m_tableSection);
    // Older notices belong above the ones on view, so pulling down at the top is the gesture that
    // asks for the next page.
    m_header = new platform::RefreshHeader(m_tableSection, [screen] {
        if (!screen)
            return;
        if (screen->isFetching()) {
            // One page at a time: a page asked for twice would be shown twice.
            screen->m_header->endRefreshing();
            return;
        }
        // A list that holds nothing (its first page failed or came empty) has no older page
        // to go on to: the pull asks for page 1, the newest.
        screen->m_refreshStatus = screen->m_listArray.isEmpty() ? RefreshFirstPage : RefreshOlderPage;
        screen->getDataFromServer();
    });
    m_header->setFirstIdleText(QStringLiteral("下拉可以加载更多数据"));
    SettingData::sharedSettingData().textViewType = 1;
    if (composes)
        setupComposer();
    initChildSelectView();
}

void NotificationsViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // There is a composer only on a teacher's screen; setupComposer is skipped for the other user
    // types.
    if (m_composer)
        m_composer->observeKeyboard();
    // Leaving the screen cancels an unfinished page, so a screen that returns with an empty list
    // has to ask again. A filled list keeps its pages and its place.
    if (m_listArray.isEmpty() && !isFetching()) {
        m_refreshStatus = RefreshFirstPage;
        getDataFromServer();
    }
}

// Stops the sound and gives up the keyboard before the requests are cancelled. A page on its way
// then ends in fetchCancelled, which takes the page number back, and a delete on its way ends in
// its own cancel block, which clears the progress display.
void NotificationsViewController::viewWillDisappear(bool animated)
{
    if (m_recordAudio)
        m_recordAudio->stopPlay();
    if (m_inputToolBarView)
        m_inputToolBarView->resignFirstResponder();
    // Only this screen's requests and clip downloads: other screens' go on.
    TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

void NotificationsViewController::classesSwitch()
{
    switchCurrentEntry();
}

void NotificationsViewController::babiesSwitch()
{
    switchCurrentEntry();
}

void NotificationsViewController::switchCurrentEntry()
{
    // This has to come before the list is emptied and asked for again: the old request's finish
    // block would otherwise put the former class's notices into the new list.
    cancelPendingPage();
    m_listArray.clear();
    if (m_tableSection) {
        // The table is emptied at once, so the former class's notices do not stay on view while
        // the new page is fetched.
        m_tableSection->reloadData();
        m_tableSection->setContentOffset(QPointF(0, 0));
    }
    SettingData &data = SettingData::sharedSettingData();
    // selectedRow is checked against the list: with two classes, rows 0 and 1 pass, while -1 or 2
    // leave currentClassDict as it was.
    if (data.selectedRow >= 0 && data.selectedRow < data.classesArray.size())
        data.currentClassDict = data.classesArray.at(int(data.selectedRow)).toMap();
    m_refreshStatus = RefreshFirstPage;
    getDataFromServer();
}

void NotificationsViewController::cancelPendingPage()
{
    // m_pendingPage does not own the request. lock() gives null once the request is gone, and
    // otherwise keeps it alive until cancel() has returned.
    if (const auto pending = m_pendingPage.lock())
        pending->cancel();
    m_pendingPage.reset();
}

void NotificationsViewController::getDataFromServer()
{
    // The number is raised before the reply is known, so an outcome that adds no older page must
    // take it back. With page 2 shown a pull asks for 3; if that fails, the number is 2 again and
    // the next pull asks for 3 once more.
    m_pageNumber = m_refreshStatus == RefreshFirstPage ? 1 : m_pageNumber + 1;
    // The blocks carry their own copy, because m_pageNumber and m_refreshStatus may already
    // describe a newer request when this one's reply arrives.
    const Fetch fetch{m_pageNumber, m_refreshStatus};
    platform::ProgressHUD::showLoadingStatus(kFetchingText, platform::ProgressHUD::MaskType::Clear);

    auto request = GetNotificationsRequest::initRequest();
    request->pageNum = fetch.page;
    request->pageSize = kPageSize;
    // The owner is what cancelAllOwnedBy goes by when the screen disappears or is destroyed.
    request->setOwner(this);
    const QPointer<NotificationsViewController> screen(this);
    // A reply that carries no records is turned into an empty list and so takes the same path as
    // an empty page.
    request->setFinishBlock([screen, fetch](TolvaneRequest &r) {
        if (screen)
            screen->fetchFinished(fetch, static_cast<GetNotificationsRequest &>(r).EveryDayRecords.value_or(QList<QXEveryDayRecord>()));
    });
    request->setFailedBlock([screen, fetch](TolvaneRequest &r) {
        if (screen)
            screen->fetchFailed(fetch, r.ResultMsg());
    });
    request->setCancelBlock([screen, fetch](TolvaneRequest &) {
        if (screen)
            screen->fetchCancelled(fetch);
    });
    // Noted before startRun, so that a request that ends during the call can clear the entry and
    // does not stay noted as pending.
    m_pendingPage = request;
    request->startRun();
}

void NotificationsViewController::fetchFinished(const Fetch &fetch, const QList<QXEveryDayRecord> &records)
{
    m_pendingPage.reset();
    platform::ProgressHUD::dismissBusy();
    if (!records.isEmpty()) {
        removeEmptyState();
        // An older page goes in front: [Mon, Tue] fetched while [Wed] is shown gives [Mon, Tue,
        // Wed]. The lists are joined as they are, without merging days. A first page replaces the
        // whole list, older pages included.
        const QList<QXEveryDayRecord> shown = notificationsOldestFirst(records);
        if (fetch.refresh != RefreshFirstPage)
            m_listArray = shown + m_listArray;
        else
            m_listArray = shown;
    } else if (fetch.refresh != RefreshFirstPage) {
        // There was no such page, so the number goes back and a later pull asks for the same page
        // again instead of skipping it.
        m_pageNumber -= 1;
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Success, kNoMoreText);
    } else if (SettingData::sharedSettingData().userType == UserTypeParent) {
        // A parent gets a picture that stays until a page with records arrives; other users get a
        // passing message.
        showEmptyState();
    } else {
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Success, kNoMoreText);
    }
    refreshInterface(fetch);
}

void NotificationsViewController::fetchFailed(const Fetch &fetch, const QString &message)
{
    m_pendingPage.reset();
    platform::ProgressHUD::dismissBusy();
    // Just an older page raised the number by one; a first page set it to 1, and taking one off
    // would make it 0.
    if (fetch.refresh != RefreshFirstPage)
        m_pageNumber -= 1;
    // The server's own words come first; the general text stands in when the reply has none.
    platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, StringKit::isEmpty(message) ? kFetchFailedText : message);
    refreshInterface(fetch);
}

// The number is taken back only if it is still this request's own. If page 3 is cancelled after a
// reload has set the number to 1, the 1 must stay, or the reload would count as page 0. The list
// is not redrawn, as nothing in it changed.
void NotificationsViewController::fetchCancelled(const Fetch &fetch)
{
    platform::ProgressHUD::dismissBusy();
    // The page was never shown: the next pull asks for it again.
    if (fetch.refresh != RefreshFirstPage && m_pageNumber == fetch.page)
        m_pageNumber -= 1;
    if (m_header)
        m_header->endRefreshing();
}

void NotificationsViewController::refreshInterface(const Fetch &fetch)
{
    if (!m_tableSection)
        return;
    // The table has to learn the new sections and rows before it can be told to scroll to one of
    // them.
    m_tableSection->reloadData();
    // On page 1 the view jumps to the newest notice, without animation. A failed or empty older
    // page has already taken the number back, so a pull for page 2 that brings nothing ends at the
    // newest notice too. After page 2 or later has been added the list is not moved from here.
    if (m_pageNumber == 1 && !m_listArray.isEmpty() && !m_listArray.last().InfoDetails.isEmpty()) {
        const int section = int(m_listArray.size()) - 1;
        m_tableSection->scrollToRow(platform::IndexPath{section, int(m_listArray.last().InfoDetails.size()) - 1},
                                    platform::TableView::ScrollPosition::Bottom, false);
    }
    // A first page is usually not started by the header, but a pull on an empty list asks for page
    // 1 as well, so the header's own state is checked too.
    if (fetch.refresh != RefreshFirstPage || m_header->isRefreshing())
        m_header->endRefreshing();
}

void NotificationsViewController::showEmptyState()
{
    // Each empty first page comes through here, and this check keeps it to one picture.
    if (m_emptyView)
        return;
    const QRectF screenBounds = platform::Screen::main().bounds();
    // Centred across but 50 above the middle: on a 320 by 568 screen it starts at x = 110 and y =
    // 184, so its centre is at 234 while the screen's is at 284.
    m_emptyView = new platform::ImageView(QRectF((screenBounds.width() - 100) / 2, (screenBounds.height() - 200) / 2, 100, 100),
                                          platform::Image::named(QStringLiteral("note_img.png")));
    m_emptyView->setUserInteractionEnabled(true);
    view()->addSubview(m_emptyView);
}

void NotificationsViewController::removeEmptyState()
{
    if (m_emptyView) {
        m_emptyView->removeFromSuperview();
        // Deletion waits for the event loop, while the pointer is cleared at once so that
        // showEmptyState can make a new picture.
        m_emptyView->deleteLater();
        m_emptyView = nullptr;
    }
}

void NotificationsViewController::scrollToBottomAnimated(bool animated)
{
    // The composer calls this too, at moments of its own, perhaps before a page has arrived; then
    // there is no last row to scroll to.
    if (!m_tableSection || m_listArray.isEmpty() || m_listArray.last().InfoDetails.isEmpty())
        return;
    const int section = int(m_listArray.size()) - 1;
    m_tableSection->scrollToRow(platform::IndexPath{section, int(m_listArray.last().InfoDetails.size()) - 1},
                                platform::TableView::ScrollPosition::Bottom, animated);
}

// --- heard voice clips

void NotificationsViewController::loadNoticeVoiceData()
{
    const QString path = noticeVoiceFilePath(SettingData::sharedSettingData().userId);
    const QVariant archived = StorageKit::loadSerializeDataWithFilePath(path);
    // An invalid value turns into an empty map, so a missing archive and one without the key both
    // fall through to the fresh start below.
    const QVariantMap map = archived.toMap();
    if (archived.isValid() && map.contains(notificationsVoiceKey)) {
        m_noticeVoiceIsReadArr = map.value(notificationsVoiceKey).toStringList();
        return;
    }
    // The empty list is written out at once, so the next load finds the key and stops at the first
    // branch.
    m_noticeVoiceIsReadArr.clear();
    saveNoticeVoiceData();
}

void NotificationsViewController::saveNoticeVoiceData()
{
    StorageKit::serializeDataWithObject(QVariantMap{{notificationsVoiceKey, m_noticeVoiceIsReadArr}},
                                        noticeVoiceFilePath(SettingData::sharedSettingData().userId));
}

// Keeps the list free of duplicates and writes it only when it grows, so tapping a heard clip
// again costs no write to disk.
void NotificationsViewController::noticeVoiceIsReadArrAddObject(const QString &infoId)
{
    if (m_noticeVoiceIsReadArr.contains(infoId))
        return;
    m_noticeVoiceIsReadArr.append(infoId);
    saveNoticeVoiceData();
}

// --- table

int NotificationsViewController::numberOfSections(platform::TableView &)
{
    return int(m_listArray.size());
}

int NotificationsViewController::numberOfRows(platform::TableView &, int section)
{
    return section >= 0 && section < m_listArray.size() ? int(m_listArray.at(section).InfoDetails.size()) : 0;
}

// Index paths stored in cells and gestures can be older than the list, so both parts are checked
// against its present size. The result is a copy and stays valid when m_listArray changes
// afterwards.
std::optional<QXNewsInfo> NotificationsViewController::noticeAt(const platform::IndexPath &path) const
{
    if (path.section < 0 || path.section >= m_listArray.size())
        return std::nullopt;
    const QList<QXNewsInfo> &notices = m_listArray.at(path.section).InfoDetails;
    if (path.row < 0 || path.row >= notices.size())
        return std::nullopt;
    return notices.at(path.row);
}

std::optional<platform::IndexPath> NotificationsViewController::pathOfNotice(const QString &infoId) const
{
    // m_playingInfoId is empty while nothing plays; without this check it would match a notice
    // that came without an id.
    if (infoId.isEmpty())
        return std::nullopt;
    // Searches every day from the oldest on and returns the first match, so its cost grows with
    // the pages loaded.
    for (int section = 0; section < m_listArray.size(); ++section) {
        const QList<QXNewsInfo> &notices = m_listArray.at(section).InfoDetails;
        for (int row = 0; row < notices.size(); ++row) {
            if (notices.at(row).infoId == infoId)
                return platform::IndexPath{section, row};
        }
    }
    return std::nullopt;
}

// Null before the table is made, and also when the table has no ChatViewCell to give for the row,
// so callers have to check the result.
ChatViewCell *NotificationsViewController::cellAt(const platform::IndexPath &path) const
{
    return m_tableSection ? qobject_cast<ChatViewCell *>(m_tableSection->cellForRow(path)) : nullptr;
}

std::optional<qreal> NotificationsViewController::heightForRow(platform::TableView &, const platform::IndexPath &path)
{
    const auto notice = noticeAt(path);
    return notice ? heightForNotice(*notice) : 0;
}

std::optional<qreal> NotificationsViewController::heightForHeader(platform::TableView &, int)
{
    return kHeaderHeight;
}

platform::View *NotificationsViewController::viewForHeader(platform::TableView &, int section)
{
    auto *header = new platform::View(QRectF(0, 0, platform::Screen::main().bounds().width(), kHeaderHeight));
    header->setBackgroundColor(Qt::transparent);
    // value() gives a default record for a section outside the list, where at() would not allow
    // the index.
    auto *label = new platform::Label(QRectF(90, 5, 140, 20), m_listArray.value(section).DateOfFormat);
    label->setBackgroundColor(platform::Color::lightGray());
    label->setTextColor(Qt::white);
    label->setFont(platform::Font::system(12));
    label->setTextAlignment(Qt::AlignCenter);
    label->setCornerRadius(6);
    label->setClipsToBounds(true);
    header->addSubview(label);
    return header;
}

void NotificationsViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    // Choosing a row does nothing but close the keyboard, so the highlight is taken off again
    // straight away.
    view()->endEditing();
    table.deselectRow(path, true);
}

platform::TableViewCell *NotificationsViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    auto *cell = qobject_cast<ChatViewCell *>(table.dequeueReusableCell(kCellIdentifier));
    // Only a new cell gets recognisers. Adding them to a reused one would make one press call its
    // handler several times.
    if (!cell) {
        cell = new ChatViewCell(platform::TableViewCell::Style::Default, kCellIdentifier);
        attachGestures(cell);
    }
    cell->setBackgroundColor(Qt::transparent);
    if (const auto notice = noticeAt(path))
        configureCell(cell, *notice, path);
    return cell;
}

void NotificationsViewController::attachGestures(ChatViewCell *cell)
{
    // Made once per cell: a reused cell keeps its recognisers, which find their row through
    // the view's index path when they fire.
    const QPointer<NotificationsViewController> screen(this);
    cell->addGestureRecognizer(new platform::TapGestureRecognizer([screen](platform::GestureRecognizer *) {
        if (screen)
            screen->view()->endEditing();
    }));
    using Handler = void (NotificationsViewController::*)(platform::GestureRecognizer *);
    const auto longPress = [screen](platform::View *target, Handler handler) {
        // The handler is a member pointer, and QPointer offers no ->* operator, so the call goes
        // through the raw pointer after the check.
        auto *press = new platform::LongPressGestureRecognizer([screen, handler](platform::GestureRecognizer *g) {
            if (screen)
                (screen.data()->*handler)(g);
        });
        press->setMinimumPressDuration(0.5);
        target->addGestureRecognizer(press);
    };
    const auto tap = [screen](platform::View *target, Handler handler) {
        target->addGestureRecognizer(new platform::TapGestureRecognizer([screen, handler, target](platform::GestureRecognizer *g) {
            // A press held into a long press is not also a tap (it would open the picture
            // or play the clip under the menu).
            for (platform::GestureRecognizer *other : target->gestureRecognizers()) {
                if (qobject_cast<platform::LongPressGestureRecognizer *>(other)
                    && (other->state() == platform::GestureRecognizer::State::Began
                        || other->state() == platform::GestureRecognizer::State::Changed))
                    return;
            }
            if (screen)
                (screen.data()->*handler)(g);
        }));
    };
    longPress(cell->bubbleBg(), &NotificationsViewController::handelNoticeTextLongPressed);
    tap(cell->chatImage(), &NotificationsViewController::handelImageSingleTap);
    longPress(cell->chatImage(), &NotificationsViewController::handelNoticeImageLongPressed);
    tap(cell->voiceImage(), &NotificationsViewController::handelVoiceSingleTap);
    longPress(cell->voiceImage(), &NotificationsViewController::handelNoticeVoiceLongPressed);
}

// Cells are reused, so what the last notice left behind must be overwritten or hidden. The index
// path is renewed in all four views that may carry it, because pathOfGesture has nothing else to
// find the row by.
void NotificationsViewController::configureCell(ChatViewCell *cell, const QXNewsInfo &notice, const platform::IndexPath &path)
{
    // FileTypeVoice has to remain the largest known type: anything above it is hidden here, falls
    // into the default branch below and gets height 0 from heightForNotice. A new type needs a
    // place in all three.
    const bool shown = notice.fileType <= QXNewsInfo::FileTypeVoice;
    for (platform::View *v : std::initializer_list<platform::View *>{cell->bubbleBg(), cell->userHead(), cell->headName()})
        v->setHidden(!shown);
    cell->messageConent()->setIndexPath(path);
    cell->bubbleBg()->setIndexPath(path);
    cell->chatImage()->setIndexPath(path);
    cell->voiceImage()->setIndexPath(path);
    // The cell may still be running the wave of the row it showed before.
    cell->voiceImage()->stopAnimating();
    switch (notice.fileType) {
    case QXNewsInfo::FileTypeText:
        cell->setMsgStyle(ChatViewCell::MsgStyleOtherText);
        cell->messageConent()->setText(notice.content);
        cell->messageConent()->setTextColor(Qt::black);
        break;
    case QXNewsInfo::FileTypePicture:
        cell->setMsgStyle(ChatViewCell::MsgStyleOtherPhoto);
        platform::ImageLoader::shared().setImage(cell->chatImage(), QUrl(notice.filePath));
        break;
    case QXNewsInfo::FileTypeVoice: {
        cell->setMsgStyle(ChatViewCell::MsgStyleOtherVoice);
        // Seconds with a double quote behind them, so a duration of 12 reads 12".
        cell->messageConent()->setText(QString::number(notice.duration) + QLatin1Char('"'));
        cell->messageConent()->setTextColor(platform::Color::gray());
        cell->voiceImage()->setImage(platform::Image::named(QStringLiteral("waveself.png")));
        // A playing clip that scrolls out and back may get another cell, and a reload sets up
        // cells afresh, so the wave is started again here. The comparison goes by id, since the
        // row number may have changed meanwhile.
        if (!m_playingInfoId.isEmpty() && notice.infoId == m_playingInfoId) {
            cell->voiceImage()->setAnimationImages(notificationsWaveImages());
            cell->voiceImage()->startAnimating();
        }
        cell->voiceIsReadImage()->setHidden(m_noticeVoiceIsReadArr.contains(notice.infoId));
        // Fetching the clip as soon as its row is set up lets a later tap play it from the cache.
        prefetchVoice(notice.filePath);
        break;
    }
    default:
        cell->setMsgStyle(-1);
        for (platform::View *v : std::initializer_list<platform::View *>{cell->messageConent(), cell->chatImage(),
                                                                         cell->voiceImage(), cell->voiceIsReadImage()})
            v->setHidden(true);
        // The sender's picture and name are hidden for an unknown type, so there is no need to
        // load them.
        return;
    }
    platform::ImageLoader::shared().setImage(cell->userHead(), QUrl(notice.creatorPhotoUrl),
                                             platform::Image::named(QStringLiteral("default_avatar_bg.png")));
    cell->headName()->setText(notice.creatorName);
    cell->setNeedsLayout();
}

void NotificationsViewController::prefetchVoice(const QString &url)
{
    // configureCell comes here each time the row is set up. The set of addresses under way keeps a
    // reload or quick scrolling from starting the same download again.
    if (url.isEmpty() || m_prefetching.contains(url))
        return;
    const QString path = VoiceCache::cachedFilePath(url);
    if (path.isEmpty() || StorageKit::isExist(path))
        return;
    // Entered before the fetch, so a callback that comes at once can take it out again; in the
    // other order the address would stay in the set and block later fetches.
    m_prefetching.insert(url);
    // One cache per clip: a cache reports only its latest fetch.
    auto *cache = new VoiceCache(this);
    const QPointer<NotificationsViewController> screen(this);
    cache->fetch(url, [screen, cache, url](const QString &, const QByteArray &) {
        // The callback is still running inside this cache's own fetch, so the cache must not be
        // deleted on the spot.
        cache->deleteLater();
        if (!screen)
            return;
        screen->m_prefetching.remove(url);
        // A tap on a clip whose download was still running left its wish here, and this is where
        // it is taken up. Clips fetched merely ahead of time end without a sound.
        if (screen->m_waitingClip && screen->m_waitingClip->url == url) {
            // Copied before the reset, because a reference into m_waitingClip would no longer be
            // valid after it.
            const WaitingClip clip = *screen->m_waitingClip;
            screen->m_waitingClip.reset();
            // If playback has been called off meanwhile, returnPlayingCellToIdle has cleared the
            // id and the clip is not started.
            if (clip.infoId == screen->m_playingInfoId)
                screen->startClip(clip.infoId, clip.url, clip.forRecord);
        }
    });
}

// --- actions

std::optional<platform::IndexPath> NotificationsViewController::pathOfGesture(platform::GestureRecognizer *gesture)
{
    if (!gesture)
        return std::nullopt;
    // The path is the one configureCell last stored in the pressed view. A view of any other class
    // has none, and the handlers then do nothing.
    if (auto *image = qobject_cast<CustomImageView *>(gesture->view()))
        return image->indexPath();
    if (auto *label = qobject_cast<CustomLabel *>(gesture->view()))
        return label->indexPath();
    return std::nullopt;
}

void NotificationsViewController::returnPlayingCellToIdle()
{
    // The row is looked up by id because it may have moved since the tap: once two older days are
    // loaded, a clip in section 0 is in section 2. This must come before the id is cleared below.
    if (const auto path = pathOfNotice(m_playingInfoId)) {
        if (ChatViewCell *cell = cellAt(*path)) {
            cell->voiceImage()->stopAnimating();
            cell->voiceImage()->setImage(platform::Image::named(QStringLiteral("waveself.png")));
        }
    }
    // Cleared even if the row has no cell at the moment; a download still running for the clip
    // sees the changed id and drops its result.
    m_playingInfoId.clear();
    m_lastIndexPath = notificationsNoPath;
}

// Stops the old clip and puts its row to idle before a new one is chosen, as
// returnPlayingCellToIdle works from m_playingInfoId and clears it. If stopPlay reports back
// through RecordStatus, the second call finds the id empty and does nothing more. A tap on the
// clip that is playing starts it again from here; it does not just stop it.
void NotificationsViewController::handelVoiceSingleTap(platform::GestureRecognizer *tap)
{
    m_recordAudio->stopPlay();
    returnPlayingCellToIdle();
    const auto path = pathOfGesture(tap);
    const auto notice = path ? noticeAt(*path) : std::nullopt;
    if (!notice)
        return;
    if (ChatViewCell *cell = cellAt(*path)) {
        // The mark goes with the tap, not with the end of playback, and stays off after a restart
        // because the id is saved.
        if (!cell->voiceIsReadImage()->isHidden()) {
            cell->voiceIsReadImage()->setHidden(true);
            noticeVoiceIsReadArrAddObject(notice->infoId);
        }
        cell->voiceImage()->setAnimationImages(notificationsWaveImages());
        cell->voiceImage()->setAnimationDuration(1.0);
    }
    m_lastIndexPath = *path;
    // Must be set before startClip, whose callback plays only if this id is still the same.
    m_playingInfoId = notice->infoId;
    m_waitingClip.reset();
    const bool forRecord = notice->appType == 1;
    // prefetchVoice is already loading this clip. Leaving a WaitingClip lets that download start
    // the playback instead of fetching the same file a second time.
    if (m_prefetching.contains(notice->filePath))
        m_waitingClip = WaitingClip{notice->infoId, notice->filePath, forRecord};
    else
        startClip(notice->infoId, notice->filePath, forRecord);
}

void NotificationsViewController::startClip(const QString &infoId, const QString &url, bool forRecord)
{
    const QPointer<NotificationsViewController> screen(this);
    m_voiceCache->fetch(url, [screen, infoId, forRecord](const QString &file, const QByteArray &data) {
        // Tap clip A, then clip B before A has arrived: the id is now B's, so A's data is dropped
        // and does not play under B's wave.
        if (!screen || screen->m_playingInfoId != infoId)
            return;
        if (data.isEmpty()) {
            // Nothing to play; nothing was cached, so the next tap fetches again.
            screen->returnPlayingCellToIdle();
            return;
        }
        // The wave starts only now that there is sound to go with it, and on the row where the
        // notice stands at this moment.
        if (const auto at = screen->pathOfNotice(infoId)) {
            if (ChatViewCell *cell = screen->cellAt(*at))
                cell->voiceImage()->startAnimating();
        }
        screen->m_recordAudio->setForRecord(forRecord);
        screen->m_recordAudio->play(data, file);
    });
}

void NotificationsViewController::RecordStatus(int status)
{
    // In either of these states the list is done with the clip: the wave stops and the id is
    // cleared, so data that arrives late for it will not start to play.
    if (status == 1 || status == 2)
        returnPlayingCellToIdle();
}

void NotificationsViewController::recordVolumn(double)
{
}

void NotificationsViewController::handelImageSingleTap(platform::GestureRecognizer *tap)
{
    // The sound is stopped first, even if the tap then turns out to belong to no notice.
    m_recordAudio->stopPlay();
    const auto path = pathOfGesture(tap);
    const auto notice = path ? noticeAt(*path) : std::nullopt;
    if (!notice)
        return;
    auto *browser = new platform::PhotoBrowser({QUrl(notice->filePath)}, 0);
    browser->show();
}

void NotificationsViewController::handelNoticeTextLongPressed(platform::GestureRecognizer *press)
{
    longPressed(press, {kDeleteTitle, kCopyTitle});
}

void NotificationsViewController::handelNoticeImageLongPressed(platform::GestureRecognizer *press)
{
    longPressed(press, {kDeleteTitle});
}

void NotificationsViewController::handelNoticeVoiceLongPressed(platform::GestureRecognizer *press)
{
    longPressed(press, {kDeleteTitle});
}

// The common part of the three long presses, which differ just in the entries they offer. It
// passes on the notice's id and text rather than its row, because the list can change while the
// menu is open.
void NotificationsViewController::longPressed(platform::GestureRecognizer *press, const QStringList &titles)
{
    // One press reports several states as it goes on; only its start opens a menu.
    if (!press || press->state() != platform::GestureRecognizer::State::Began)
        return;
    if (notificationsMenuWindow().isShowing())
        return;
    const auto path = pathOfGesture(press);
    const auto notice = path ? noticeAt(*path) : std::nullopt;
    if (!notice)
        return;
    const SettingData &data = SettingData::sharedSettingData();
    // The menu is for a teacher's own notices. On anyone else's a long press does nothing, so
    // copying is not offered there either.
    if (data.userType != UserTypeTeacher || !data.isOwnItem(notice->userId))
        return;
    m_deleteIndexPath = *path;
    // Kept for postShareContentDataToService, which shares the notice that was last pressed
    // successfully.
    m_shareInfoId = notice->infoId;
    auto *menu = new QXMessagePopView;
    menu->initPopTable(titles);
    const QPointer<NotificationsViewController> screen(this);
    const QString infoId = notice->infoId;
    const QString content = notice->content;
    menu->setSelectBlock([screen, infoId, content](const QString &title) {
        // The menu belongs to the shared window and can outlast the screen, so it has to be closed
        // here without the screen's help.
        if (!screen) {
            notificationsMenuWindow().dismissNoticeWindow();
            return;
        }
        // Entries are told apart by their text, so a title passed to initPopTable must be the same
        // constant that is compared here.
        if (title == kDeleteTitle) {
            screen->deleteNoticeMessageWithids(infoId, QStringLiteral("2"));
            screen->dismissNoticeWindow();
        } else if (title == kCopyTitle) {
            screen->copyStrFormNoticeLabWithString(content);
        }
    });
    menu->messagePopBgView()->addGestureRecognizer(new platform::TapGestureRecognizer([](platform::GestureRecognizer *) {
        notificationsMenuWindow().dismissNoticeWindow();
    }));
    showNoticeWindow(menu);
}

void NotificationsViewController::showNoticeWindow(platform::View *view)
{
    // Noted before the window opens, so openMenu finds the menu as soon as the window counts as
    // showing.
    notificationsOpenMenu = qobject_cast<QXMessagePopView *>(view);
    notificationsMenuWindow().showNoticeWindow(view);
}

void NotificationsViewController::dismissNoticeWindow()
{
    notificationsMenuWindow().dismissNoticeWindow();
}

// The notice stays in the list until the server has confirmed the delete; failure and cancellation
// touch the progress display alone.
void NotificationsViewController::deleteNoticeMessageWithids(const QString &infoId, const QString &deleteType)
{
    platform::ProgressHUD::showWithStatus(kDeletingText, platform::ProgressHUD::MaskType::Clear);
    auto request = DeleteNotifacationsRequest::initRequest();
    request->ids = infoId;
    request->infoType = deleteType;
    request->setOwner(this);
    const QPointer<NotificationsViewController> screen(this);
    request->setFinishBlock([screen, infoId](TolvaneRequest &) {
        // Comes before the check of the screen, so the progress display goes away even if the
        // screen no longer exists.
        platform::ProgressHUD::dismiss();
        if (screen)
            screen->deleteNoticeDataFromeArr(infoId);
    });
    request->setFailedBlock([](TolvaneRequest &r) {
        platform::ProgressHUD::showError(StringKit::isEmpty(r.ResultMsg()) ? kDeleteFailedText : r.ResultMsg());
    });
    request->setCancelBlock([](TolvaneRequest &) { platform::ProgressHUD::dismissBusy(); });
    request->startRun();
}

void NotificationsViewController::deleteNoticeDataFromeArr(const QString &infoId)
{
    // The request took time, so the row is looked up anew. After a class switch the notice may be
    // gone from the list, and then there is nothing to remove.
    const auto path = pathOfNotice(infoId);
    if (!path)
        return;
    QList<QXNewsInfo> &notices = m_listArray[path->section].InfoDetails;
    notices.removeAt(path->row);
    // A day that has lost its last notice goes too, along with its date header. The notices
    // reference points into that record and must not be used after this.
    if (notices.isEmpty())
        m_listArray.removeAt(path->section);
    if (m_tableSection)
        m_tableSection->reloadData();
}

void NotificationsViewController::copyStrFormNoticeLabWithString(const QString &text)
{
    platform::Pasteboard::generalPasteboard().setString(text);
    dismissNoticeWindow();
}

// --- a teacher's composer and publishing

void NotificationsViewController::setupComposer()
{
    const QRectF list = m_tableSection->frame();
    m_inputToolBarView = new QVMessageInputView(QRectF(0, list.bottom(), list.width(), QVComposerLayout::kBarHeight), this);
    if (QVDismissiveTextView *text = m_inputToolBarView->textView()) {
        // Sharing the table's pan gesture lets a drag on the list move the keyboard along with the
        // finger.
        text->setDismissivePanGestureRecognizer(m_tableSection->panGestureRecognizer());
        text->setKeyboardDelegate(this);
    }
    m_inputToolBarView->setStandardButtons([this] { sendPressed(); }, [this] { startSendVoice(); },
                                           [this] { sendImagePressed(); });
    view()->addSubview(m_inputToolBarView);
    m_clearButton = new platform::Button(QRectF(78, 3, list.width() - 58, 40));
    m_clearButton->setBackgroundColor(Qt::transparent);
    m_voice = new VoiceNoteRecorder(this);
    m_voice->setMakesPreviewPlayer(true);
    // A voice note goes out as soon as the finger is lifted.
    m_voice->onRecordingKept = [this] { uploadVoiceData(); };
    m_composer = new QVComposerLayout(view(), this);
    // The composer needs its views before it starts to watch the keyboard below, since it lays
    // them out in answer.
    m_composer->attach(m_tableSection, m_inputToolBarView, m_clearButton, m_voice);
    m_composer->setScrollToBottom([this](bool animated) { scrollToBottomAnimated(animated); });
    m_composer->observeKeyboard();

    m_publisher = new NoticePublisher(this);
    m_publisher->onPublished = [this] { reloadFirstPage(); };
    // The failure comes after finishSend has already emptied the field, which is why the text is
    // handed back in the call.
    m_publisher->onTextFailed = [this](const QString &text) {
        // The text comes back unless something new was typed meanwhile.
        if (composerText().isEmpty())
            setComposerText(text);
    };
}

QString NotificationsViewController::composerText() const
{
    QVDismissiveTextView *text = m_inputToolBarView ? m_inputToolBarView->textView() : nullptr;
    return text ? text->text() : QString();
}

void NotificationsViewController::setComposerText(const QString &value)
{
    QVDismissiveTextView *text = m_inputToolBarView ? m_inputToolBarView->textView() : nullptr;
    if (!text || !m_composer)
        return;
    text->setText(value);
    // The composer is told directly, so that its layout follows text set from code as it follows
    // typing.
    m_composer->textViewDidChange();
}

bool NotificationsViewController::isInVoiceMode() const
{
    platform::Button *keyboard = m_inputToolBarView ? m_inputToolBarView->keyboardButton() : nullptr;
    // There is no separate flag: an enabled keyboard button, the way back to typing, is what marks
    // voice mode.
    return keyboard && keyboard->isEnabled();
}

void NotificationsViewController::startSendVoice()
{
    if (m_composer)
        m_composer->startSendVoice([this] { keyboardButtonAction(); });
}

void NotificationsViewController::keyboardButtonAction()
{
    if (m_composer)
        m_composer->leaveVoiceMode(true);
}

void NotificationsViewController::textViewDidBeginEditing(platform::TextView *textView)
{
    // This and the forwards below use m_composer unchecked: the screen becomes the text view's
    // delegate only in setupComposer, which also makes the composer before it returns.
    m_composer->textViewDidBeginEditing(textView);
}

void NotificationsViewController::textViewDidEndEditing(platform::TextView *textView)
{
    m_composer->textViewDidEndEditing(textView);
}

void NotificationsViewController::textViewDidChange(platform::TextView *)
{
    m_composer->textViewDidChange();
}

void NotificationsViewController::keyboardDidScrollToPoint(const QPointF &point)
{
    m_composer->keyboardDidScrollToPoint(point);
}

void NotificationsViewController::keyboardWillBeDismissed()
{
    m_composer->keyboardWillBeDismissed();
}

void NotificationsViewController::keyboardWillSnapBackToPoint(const QPointF &point)
{
    m_composer->keyboardWillSnapBackToPoint(point);
}

void NotificationsViewController::sendPressed()
{
    QVDismissiveTextView *text = m_inputToolBarView ? m_inputToolBarView->textView() : nullptr;
    if (!text || text->text().isEmpty())
        return;
    m_composer->leaveVoiceMode(false);
    m_composer->inputToolBarViewHide(true);
    text->resignFirstResponder();
    // The limit applies to the trimmed text: 505 typed characters with 10 blanks around them count
    // as 495 and go out, while 500 after trimming are refused. The field must be read here, before
    // finishSend empties it.
    const bool refused = m_publisher->UploadMessagTextData(QVMessagesView::trimWhitespace(text->text()))
                         == NoticePublisher::TextOutcome::Refused;
    finishSend(refused);
}

void NotificationsViewController::finishSend(bool keepText)
{
    // A refused text stays for the teacher to shorten. A sent one is cleared at once, before the
    // server has answered; onTextFailed brings it back if need be.
    if (!keepText)
        setComposerText(QString());
    m_tableSection->reloadData();
    scrollToBottomAnimated(true);
}

void NotificationsViewController::uploadVoiceData()
{
    QFile file(m_voice->mp3PathString());
    // The recording is read whole before voice mode is left, so the upload works from these bytes
    // and no longer depends on the file.
    const QByteArray mp3 = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    platform::ProgressHUD::showWithStatus(NoticePublisher::kVoiceUploadingText, platform::ProgressHUD::MaskType::Clear);
    if (!composerText().isEmpty())
        setComposerText(QString());
    m_composer->leaveVoiceMode(false);
    m_composer->inputToolBarViewHide(true);
    m_publisher->uploadVoiceData(mp3, m_voice->recorderTime());
}

void NotificationsViewController::reloadFirstPage()
{
    // Going back to page 1 replaces all the loaded pages and brings the newest notice into view;
    // older days have to be pulled in again.
    m_refreshStatus = RefreshFirstPage;
    getDataFromServer();
}

void NotificationsViewController::sendImagePressed()
{
    auto *sheet = new platform::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                            {QStringLiteral("拍照"), QStringLiteral("从相册选择")});
    const QPointer<NotificationsViewController> screen(this);
    sheet->setClickHandler([screen](platform::ActionSheet &, int index) {
        if (screen)
            screen->photoSourceChosen(index);
    });
    sheet->showInView(view());
}

bool NotificationsViewController::canCamera()
{
    // Not asked yet: the person's answer comes later, so the camera opens meanwhile.
    switch (platform::CameraPicker::authorizationStatus()) {
    case platform::CameraPicker::Authorization::Restricted:
    case platform::CameraPicker::Authorization::Denied:
        return false;
    default:
        return true;
    }
}

void NotificationsViewController::photoSourceChosen(int buttonIndex)
{
    using Source = platform::ImagePicker::SourceType;
    // The indexes follow the order of the titles in sendImagePressed. Any other index, such as the
    // cancel button's, does nothing.
    const int camera = 0;
    const int album = 1;
    const QPointer<NotificationsViewController> screen(this);
    if (buttonIndex == album) {
        if (!platform::ImagePicker::isSourceTypeAvailable(Source::PhotoLibrary)) {
            platform::ProgressHUD::showError(kNoLibraryText);
            return;
        }
        // Written to the shared settings first, because the picker's limit is read back from there
        // on the next line.
        SettingData::sharedSettingData().maxSelectNumber = kMaxPhotos;
        auto *picker = new platform::MultiImagePicker(int(SettingData::sharedSettingData().maxSelectNumber));
        picker->setFinishHandler([screen](const QList<platform::ImagePicker::Result> &photos) {
            if (!screen)
                return;
            QList<platform::Image> images;
            for (const platform::ImagePicker::Result &photo : photos)
                images << photo.image;
            screen->dismissViewController(true);
            screen->uploadImages(images);
        });
        picker->setCancelHandler([screen] {
            if (screen)
                screen->dismissViewController(true);
        });
        presentViewController(new platform::NavigationController(picker), true);
    } else if (buttonIndex == camera) {
        // Checked before the permission, so a device without a camera gets its own message and not
        // the advice to change the settings.
        if (!platform::ImagePicker::isSourceTypeAvailable(Source::Camera)) {
            platform::ProgressHUD::showError(kNoCameraText);
            return;
        }
        if (!canCamera()) {
            auto *alert = new platform::AlertView(QString(), kCameraRefusedText, nullptr, QStringLiteral("我知道了"));
            alert->show();
            return;
        }
        // The camera picker is made at the first use and kept; its handlers are set again each
        // time it is opened.
        if (!m_camera)
            m_camera = new platform::CameraPicker(this);
        m_camera->setFinishHandler([screen](const platform::ImagePicker::Result &photo) {
            if (screen)
                screen->uploadImages({photo.image});
        });
        m_camera->setCancelHandler({});
        m_camera->present();
    }
}

void NotificationsViewController::uploadImages(const QList<platform::Image> &photos)
{
    // There is a publisher only on a teacher's screen, and an empty selection must not start a
    // batch.
    if (m_publisher && !photos.isEmpty())
        m_publisher->UploadImageData(photos);
}

// --- sharing a notice to classes

void NotificationsViewController::initChildSelectView()
{
    const QRectF bounds = view()->bounds();
    // The panel starts just below the visible area. If it were 200 high in a view of 600, it would
    // wait at y = 600 and be slid up to y = 400 by selectChildButtonAction.
    m_childSelectView = new NoticeShareChooser(QRectF(0, bounds.height(), bounds.width(), NoticeShareChooser::kHeight),
                                               SettingData::sharedSettingData().classesArray);
    m_childSelectView->onConfirm = [this](const QString &classString) {
        // Stored before the request is made, since postShareContentDataToService reads the chosen
        // classes from this member.
        m_classString = classString;
        moveChildSelectView(view()->bounds().height());
        postShareContentDataToService();
    };
    view()->addSubview(m_childSelectView);
}

void NotificationsViewController::moveChildSelectView(qreal y)
{
    // The animation may run its block after the panel is gone, so the block holds a guarded
    // pointer and not this.
    const QPointer<NoticeShareChooser> panel = m_childSelectView;
    platform::Animation::animate(0.5, [panel, y] {
        if (!panel)
            return;
        QRectF frame = panel->frame();
        frame.moveTop(y);
        panel->setFrame(frame);
    });
}

void NotificationsViewController::selectChildButtonAction()
{
    // Views added later, such as the picture for an empty list, would otherwise lie over the
    // panel.
    if (m_childSelectView)
        view()->bringSubviewToFront(m_childSelectView);
    moveChildSelectView(view()->bounds().height() - NoticeShareChooser::kHeight);
}

void NotificationsViewController::postShareContentDataToService()
{
    // Put out again at the very start of shareContentRequstFinished, ahead of its early return.
    platform::NetworkActivityIndicator::shared().setVisible(true);
    const auto call = BabyPhotoShareRequest::request(m_shareInfoId, QString::fromLatin1(BabyPhotoShareRequest::kNoticeType),
                                                     m_classString);
    call->setTag(QStringLiteral("shareContent"));
    call->setUserInfo({{QStringLiteral("name"), QStringLiteral("shareContent")}});
    call->setOwner(this);
    const QPointer<NotificationsViewController> screen(this);
    call->setFinishedCallback([screen](platform::HttpRequest &r) {
        if (screen)
            screen->shareContentRequstFinished(BabyPhotoShareRequest::readReply(r));
    });
    // A failed connection is passed on as a default reply, which has no object and so leads to the
    // general failure message.
    call->setFailedCallback([screen](platform::HttpRequest &) {
        if (screen)
            screen->shareContentRequstFinished(SoapResultReply());
    });
    call->startAsynchronous();
}

void NotificationsViewController::shareContentRequstFinished(const SoapResultReply &result)
{
    platform::NetworkActivityIndicator::shared().setVisible(false);
    // Without an object there is no answer from the server to quote, so the general text is shown.
    // Otherwise the server's own message appears, as a success or as an error according to its
    // flag.
    if (result.object.isEmpty()) {
        platform::ProgressHUD::showError(kShareFailedText);
        return;
    }
    if (result.success)
        platform::ProgressHUD::showSuccess(result.msg);
    else
        platform::ProgressHUD::showError(result.msg);
}

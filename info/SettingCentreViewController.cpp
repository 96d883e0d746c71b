/*
 * Builds a settings table whose rows act by their title, and runs a load, edit and save cycle for
 * the message switches. viewDidLoad lays out the rows and may start a quiet load; load and save
 * replies both end in settingsReplied, which replaces the edited copy m_setDict and the confirmed
 * copy m_dataDict together. The pop-up's methods change only m_setDict, and its done button saves
 * when the two copies differ. Requests name the screen as their owner, so one call cancels them,
 * and their callbacks check a guarded pointer before touching the screen.
 */
#include "info/SettingCentreViewController.h"

#include "comments/AppShareSheet.h"
#include "core/AppNotifications.h"
#include "core/AppShell.h"
#include "core/SettingData.h"
#include "core/foundation/BwkKit.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/HXJModel.h"
#include "core/foundation/ObjectKit.h"
#include "core/foundation/ToolClass.h"
#include "core/requests/SoapCall.h"
#include "info/FeedBackViewController.h"
#include "info/MoreCell.h"
#include "info/SelectedBgView.h"
#include "info/SettingServiceReply.h"
#include "info/VersionInfoViewController.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverList.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QUrl>

const QString SettingCentreViewController::kTitle = QStringLiteral("设置");
const QString SettingCentreViewController::kService = QStringLiteral("SettingInterface.asmx");
const QString SettingCentreViewController::kFailedText = QStringLiteral("网络请求失败，请您重试");
const QString SettingCentreViewController::kSavedText = QStringLiteral("短信息接收设置成功");
const QString SettingCentreViewController::kHelpPagePath = QStringLiteral("/oem/bwk/bwk_brightwick.html");
// Position matters beyond the pop-up: saveSettings picks these keys by index, and m_messageArray
// holds the matching captions, so a reordering has to be made in all three places.
const QStringList SettingCentreViewController::kSwitchKeys = {QStringLiteral("safetytransport"), QStringLiteral("notice"),
                                                              QStringLiteral("infomationPush")};

namespace {

constexpr int settingCentreSelfRegisteredRole = 2;
const QString settingCentreTag = QStringLiteral("messageSink");

// Goes through an integer because the stored types can differ: an edit writes the text "0" or "1",
// while a loaded value keeps the type it had in the reply.
bool settingCentreOn(const QVariantMap &settings, const QString &key)
{
    return HXJModel::toIntegerWithJsonValue(settings.value(key)) != 0;
}

// The zero height is only a starting frame; the table learns the real gap of 20 from
// heightForHeader and heightForFooter. Each call makes a fresh view, one per header or footer.
platform::View *settingCentreSpacer()
{
    auto *spacer = new platform::View(QRectF(0, 0, 300, 0));
    spacer->setBackgroundColor(Qt::transparent);
    spacer->setUserInteractionEnabled(false);
    return spacer;
}

} // namespace

SettingCentreViewController::SettingCentreViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

SettingCentreViewController::~SettingCentreViewController()
{
    ObjectKit::hxUnwatchEvents(this);
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    // m_popover is a guarded pointer, so a list that is already destroyed reads as null. One still
    // showing has this screen as its delegate and must not stay up without it.
    if (m_popover)
        m_popover->dismiss();
}

void SettingCentreViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(kTitle);
    const QPointer<SettingCentreViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));

    const QRectF bounds = view()->bounds();
    // Height taken off the table: 44 for a version number below 7000000, otherwise 64. A view 568
    // high gives a table of 524 or 504.
    const qreal lost = CommonKit::iosVer() < 7000000 ? 44 : 64;
    m_tableView = new platform::TableView(QRectF(0, 0, bounds.width(), bounds.height() - lost), platform::TableView::Style::Plain);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);

    // Captions pair with kSwitchKeys by index: row 0 shows the first text and toggles
    // "safetytransport".
    m_messageArray = {QStringLiteral("接收安全接送信息"), QStringLiteral("接收通知公告信息"), QStringLiteral("接收教师点评信息")};
    const SettingData &data = SettingData::sharedSettingData();
    const bool selfRegistered = data.systemUserRole == settingCentreSelfRegisteredRole;
    // This role gets neither the switches row nor the recommend row, whatever the edition. The
    // titles double as the rows' identity, because rowTapped compares these same texts.
    if (selfRegistered) {
        m_listArray = {{QStringLiteral("问题反馈"), QStringLiteral("关于软件")},
                       {QStringLiteral("一键客服"), QStringLiteral("在线问答"), QStringLiteral("注销登录")}};
    } else {
        QStringList first{QStringLiteral("信息接收")};
        if (BwkKit::appTargetCode() == kOperatorEdition)
            first.append(QStringLiteral("好友推荐"));
        first.append(QStringLiteral("关于软件"));
        m_listArray = {first, {QStringLiteral("问题反馈"), QStringLiteral("一键客服"), QStringLiteral("在线问答"),
                               QStringLiteral("注销登录")}};
    }
    m_setDict.clear();
    m_dataDict.clear();
    // 1 stands for a load and 0 for a save, the same numbers that settingsReplied receives.
    m_requestType = 1;
    // When this load is skipped or fails, m_confirmed stays false and a later tap on the switches
    // row loads again through showSwitches.
    if (!selfRegistered && !HXJModel::toStringWithJsonValue(data.userId).isEmpty())
        loadSettings(After::Nothing);
    m_tableView->reloadData();
}

void SettingCentreViewController::viewWillDisappear(bool animated)
{
    // A pushed feedback or about screen keeps this one on the stack: its load or save goes
    // on. Leaving the stack ends them.
    platform::NavigationController *nav = navigationController();
    if (!nav || !nav->viewControllers().contains(this))
        platform::HttpQueue::shared().cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

// --- the switches

void SettingCentreViewController::loadSettings(After after)
{
    m_requestType = 1;
    const SettingData &data = SettingData::sharedSettingData();
    auto call = SoapCall::request(SoapCall::serviceUrl(kService), QStringLiteral("getMessageSink"),
                                  {{QStringLiteral("userId"), data.userId}});
    call->setTag(settingCentreTag);
    // The owner is what cancelAllOwnedBy matches on, so without it neither leaving the stack nor
    // the destructor would end this request.
    call->setOwner(this);
    const QPointer<SettingCentreViewController> screen(this);
    // The request type is passed as a literal rather than read from m_requestType, which a later
    // request may have changed by the time this reply arrives.
    call->setFinishedCallback([screen, after](platform::HttpRequest &r) {
        // Switched off ahead of the screen check, so the indicator goes out even when the screen
        // was destroyed while waiting.
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (screen)
            screen->settingsReplied(1, SettingServiceReply::fromBody(r.responseData(), QStringLiteral("getMessageSink")), false, after);
    });
    call->setFailedCallback([screen, after](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        // Cancellation is the screen's own doing, on leaving or when showSwitches replaces a
        // running load, so it must not raise an error message.
        if (screen && r.error() != platform::HttpError::Cancelled)
            screen->settingsReplied(1, SettingServiceReply(), true, after);
    });
    // Turned on before the start, so that a reply handled at once would still be the last to set
    // the indicator.
    platform::NetworkActivityIndicator::shared().setVisible(true);
    call->startAsynchronous();
}

void SettingCentreViewController::saveSettings()
{
    m_requestType = 0;
    const SettingData &data = SettingData::sharedSettingData();
    // Brings each value to the text "1" or "0" whatever type it was loaded as: a number 1 and a
    // text "1" both go out as "1".
    const auto value = [this](const QString &key) { return settingCentreOn(m_setDict, key) ? QStringLiteral("1") : QStringLiteral("0"); };
    // The service's parameter names are not all the same as the local keys: the third switch is
    // kept under "infomationPush" but sent as "teacherCommentInfo".
    auto call = SoapCall::request(SoapCall::serviceUrl(kService), QStringLiteral("messageSink"),
                                  {{QStringLiteral("userId"), data.userId},
                                   {QStringLiteral("safetytransport"), value(kSwitchKeys.at(0))},
                                   {QStringLiteral("notice"), value(kSwitchKeys.at(1))},
                                   {QStringLiteral("teacherCommentInfo"), value(kSwitchKeys.at(2))}});
    call->setTag(settingCentreTag);
    call->setOwner(this);
    const QPointer<SettingCentreViewController> screen(this);
    call->setFinishedCallback([screen](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (screen)
            screen->settingsReplied(0, SettingServiceReply::fromBody(r.responseData(), QStringLiteral("messageSink")), false,
                                    After::Nothing);
    });
    call->setFailedCallback([screen](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (screen && r.error() != platform::HttpError::Cancelled)
            screen->settingsReplied(0, SettingServiceReply(), true, After::Nothing);
    });
    platform::NetworkActivityIndicator::shared().setVisible(true);
    call->startAsynchronous();
}

void SettingCentreViewController::settingsReplied(int requestType, const SettingServiceReply &reply, bool transportFailed,
                                                  After after)
{
    // A save always follows the done button, and a load counts as asked for only when it is to
    // open the switches. The load on entry arrives as type 1 with After::Nothing, which gives
    // false.
    const bool askedByPerson = requestType == 0 || after == After::OpenSwitches;
    // A broken connection is reported even for the load on entry, unlike an unusable reply below.
    // This and the other early returns leave both copies as they were, so unsaved edits survive.
    if (transportFailed) {
        platform::ProgressHUD::showError(kFailedText);
        return;
    }
    switch (reply.kind) {
    case SettingServiceReply::Kind::Failed:
        // Silent on entry; a person who asked is told.
        if (askedByPerson)
            platform::ProgressHUD::showError(kFailedText);
        return;
    case SettingServiceReply::Kind::Refused:
        platform::ProgressHUD::showError(reply.message);
        return;
    case SettingServiceReply::Kind::Loaded:
        break;
    }
    if (!reply.data) {
        // A success without the switches changes neither copy.
        if (askedByPerson)
            platform::ProgressHUD::showError(kFailedText);
        return;
    }
    // Both copies come from the same reply and so start out equal; pressing done without an edit
    // then sends nothing.
    m_setDict = *reply.data;
    m_dataDict = *reply.data;
    m_confirmed = true;
    if (requestType == 0) {
        platform::ProgressHUD::showSuccess(kSavedText);
        return;
    }
    // Only the load started by showSwitches gets here with this value, so the loading message
    // being dismissed is the one put up there. It has to go before the pop-up appears.
    if (after == After::OpenSwitches) {
        platform::ProgressHUD::dismiss();
        openPopover();
    }
}

void SettingCentreViewController::showSwitches()
{
    // The row's presence depends on the system role, but this check is on the user type; for other
    // types a tap does nothing.
    const UserType type = SettingData::sharedSettingData().userType;
    if (type != UserTypeParent && type != UserTypeTeacher)
        return;
    if (!m_confirmed) {
        platform::ProgressHUD::showWithStatus(QStringLiteral("正在加载"), platform::ProgressHUD::MaskType::Clear);
        // Ends a load from entry that may still be running. Its reply carries After::Nothing and
        // would not open the pop-up, so a new load that does takes its place.
        platform::HttpQueue::shared().cancelAllOwnedBy(this);
        loadSettings(After::OpenSwitches);
        return;
    }
    openPopover();
}

void SettingCentreViewController::openPopover()
{
    // One list at a time: a second tap while the first still exists adds neither another list nor
    // another watch.
    if (m_popover)
        return;
    m_popover = new platform::PopoverList(QRectF(0, 0, 240, 200));
    m_popover->setBackgroundColor(platform::Color::rgb(239, 240, 239));
    m_popover->setTitle(QStringLiteral("信息接收"));
    m_popover->setDoneButtonTitle(QString());
    m_popover->setDelegate(this);
    // The handler below keeps a guarded pointer to this particular list, so a notification that
    // comes after the list is destroyed does nothing.
    const QPointer<platform::PopoverList> shown = m_popover;
    // A tapped push is about to navigate: the pop-up goes first, unsaved.
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, AppNotifications::TouchAPNStatusBar,
                                           [shown](const platform::Notification &) {
                                               if (shown)
                                                   shown->dismiss();
                                           });
    m_popover->show();
}

int SettingCentreViewController::popoverListNumberOfRows(platform::PopoverList &, int)
{
    return int(m_messageArray.size());
}

platform::TableViewCell *SettingCentreViewController::popoverListCellForRow(platform::PopoverList &list, const platform::IndexPath &path)
{
    const QString identifier = QStringLiteral("identifier");
    // Only what is the same for all rows is set on creation. The mark, caption and font are set on
    // each call, since a reused cell may still show another row's switch.
    platform::TableViewCell *cell = list.listView()->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, identifier);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
    }
    const bool on = settingCentreOn(m_setDict, kSwitchKeys.value(path.row));
    cell->setAccessoryType(on ? platform::TableViewCell::Accessory::Checkmark : platform::TableViewCell::Accessory::None);
    cell->setAccessoryView(new platform::ImageView(QRectF(0, 0, 22, 22),
                                                   platform::Image::named(on ? QStringLiteral("selected.png") : QStringLiteral("unselected.png"))));
    cell->textLabel()->setText(m_messageArray.value(path.row));
    cell->textLabel()->setTextColor(platform::Color::lightGray());
    cell->textLabel()->setFont(platform::Font::system(16));
    return cell;
}

void SettingCentreViewController::popoverListDidSelectRow(platform::PopoverList &list, const platform::IndexPath &path)
{
    // value() gives an empty key for a row past the end of the list, which the next check ignores.
    const QString key = kSwitchKeys.value(path.row);
    if (key.isEmpty())
        return;
    // Flips the edited copy alone. If the confirmed "notice" is the text "1", one tap stores "0"
    // and a second stores "1" again, so the copies match and done sends nothing.
    m_setDict.insert(key, settingCentreOn(m_setDict, key) ? QStringLiteral("0") : QStringLiteral("1"));
    list.reloadData();
}

void SettingCentreViewController::popoverListDoneButtonAction(platform::PopoverList &)
{
    // openPopover starts this watch anew for each list, so both ways of closing, done and cancel,
    // have to end it.
    ObjectKit::hxUnwatchObjectEvent(this, nullptr, AppNotifications::TouchAPNStatusBar);
    if (m_setDict == m_dataDict)
        return;
    saveSettings();
}

void SettingCentreViewController::popoverListCancelButtonAction(platform::PopoverList &)
{
    // The edits stay for the next done.
    ObjectKit::hxUnwatchObjectEvent(this, nullptr, AppNotifications::TouchAPNStatusBar);
}

// --- rows

void SettingCentreViewController::rowTapped(const QString &title)
{
    // The texts must stay identical to those placed in m_listArray by viewDidLoad. There is no
    // final branch, so a title changed in one place only would leave its row without effect.
    if (title == QStringLiteral("信息接收"))
        showSwitches();
    else if (title == QStringLiteral("好友推荐"))
        shareToFriends();
    else if (title == QStringLiteral("关于软件"))
        BwkUIKit::pushViewController(this, new VersionInfoViewController);
    else if (title == QStringLiteral("问题反馈"))
        BwkUIKit::pushViewController(this, new FeedBackViewController);
    else if (title == QStringLiteral("一键客服"))
        ToolClass::toolClass()->makePhoneCallWithPhoneNumber(platform::Config::serviceHotline());
    else if (title == QStringLiteral("在线问答"))
        platform::UrlOpener::openURL(QUrl(platform::Config::url(platform::Server::Download, kHelpPagePath)));
    else if (title == QStringLiteral("注销登录"))
        logout();
}

void SettingCentreViewController::shareToFriends()
{
    AppShareSheet::show(this, AppShareSheet::Column::AppSheet);
}

void SettingCentreViewController::logout()
{
    auto *alert = new platform::AlertView(QStringLiteral("提示"), QStringLiteral("您确定要注销账号吗？"), nullptr,
                                          QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setTag(kLogoutAlertTag);
    const QPointer<SettingCentreViewController> screen(this);
    // Index 1 is the confirm button, which follows cancel at 0; any other index leaves the login
    // as it is.
    alert->setClickHandler([screen](platform::AlertView &shown, int index) {
        if (screen && shown.tag() == kLogoutAlertTag && index == 1)
            screen->loginOutTheClient();
    });
    alert->show();
}

void SettingCentreViewController::loginOutTheClient()
{
    // The shell may be null. The stored and shared login data are still cleared in that case, and
    // only the steps that need the shell are skipped.
    AppShell *shell = AppShell::current();
    if (shell)
        shell->forgetKeptLogin();
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("changeType"), QString());
    defaults.synchronize();

    // This object is shared by the whole app and outlives the screen, so its login state has to be
    // reset explicitly.
    SettingData &data = SettingData::sharedSettingData();
    data.isLogoIn = false;
    data.selectedRow = 0;
    data.loginDict.clear();
    data.provinceCode.clear();
    data.upDateLoginIp(QString());
    data.upDateLoginStatus(false);
    data.upDateLoginDict(QVariantMap());
    SettingData::clearCache();

    // Kept in a local because the pop below takes this screen off the stack. The login screen is
    // presented on the navigation controller rather than on this screen, so it does not depend on
    // the screen being removed.
    platform::NavigationController *nav = navigationController();
    if (!nav || !shell)
        return;
    nav->presentViewController(shell->makeLoginScreen(), true);
    nav->popViewController(true);
}

// --- table

int SettingCentreViewController::numberOfSections(platform::TableView &)
{
    return int(m_listArray.size());
}

int SettingCentreViewController::numberOfRows(platform::TableView &, int section)
{
    // An unknown section yields an empty list from value(), hence zero rows.
    return int(m_listArray.value(section).size());
}

std::optional<qreal> SettingCentreViewController::heightForRow(platform::TableView &, const platform::IndexPath &)
{
    return 44;
}

std::optional<qreal> SettingCentreViewController::heightForHeader(platform::TableView &, int)
{
    return 20;
}

std::optional<qreal> SettingCentreViewController::heightForFooter(platform::TableView &, int)
{
    return 20;
}

platform::View *SettingCentreViewController::viewForHeader(platform::TableView &, int)
{
    return settingCentreSpacer();
}

platform::View *SettingCentreViewController::viewForFooter(platform::TableView &, int)
{
    return settingCentreSpacer();
}

platform::TableViewCell *SettingCentreViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type; either way a new one is made.
    auto *cell = qobject_cast<MoreCell *>(table.dequeueReusableCell(MoreCell::kIdentifier));
    if (!cell)
        cell = new MoreCell;
    const QStringList rows = m_listArray.value(path.section);
    // With three rows, row 0 is first, row 2 is last and row 1 is neither; in a group of one row,
    // both flags would be true.
    cell->setIsFirstCell(path.row == 0);
    cell->setIsLastCell(path.row == rows.size() - 1);
    cell->descriptionLbl()->setText(rows.value(path.row));
    // Set in both branches because cells are reused: a middle row must drop the card-shaped
    // background left from an earlier use as an end row.
    if (cell->isFirstCell() || cell->isLastCell())
        cell->setSelectedBgView(new SelectedBgView(cell->bounds(), cell->isFirstCell(), cell->isLastCell()));
    else
        cell->setSelectedBgView(nullptr);
    return cell;
}

void SettingCentreViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    // The title is looked up before the tap is acted on, and the row is deselected first so that
    // it is not still highlighted when a pushed screen returns here.
    const QString title = m_listArray.value(path.section).value(path.row);
    table.deselectRow(path, true);
    rowTapped(title);
}

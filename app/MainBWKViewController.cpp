/*
 * Builds the tab's two-section table from the shared SettingData and carries the switches the user
 * confirms back into it. judgeUserType() turns the user's kind into rows, and openMenuRow() turns
 * a tapped row into a pushed screen or a popover list. The popover callbacks tell the lists apart
 * by address and move a mark, and the done button applies the choice. A new class or child is
 * stored and posted as a notification. A new role is written first, then confirmed by a login
 * whose failure puts the former state back. Two alerts, told apart by tag, lead to leaving the app
 * or to the login screen.
 */
#include "app/MainBWKViewController.h"

#include "app/AppDelegate.h"
#include "app/LoginViewController.h"
#include "app/MineHeadCell.h"
#include "app/ModifyPasswordViewController.h"
#include "app/PersonalDataViewController.h"
#include "app/QMVLoginRequest.h"
#include "core/AppNotifications.h"
#include "core/foundation/BwkKit.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/HXJModel.h"
#include "core/foundation/StringKit.h"
#include "core/requests/SoapCall.h"
#include "core/requests/SoapResultReply.h"
#include "info/DiscoveryCell.h"
#include "info/SettingCentreViewController.h"
#include "media/contacts/AddressBookViewController.h"
#include "pickup/GetLeavingNotsViewController.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverList.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

// The user defaults key that carries the wanted role to the login. confirmRoleList() writes it and
// roleSwitchFailed() puts the earlier value back, so both have to use the same key.
const QString kChangeTypeKey = QStringLiteral("changeType");
const QString kMeTeacherRoleId = QStringLiteral("3");
const QString kMeParentRoleId = QStringLiteral("4");
const QString kListCellIdentifier = QStringLiteral("identifier");
const QString kRoleSwitchFailedTitle = QStringLiteral("切换用户失败");
// Compared with SettingData's systemUserRole, which is a separate field from the userType that
// tells teachers from parents.
constexpr qint64 kSelfRegisteredRole = 2;
constexpr qreal kOtherSectionRowHeight = 40;

// Whether the user was a teacher when the role list was last opened; kept for the run.
bool g_teacherWhenRoleListOpened = false;

// The handler lives in a function-local static, so it is constructed on first use and does not
// depend on the order in which globals are initialised. The reference lets setExitHandler() assign
// to it and exit() read it.
std::function<void(int)> &exitHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

using Row = MainBWKViewController::MenuRow;
using Action = MainBWKViewController::MenuAction;

// The texts are Chinese literals held as bytes, so they are decoded explicitly as UTF-8.
Row row(Action action, const char *text, const char *image)
{
    return {action, QString::fromUtf8(text), QString::fromUtf8(image)};
}

} // namespace

// The order of the rows is what gives a table index its meaning: judgeUserType() shows the rows in
// this order and openMenuRow() looks the action up by the same index. A row added here therefore
// needs no change to any index elsewhere, only a case in openMenuRow() for a new action.
std::vector<MainBWKViewController::MenuRow> MainBWKViewController::menuRowsForCurrentUser()
{
    const SettingData &data = SettingData::sharedSettingData();
    const Row personal = row(Action::PersonalData, "我的信息", "myinformation_icon.png");
    const Row password = row(Action::Password, "我的密码", "key_icon.png");
    const Row settings = row(Action::Settings, "设置", "setup_icon.png");
    const Row role = row(Action::RoleSwitch, "切换角色", "change_icon.png");
    const Row addressBook = row(Action::AddressBook, "通讯录", "addresslist_icon.png");

    // Tested before userType, so a self-registered user gets these three rows whatever userType
    // says.
    if (data.systemUserRole == kSelfRegisteredRole)
        return {personal, password, settings};
    std::vector<Row> rows;
    switch (data.userType) {
    case UserTypeTeacher:
        rows = {row(Action::ClassSwitch, "我的班级", "myclass_icon.png"), personal, password};
        // The extra row shifts those after it. A teacher with one role has the address book at
        // index 3 and the settings at 4; with both roles the switch takes index 3 and they move to
        // 4 and 5.
        if (data.isDoubleType)
            rows.push_back(role);
        rows.insert(rows.end(), {addressBook, settings});
        break;
    case UserTypeParent:
        rows = {row(Action::ChildSwitch, "我的孩子", "children_icon.png"), personal, password};
        if (data.isDoubleType)
            rows.push_back(role);
        rows.insert(rows.end(), {row(Action::Leave, "在线请假", "attendance_icon.png"), addressBook, settings});
        break;
    // Any other user type leaves the vector empty, so the table shows the header row and no menu.
    default:
        break;
    }
    return rows;
}

MainBWKViewController::MainBWKViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("我的"));
}

// Passing an empty function brings the default ending back, because exit() tests the handler
// before calling it.
void MainBWKViewController::setExitHandler(std::function<void(int)> handler)
{
    exitHandler() = std::move(handler);
}

void MainBWKViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Removing first keeps a single registration for each notification even if the view is loaded
    // again; otherwise one post would run the handler twice.
    removeObservers();
    addObservers();
    view()->setBackgroundColor(Qt::white);

    // On a screen 320 by 568 points the table becomes 320 by 455.
    const QRectF screen = platform::Screen::main().bounds();
    // The status and navigation bars (64) and the tab bar (49) take the rest.
    m_tableView = new platform::TableView(QRectF(0, 0, screen.width(), screen.height() - 113),
                                          platform::TableView::Style::Plain);
    m_tableView->setBackgroundColor(platform::Color::rgb(244, 248, 242));
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->setSeparatorInset(0);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    // Comes last because it ends by reloading the table, which has to exist with its data source
    // set for the rows to appear.
    judgeUserType();
}

void MainBWKViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // The title goes on the tab bar controller's navigation item, not on this screen's own, so it
    // is set again at each appearance in case another tab has changed it. Outside a tab bar
    // controller there is nothing to set.
    if (platform::TabBarController *tabs = tabBarController()) {
        tabs->navigationItem()->setTitle(QStringLiteral("我的"));
        tabs->navigationItem()->setTitleView(nullptr);
    }
}

void MainBWKViewController::addObservers()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, AppNotifications::RegisterSuccess, [this](const platform::Notification &) { registerSuccess(); });
    center.addObserver(this, AppNotifications::PersonalInformationUpdated,
                       [this](const platform::Notification &) { personalInformationUpdated(); });
}

void MainBWKViewController::removeObservers()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, AppNotifications::RegisterSuccess);
    center.removeObserver(this, AppNotifications::PersonalInformationUpdated);
}

void MainBWKViewController::registerSuccess()
{
    // A registration can change the kind of user, and with it the set of rows, so the menu is
    // rebuilt and not merely redrawn.
    judgeUserType();
}

// A reload is enough here: cellForRow() reads the picture, name and school from SettingData
// whenever it fills the header, and the menu rows do not depend on them.
void MainBWKViewController::personalInformationUpdated()
{
    if (m_tableView)
        m_tableView->reloadData();
}

void MainBWKViewController::judgeUserType()
{
    const SettingData &data = SettingData::sharedSettingData();
    QVariantList menu;
    for (const MenuRow &entry : menuRowsForCurrentUser())
        menu.append(QVariantMap{{QStringLiteral("text"), entry.text}, {QStringLiteral("image"), entry.image}});
    // Section 0 holds one map with blank values that cellForRow() does not read; it is there so
    // that numberOfRows() counts one header row.
    m_listArray = {QVariantList{QVariantMap{{QStringLiteral("number"), QString()}, {QStringLiteral("headImage"), QString()}}},
                   menu};
    // Classes and children both arrive in classesArray, and userType decides which of the two
    // lists it fills. A self-registered user has neither switch in the menu, so the lists are left
    // alone.
    if (data.systemUserRole != kSelfRegisteredRole) {
        if (data.userType == UserTypeTeacher)
            m_classArray = data.classesArray;
        else if (data.userType == UserTypeParent)
            m_childArray = data.classesArray;
    }
    // The table is null until viewDidLoad() has made it. A call before that still prepares the
    // lists.
    if (m_tableView)
        m_tableView->reloadData();
}

// --- the tab's table

int MainBWKViewController::numberOfSections(platform::TableView &)
{
    return 2;
}

int MainBWKViewController::numberOfRows(platform::TableView &, int section)
{
    // A section outside the list gives an invalid QVariant, which converts to an empty list and so
    // to 0 rows. For a self-registered user the counts are 1 and 3.
    return int(m_listArray.value(section).toList().size());
}

platform::TableViewCell *MainBWKViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    const SettingData &data = SettingData::sharedSettingData();
    if (path.section == 0) {
        MineHeadCell *cell = MineHeadCell::discoveryCellWithTableView(&table);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        platform::ImageLoader::shared().setImage(cell->userImagV(), QUrl(data.avatarUrl),
                                                 platform::Image::named(QStringLiteral("default_avatar_bg.png")));
        cell->phoneLab()->setText(data.userName);
        cell->schoolNameLab()->setText(StringKit::ifNilToString(data.currentClassDict.value(QStringLiteral("schoolName"))));
        cell->schoolNameLab()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return cell;
    }
    const QVariantList rows = m_listArray.value(1).toList();
    const QVariantMap entry = rows.value(path.row).toMap();
    DiscoveryCell *cell = DiscoveryCell::discoveryCellWithTableView(&table);
    cell->label_text()->setText(entry.value(QStringLiteral("text")).toString());
    cell->imageView_pic()->setImage(platform::Image::named(entry.value(QStringLiteral("image")).toString()));
    // The last row needs no line under it.
    cell->separatorLine()->setHidden(path.row == rows.size() - 1);
    return cell;
}

std::optional<qreal> MainBWKViewController::heightForRow(platform::TableView &, const platform::IndexPath &path)
{
    if (path.section == 0)
        return kHeaderRowHeight;
    if (path.section == 1)
        return kMenuRowHeight;
    return kOtherSectionRowHeight;
}

void MainBWKViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    // The highlight is cleared for a tap in either section, but a tap on the header row opens
    // nothing.
    table.deselectRow(path, true);
    if (path.section == 1)
        openMenuRow(path.row);
}

// The menu is computed afresh because m_listArray keeps text and image but no action. The index is
// thus read against the present user data, so judgeUserType() has to run after a change of role or
// user for the tapped row and its action to match.
void MainBWKViewController::openMenuRow(int index)
{
    const std::vector<MenuRow> rows = menuRowsForCurrentUser();
    // Drops an index beyond the present menu, which can happen when the table still shows a longer
    // one.
    if (index < 0 || index >= int(rows.size()))
        return;
    switch (rows[size_t(index)].action) {
    case MenuAction::PersonalData:
        return BwkUIKit::pushViewController(this, new PersonalDataViewController);
    case MenuAction::Password:
        return BwkUIKit::pushViewController(this, new ModifyPasswordViewController(
            platform::LayoutRegistry::nameForScreen(ModifyPasswordViewController::kLayoutName)));
    case MenuAction::Settings:
        return BwkUIKit::pushViewController(this, new SettingCentreViewController);
    case MenuAction::AddressBook:
        return BwkUIKit::pushViewController(this, new AddressBookViewController);
    case MenuAction::Leave:
        return BwkUIKit::pushViewController(this, new GetLeavingNotsViewController);
    case MenuAction::ClassSwitch:
        return openEntryList(true);
    case MenuAction::ChildSwitch:
        return openEntryList(false);
    case MenuAction::RoleSwitch:
        return openRoleList();
    }
}

// --- the class, child and role lists

platform::PopoverList *MainBWKViewController::makeList(const QString &title)
{
    auto *list = new platform::PopoverList(QRectF(0, 0, 240, 200));
    list->setBackgroundColor(platform::Color::rgb(239, 240, 239));
    list->setTitle(title);
    // All three lists report to this object, so the callbacks have to compare the list's address
    // with the stored pointers to know which one is speaking.
    list->setDelegate(this);
    list->setDoneButtonTitle(QString());
    return list;
}

// Compares identity, not content. Opening a list again replaces the stored pointer, so an older
// list of that kind no longer counts as an entry list.
bool MainBWKViewController::isEntryList(const platform::PopoverList &list) const
{
    return &list == m_classPopoverView.data() || &list == m_childPopoverView.data();
}

void MainBWKViewController::openEntryList(bool classes)
{
    platform::PopoverList *list = makeList(classes ? QStringLiteral("切换班级") : QStringLiteral("切换孩子"));
    (classes ? m_classPopoverView : m_childPopoverView) = list;
    // The mark follows the current entry itself: a login or another screen may have moved
    // it since this tab last switched.
    const QVariantList entries = classes ? m_classArray : m_childArray;
    // indexOf() compares whole maps by value. With entries A, B and C and B current it gives 1; if
    // the current entry is not among them it gives -1, and no row is marked until the user picks
    // one.
    m_openedRow = entries.indexOf(SettingData::sharedSettingData().currentClassDict);
    // Set before the reload below, since the cells read m_selectRow to choose their mark.
    // m_openedRow stays as it is while the list is open, so confirmEntryList() can tell whether
    // anything changed.
    m_selectRow = m_openedRow;
    list->show();
    list->reloadData();
}

void MainBWKViewController::openRoleList()
{
    // The starting role is kept beside the picked one. confirmRoleList() compares the two and logs
    // in again only if they differ.
    g_teacherWhenRoleListOpened = SettingData::sharedSettingData().userType == UserTypeTeacher;
    m_pickedTeacher = g_teacherWhenRoleListOpened;
    m_roleChangePopoverView = makeList(QStringLiteral("角色切换"));
    m_roleChangePopoverView->show();
    m_roleChangePopoverView->reloadData();
}

int MainBWKViewController::popoverListNumberOfRows(platform::PopoverList &list, int)
{
    if (&list == m_roleChangePopoverView.data())
        return 2;
    if (&list == m_classPopoverView.data())
        return int(m_classArray.size());
    if (&list == m_childPopoverView.data())
        return int(m_childArray.size());
    // A list that is none of the three current ones gets no rows.
    return 0;
}

platform::TableViewCell *MainBWKViewController::popoverListCellForRow(platform::PopoverList &list,
                                                                      const platform::IndexPath &path)
{
    platform::TableView *table = list.listView();
    // A reused cell still carries the text and mark of its former row, so both are set again below
    // for new and reused cells alike.
    platform::TableViewCell *cell = table->dequeueReusableCell(kListCellIdentifier);
    if (!cell)
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, kListCellIdentifier);
    cell->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->textLabel()->setFont(platform::Font::system(16));
    cell->textLabel()->setTextColor(platform::Color::lightGray());

    QString text;
    if (&list == m_roleChangePopoverView.data()) {
        // In the role list the mark is derived from m_pickedTeacher: row 0 is the teacher and row
        // 1 the parent. When a parent taps row 0, the pick becomes true, the reload comes back
        // here, and m_selectRow turns from 1 to 0.
        m_selectRow = m_pickedTeacher ? 0 : 1;
        text = path.row == 0 ? QStringLiteral("教师") : QStringLiteral("家长");
    } else {
        const bool classes = &list == m_classPopoverView.data();
        const QVariantMap entry = (classes ? m_classArray : m_childArray).value(path.row).toMap();
        // Class entries are named under "className", child entries under "name".
        text = StringKit::ifNilToString(entry.value(classes ? QStringLiteral("className") : QStringLiteral("name")));
    }
    cell->textLabel()->setText(text);
    const QString mark = path.row == m_selectRow ? QStringLiteral("selected.png") : QStringLiteral("unselected.png");
    // A reused row keeps its mark view; only the picture changes.
    if (auto *markView = qobject_cast<platform::ImageView *>(cell->accessoryView()))
        markView->setImage(platform::Image::named(mark));
    else
        cell->setAccessoryView(new platform::ImageView(QRectF(0, 0, 20, 20), platform::Image::named(mark)));
    return cell;
}

void MainBWKViewController::popoverListDidSelectRow(platform::PopoverList &list, const platform::IndexPath &path)
{
    // A tap on the marked row changes nothing, so the reload is spared. For the role list this
    // relies on m_selectRow having been brought up to date while the cells were drawn.
    if (path.row == m_selectRow)
        return;
    if (&list == m_roleChangePopoverView.data()) {
        // Only noted here: the role changes when the list is confirmed.
        m_pickedTeacher = path.row == 0;
    } else if (isEntryList(list)) {
        // Moves the mark only; SettingData keeps the current entry until confirmEntryList() runs.
        m_selectRow = path.row;
    } else {
        return;
    }
    list.reloadData();
}

void MainBWKViewController::popoverListDoneButtonAction(platform::PopoverList &list)
{
    if (&list == m_roleChangePopoverView.data())
        confirmRoleList();
    else if (&list == m_classPopoverView.data())
        confirmEntryList(true);
    else if (&list == m_childPopoverView.data())
        confirmEntryList(false);
}

void MainBWKViewController::popoverListCancelButtonAction(platform::PopoverList &)
{
    // Closing a list any other way than with its done button changes nothing.
}

void MainBWKViewController::confirmEntryList(bool classes)
{
    SettingData &data = SettingData::sharedSettingData();
    // Stored before the checks, so it takes the marked row even when the entry stays the same,
    // including -1 when none was marked.
    data.selectedRow = m_selectRow;
    // An unchanged row posts nothing. The range is checked against data.classesArray because the
    // entry is read from there, not from this screen's copy. With three entries, rows 0 to 2 pass.
    if (m_selectRow == m_openedRow || m_selectRow < 0 || m_selectRow >= data.classesArray.size())
        return;
    (classes ? data.classSelectedRow : data.childSelectedRow) = m_selectRow;
    // The new entry is in place before the notification is posted, so an observer that reads
    // SettingData finds it already switched.
    data.currentClassDict = data.classesArray.at(m_selectRow).toMap();
    platform::NotificationCenter::defaultCenter().post(data.userType == UserTypeTeacher ? AppNotifications::TeacherClassSwitched
                                                                                        : AppNotifications::ParentsBabySwitched);
    // The header shows the school of the current entry, which may differ from the previous one.
    if (m_tableView)
        m_tableView->reloadData();
}

void MainBWKViewController::confirmRoleList()
{
    SettingData &data = SettingData::sharedSettingData();
    // Set on each confirmation, even when the role stays the same and the method returns just
    // below.
    data.isFromMainBWKVC = true;
    if (m_pickedTeacher == g_teacherWhenRoleListOpened)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // The snapshot has to be taken before the lines below overwrite all three values; taken later,
    // it would restore the new role instead of the old one.
    m_beforeRoleSwitch = RoleState{data.userType, data.loginip, defaults.value(kChangeTypeKey)};

    // The same id goes to upDateLoginIp() and into the defaults. A switch from teacher to parent
    // sends "4" to both and sets userType to UserTypeParent.
    const QString roleId = m_pickedTeacher ? kMeTeacherRoleId : kMeParentRoleId;
    data.userType = m_pickedTeacher ? UserTypeTeacher : UserTypeParent;
    data.upDateLoginIp(roleId);
    // Written before the login starts: the login reads the wanted role from it, and its
    // reply arrives later on the main thread.
    defaults.setValue(kChangeTypeKey, roleId);
    defaults.synchronize();
    reloginForRoleSwitchPostToService(roleId);
}

// --- the re-login

void MainBWKViewController::reloginForRoleSwitchPostToService(const QString &)
{
    // The kept item supplies the login name as its account and the password as its value, so the
    // user is not asked again. The role id parameter is unnamed because the role travels through
    // the "changeType" default, which must be written before this call.
    const platform::KeychainItem item(LoginViewController::kLoginKeychainItem);
    platform::Application::shared().setNetworkActivityIndicatorVisible(false);
    auto request = QMVLoginRequest::initRequest();
    request->setOwner(this);
    request->setQxLoginName(item.account());
    request->setQxPassword(QString::fromUtf8(item.valueData()));
    request->setProvinceCode(BwkKit::savedUserPlatform());
    // The reply may come after the screen is gone. The guarded pointer then reads null: the
    // progress display is still updated, but no method of the screen is called.
    const QPointer<MainBWKViewController> screen(this);
    request->setFinishBlock([screen](TolvaneRequest &) {
        platform::ProgressHUD::dismiss();
        if (screen)
            screen->roleSwitchSucceeded();
    });
    request->setFailedBlock([screen](TolvaneRequest &r) {
        // Separates a refusal by the server from a failure to reach it. LoginErrorTypeNone in this
        // callback means the credentials were not rejected, so roleSwitchFailed() keeps them.
        const bool refused = static_cast<QMVLoginRequest &>(r).errorType() != LoginErrorTypeNone;
        platform::ProgressHUD::showError(StringKit::isEmpty(r.ResultMsg()) ? QStringLiteral("网络连接失败，请您重试")
                                                                           : r.ResultMsg());
        if (screen)
            screen->roleSwitchFailed(r.ResultMsg(), refused);
    });
    request->startRun();
}

// The common end of both re-login roads. Dropping the snapshot makes the new role final, so a
// later failure cannot roll back to a role from before this switch.
void MainBWKViewController::roleSwitchSucceeded()
{
    m_beforeRoleSwitch.reset();
    SettingData::sharedSettingData().upDateLoginStatus(true);
    AppDelegate::announceLogin();
}

void MainBWKViewController::roleSwitchFailed(const QString &message, bool refusedByServer)
{
    // The snapshot exists only between confirmRoleList() and the end of its login; without one
    // there is nothing to restore. After a failed switch from teacher to parent, userType is the
    // teacher's again and "changeType" holds its earlier value instead of "4".
    if (m_beforeRoleSwitch) {
        SettingData &data = SettingData::sharedSettingData();
        data.userType = m_beforeRoleSwitch->userType;
        data.upDateLoginIp(m_beforeRoleSwitch->loginip);
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        defaults.setValue(kChangeTypeKey, m_beforeRoleSwitch->changeType);
        defaults.synchronize();
        m_beforeRoleSwitch.reset();
    }
    // The saved credentials go only when the server refused them; a lost connection says
    // nothing about them.
    if (refusedByServer)
        LoginViewController::keepLogin(QString(), QString());
    auto *alert = new platform::AlertView(kRoleSwitchFailedTitle, message, this, QString(), {QStringLiteral("重新登录")});
    // The tag is what leads alertViewClickedButtonAtIndex() to the login screen when the alert is
    // answered.
    alert->setTag(kRoleSwitchFailedAlertTag);
    alert->show();
}

void MainBWKViewController::reloginForRoleSwitchPostToServiceOld(const QString &loginIp)
{
    platform::ProgressHUD::showWithStatus(QStringLiteral("正在切换角色"), platform::ProgressHUD::MaskType::Gradient);
    const SettingData &data = SettingData::sharedSettingData();
    const platform::KeychainItem item(LoginViewController::kLoginKeychainItem);
    // provinceCodeTwo takes precedence, and provinceCode is used when it is empty.
    const QString province = data.provinceCodeTwo.isEmpty() ? data.provinceCode : data.provinceCodeTwo;
    // Unlike the other road, this one passes the wanted role's login value as an argument of the
    // call and does not rely on "changeType".
    platform::HttpRequestPtr request =
        SoapCall::userLogin(item.account(), QString::fromUtf8(item.valueData()), province, loginIp);
    request->setTag(QStringLiteral("relogin"));
    request->setOwner(this);
    const QPointer<MainBWKViewController> screen(this);
    request->setFinishedCallback([screen](platform::HttpRequest &r) {
        if (screen)
            screen->soapReloginFinished(r);
    });
    request->setFailedCallback([](platform::HttpRequest &) {
        platform::ProgressHUD::showError(QStringLiteral("网络请求失败，请您重试"));
    });
    request->startAsynchronous();
}

void MainBWKViewController::soapReloginFinished(platform::HttpRequest &request)
{
    const SoapResultReply reply = SoapResultReply::read(request.responseData(), QStringLiteral("userLoginV1"));
    if (reply.object.isEmpty())
        return platform::ProgressHUD::showError(QStringLiteral("网络请求失败，请您重试"));
    // The server answered and said no, so this counts as a refusal: the true passed below makes
    // roleSwitchFailed() forget the kept credentials as well as restore the role.
    if (!reply.success) {
        const QString message = reply.msg;
        platform::ProgressHUD::showError(StringKit::isEmpty(message) ? QStringLiteral("网络连接失败，请您重试") : message);
        return roleSwitchFailed(message, true);
    }
    platform::ProgressHUD::dismiss();
    const QVariantMap msg = reply.msgObject;
    platform::UserDefaults::standard().setValue(QStringLiteral("roleType"), msg.value(QStringLiteral("allType")));
    platform::UserDefaults::standard().synchronize();
    // The reply's user data is stored before roleSwitchSucceeded(), which announces the login, so
    // that those who react to it find the new user's data.
    SettingData::sharedSettingData().upDateLoginDict(HXJModel::deepMutableCopyWithJson(msg).toMap());
    roleSwitchSucceeded();
}

void MainBWKViewController::presentLogin()
{
    presentViewController(new LoginViewController(LoginViewController::layoutNameForScreen()), true);
}

// --- leaving the app

void MainBWKViewController::exitOut()
{
    auto *alert = new platform::AlertView(QStringLiteral("提示"), QStringLiteral("您确定要退出吗？"), this,
                                          QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setTag(kExitAlertTag);
    alert->show();
}

void MainBWKViewController::exit()
{
    AppDelegate *app = AppDelegate::shared();
    platform::Window *window = app ? app->window() : nullptr;
    // The handler is looked up when the app actually ends, not when exit() is called, so one set
    // during the fade still counts. Without a handler, the main event loop is told to return 0.
    const auto end = [] {
        if (exitHandler())
            exitHandler()(0);
        else
            QCoreApplication::exit(0);
    };
    // With no window there is nothing to fade, and the ending runs at once.
    if (!window)
        return end();
    const QPointer<platform::Window> faded(window);
    // The ending runs in the completion callback, after the 0.2 seconds; called right after
    // animate() it could cut the fade short.
    platform::Animation::animate(
        0.2,
        [faded] {
            faded->setAlpha(0);
            faded->setFrame(QRectF(0, faded->frame().width(), 0, 0));
        },
        [end](bool) { end(); });
}

void MainBWKViewController::alertViewClickedButtonAtIndex(platform::AlertView &alert, int buttonIndex)
{
    // Index 1 is the confirm button of the exit alert, so cancelling does nothing. The
    // failed-switch alert offers just the new login, so its index is not looked at.
    if (alert.tag() == kExitAlertTag && buttonIndex == 1)
        exit();
    else if (alert.tag() == kRoleSwitchFailedAlertTag)
        presentLogin();
}

/*
 * Signs a user in through two chained requests. loginAction() checks the fields and the network,
 * getprovinceRequestFromService() finds the province code or has the user choose one in
 * showPlatformSelection(), and postDataToService() logs in with the code left in SettingData's
 * provinceCodeTwo. Success ends in completeLogin(), which stores the credentials, updates the
 * login status and announces it. A second path sends a version check and a direct login through
 * sendSoap(), and requestFinished() separates their answers by tag. The guest button bypasses the
 * requests and clears the session data instead.
 */
#include "app/LoginViewController.h"

#include "core/AccountFormKit.h"
#include "app/AppDelegate.h"
#include "core/AppNotifications.h"
#include "app/FindPasswordViewController.h"
#include "core/Palette.h"
#include "app/QXRegisterViewController.h"
#include "core/SettingData.h"
#include "core/foundation/BwkKit.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/HXJModel.h"
#include "core/foundation/StringKit.h"
#include "app/QMVLoginRequest.h"
#include "core/requests/SoapCall.h"
#include "core/requests/SoapResultReply.h"
#include "core/requests/WQGetProvinceCodeRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Device.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TitledModalPanel.h"
#include "platform/ui/Window.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

using namespace platform;

const QString LoginViewController::kProvinceCellIdentifier = QStringLiteral("ProvinceCell");
const QString LoginViewController::kLoginKeychainItem = QStringLiteral("loginInfomation");
const QString LoginViewController::kLoginKeychainService = QStringLiteral("Zrtvozfslyc");
const QString LoginViewController::kUsernameDefaultsKey = QStringLiteral("kUsernameDefaultsKey");
const QString LoginViewController::kPasswordDefaultsKey = QStringLiteral("kPasswordDefaultsKey");

namespace {

const QString kLoginLayout = QStringLiteral("LoginViewController");
const QString kLayoutTall = QStringLiteral("LoginViewController-ip5");
const QString kUpdateTag = QStringLiteral("update");
const QString kLoginTag = QStringLiteral("login");
// When the province lookup's answer contains this text, it is not treated as a code and the user
// is asked to choose a platform.
const QString kUnplacedProvince = QStringLiteral("请选择省份");
// Pause before each follow-up step of the login: after the province answer and after a choice in
// the platform list.
constexpr int kStepDelayMs = 1000;
// On a 320-point-wide screen this leaves 320 - 2 * 40 = 240 points, the width given to the
// platform table.
constexpr qreal kPanelMargin = 40;

bool registerLoginLayouts()
{
    // The same form on both screen heights; the taller screen gives the header more room.
    LayoutRegistry::shared().add(kLoginLayout, [](QObject *owner) { return LoginViewController::buildLayout(owner, 480); });
    LayoutRegistry::shared().add(kLayoutTall, [](QObject *owner) { return LoginViewController::buildLayout(owner, 568); });
    return true;
}

Button *linkButton(const QRectF &frame, const QString &title)
{
    auto *button = new Button(frame);
    button->setTitle(title);
    button->setTitleColor(AccountFormKit::accentColor());
    button->setTitleFont(Font::system(14));
    return button;
}

void showNetworkActivity(bool visible)
{
    Application::shared().setNetworkActivityIndicatorVisible(visible);
}

} // namespace

QString LoginViewController::layoutNameForScreen()
{
    return LayoutRegistry::nameForScreen(kLoginLayout);
}

LoginViewController::LoginViewController(const QString &nibName, QObject *parent)
    : ViewController(nibName, parent)
{
    // Registers both layouts once per process, on the first instance. The handlers are looked up
    // by name, so a layout is available only after this has run.
    static const bool registered = registerLoginLayouts();
    Q_UNUSED(registered);
}

LoginViewController::~LoginViewController() = default;

// Builds one form for both heights. The outlets and actions are connected only if the owner is a
// LoginViewController; otherwise the cast gives null and the plain view is returned.
View *LoginViewController::buildLayout(QObject *owner, qreal height)
{
    auto *screen = qobject_cast<LoginViewController *>(owner);
    auto *root = new View(QRectF(0, 0, 320, height));
    root->setBackgroundColor(Palette::screenBackground());

    // The login button stays above the keyboard (216 points) while a field is being edited.
    const bool tall = height > 500;
    // The limit of 500 separates the two registered heights, 480 and 568.
    const qreal headerHeight = tall ? 140 : 96;
    auto *header = new View(QRectF(0, 0, 320, headerHeight));
    header->setBackgroundColor(AccountFormKit::accentColor());
    root->addSubview(header);

    const qreal badgeSize = tall ? 60 : 44;
    const qreal badgeY = tall ? 24 : 10;
    // Centred on the 320-point width: a 60-point badge starts at 160 - 30 = 130. A corner radius
    // of half its size makes it a circle.
    auto *badge = new Label(QRectF(160 - badgeSize / 2, badgeY, badgeSize, badgeSize), QStringLiteral("B"));
    badge->setBackgroundColor(Qt::white);
    badge->setCornerRadius(badgeSize / 2);
    badge->setTextColor(AccountFormKit::accentColor());
    badge->setFont(Font::boldSystem(tall ? 36 : 26));
    badge->setTextAlignment(Qt::AlignCenter);
    header->addSubview(badge);

    auto *name = new Label(QRectF(0, badgeY + badgeSize + 8, 320, 30), QStringLiteral("Brightwick"));
    name->setTextColor(Qt::white);
    name->setFont(Font::boldSystem(22));
    name->setTextAlignment(Qt::AlignCenter);
    header->addSubview(name);

    // y is the top of the next row and grows by the row's height plus its gap. At height 568 the
    // account, password, login and link rows start at 156, 208, 270 and 324; at height 480 they
    // start at 108, 160, 222 and 276.
    qreal y = headerHeight + (tall ? 16 : 12);
    auto *account = AccountFormKit::formField(QRectF(20, y, 280, 44), QStringLiteral("请输入手机号码或账号"), false);
    account->setCornerRadius(5);
    account->setReturnKeyType(TextInput::ReturnKey::Next);
    root->addSubview(account);
    y += 52;
    auto *pwd = AccountFormKit::formField(QRectF(20, y, 280, 44), QStringLiteral("请输入密码"), true);
    pwd->setCornerRadius(5);
    root->addSubview(pwd);
    y += 62;

    auto *login = AccountFormKit::accentButton(QRectF(20, y, 280, 44), QStringLiteral("登 录"));
    login->setTitleFont(Font::system(18));
    // buttonClicked() tells the login, forgotten-password and guest buttons apart by these tags,
    // so each needs its own. The register button has its own handler and carries none.
    login->setTag(kLoginButtonTag);
    root->addSubview(login);
    y += 54;

    auto *forgot = linkButton(QRectF(20, y, 90, 30), QStringLiteral("忘记密码？"));
    forgot->setTag(kForgotPasswordButtonTag);
    root->addSubview(forgot);
    auto *reg = linkButton(QRectF(210, y, 90, 30), QStringLiteral("注册账号"));
    root->addSubview(reg);

    // Placed from the bottom edge instead of from y. At height 480 its top is 426, below the link
    // buttons, which end at 276 + 30 = 306.
    auto *guest = new Button(QRectF(95, height - 54, 130, 32));
    guest->setTitle(QStringLiteral("先随便看看"));
    guest->setTitleColor(QColor(120, 120, 120));
    guest->setTitleFont(Font::system(14));
    guest->setBorderWidth(1);
    guest->setBorderColor(QColor(190, 190, 190));
    guest->setCornerRadius(16);
    guest->setTag(kGuestButtonTag);
    root->addSubview(guest);

    if (screen) {
        screen->username = account;
        screen->password = pwd;
        screen->loginBtn = login;
        screen->fogotPasswordBtn = forgot;
        screen->registerButton = reg;
        // The cast to Button in this handler holds because it is attached only to the three
        // buttons listed here.
        for (Button *button : {login, forgot, guest})
            button->addTarget(Control::Event::TouchUpInside,
                              [screen](Control *sender) { screen->buttonClicked(static_cast<Button *>(sender)); });
        reg->addTarget(Control::Event::TouchUpInside, [screen](Control *) { screen->registerClick(); });
        root->addGestureRecognizer(new TapGestureRecognizer([screen](GestureRecognizer *) { screen->backgroundPressed(); }));
    }
    return root;
}

void LoginViewController::viewDidLoad()
{
    currentVersionString = CommonKit::bundleVersion();
    updateDict = QVariantMap();
    // Read once when the view loads; the platform list takes both its row count and its names from
    // this member.
    provinceList = SettingData::sharedSettingData().provinceArray;
    ViewController::viewDidLoad();

    // Return in the account field moves on to the password. Return in the password field only
    // closes the keyboard and does not log in.
    username->shouldReturn = [this](TextField *) {
        password->becomeFirstResponder();
        return true;
    };
    password->shouldReturn = [](TextField *field) {
        field->resignFirstResponder();
        return true;
    };
    // An overlay window (such as the activity pop-up) may still hold the keyboard's focus.
    const auto takeKey = [](TextField *) {
        AppDelegate *app = AppDelegate::shared();
        if (app && app->window() && !app->window()->isKeyWindow())
            app->window()->makeKeyAndVisible();
    };
    username->didBeginEditing = takeKey;
    password->didBeginEditing = takeKey;
}

void LoginViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
    // Both fields start empty on each appearance, so an account or password typed before is not
    // shown again.
    username->setText(QString());
    password->setText(QString());
}

void LoginViewController::buttonClicked(Button *sender)
{
    // A null sender is read as tag 0 instead of being dereferenced.
    switch (sender ? sender->tag() : 0) {
    case kLoginButtonTag:
        backgroundPressed();
        loginAction();
        break;
    case kForgotPasswordButtonTag: {
        auto *reset = new FindPasswordViewController();
        // Passes on whatever is in the account field, even if it is empty or not a mobile number;
        // the reset screen shows it as its starting value.
        reset->setUserString(username->text());
        // The reset screen sets a title view and a back item, which need the bar of a navigation
        // controller.
        presentViewController(new NavigationController(reset), true);
        break;
    }
    case kGuestButtonTag:
        lookAroundAsGuest();
        break;
    default:
        break;
    }
}

void LoginViewController::lookAroundAsGuest()
{
    backgroundPressed();
    SettingData &data = SettingData::sharedSettingData();
    // The guest type and the emptied dictionaries are set before rebuildTabs(), so tabs built
    // there already find the guest's state.
    data.userType = UserTypeGuest;
    data.loginDict.clear();
    data.currentClassDict.clear();
    // Shown after a logout or a failed role switch too, where the phone may go to someone
    // else: the shell stands as a guest's (the learning tab first, the login prompt on the
    // others) and its tabs drop what they held of the person before.
    if (data.isLogoIn)
        data.upDateLoginStatus(false);
    AppDelegate::rebuildTabs();
    dismissViewController(true);
}

void LoginViewController::registerClick()
{
    presentViewController(new NavigationController(new QXRegisterViewController()), true);
}

void LoginViewController::backgroundPressed()
{
    username->resignFirstResponder();
    password->resignFirstResponder();
}

// Checks in order and stops at the first problem: account, password, then network. Nothing is sent
// until all three pass.
void LoginViewController::loginAction()
{
    if (StringKit::isEmpty(username->text()))
        return AccountFormKit::showInputError(QStringLiteral("请输入您的账号"), username, this);
    if (StringKit::isEmpty(password->text()))
        return AccountFormKit::showInputError(QStringLiteral("请输入您的密码"), password, this);
    if (!Reachability::isReachable())
        return ProgressHUD::showError(QStringLiteral("请检查您的网络环境"));
    getprovinceRequestFromService();
}

void LoginViewController::showUserName()
{
    username->becomeFirstResponder();
}

void LoginViewController::showPassword()
{
    password->becomeFirstResponder();
}

// First request of the login. Its answer is either a province code, which is stored for
// postDataToService(), or the prompt text that opens the platform list. The HUD shown here stays
// up through the pause, until the list or the end of the login request dismisses it.
void LoginViewController::getprovinceRequestFromService()
{
    ProgressHUD::showWithStatus(QStringLiteral("正在登录中"), ProgressHUD::MaskType::Gradient);
    auto request = WQGetProvinceCodeRequest::initRequest();
    request->setOwner(this);
    request->loginName = username->text();
    request->userPwd = password->text();
    // The request can finish after the screen is destroyed; the QPointer is null by then and the
    // answer is dropped.
    const QPointer<LoginViewController> screen(this);
    request->setFinishBlock([screen](TolvaneRequest &r) {
        if (!screen)
            return;
        const QString code = static_cast<WQGetProvinceCodeRequest &>(r).provinceCode;
        if (code.contains(kUnplacedProvince))
            return Dispatch::after(kStepDelayMs, screen, [screen] { screen->showPlatformSelection(); });
        // Stored before the pause, because postDataToService() takes the code from here and not as
        // an argument.
        SettingData::sharedSettingData().provinceCodeTwo = code;
        Dispatch::after(kStepDelayMs, screen, [screen] { screen->postDataToService(); });
    });
    // A failed lookup ends the login attempt here. It leaves the stored credentials alone, since
    // nothing has judged them yet.
    request->setFailedBlock([](TolvaneRequest &r) {
        ProgressHUD::showError(StringKit::isEmpty(r.ResultMsg()) ? QStringLiteral("网络又调皮了，请检查您的网络设置...")
                                                                  : r.ResultMsg());
    });
    request->startRun();
}

// Lets the user choose the province when the lookup could not supply one. The HUD has to go first,
// because it was shown with a mask and the list needs touches.
void LoginViewController::showPlatformSelection()
{
    ProgressHUD::dismiss();
    // A panel closed earlier without a choice is replaced, not stacked.
    if (View *old = view()->viewWithTag(kPlatformPanelTag); old && old != view())
        old->deleteLater();

    const QRectF frame = CommonKit::screenAvailableFrame();
    auto *panel = new TitledModalPanel(frame, QStringLiteral("请选择平台版本"));
    panel->headerLabel()->setFont(Font::system(15));
    panel->setOuterMargin(kPanelMargin);
    panel->setInnerMargin(0);
    // didSelectRow() finds the panel by this tag in order to hide it, and the next call finds it
    // in order to replace it.
    panel->setTag(kPlatformPanelTag);

    // The height is what remains of the screen after both outer margins and the title bar: a frame
    // 548 high leaves 548 - 80 = 468, less kTitleBarHeight.
    auto *table = new TableView(QRectF(0, 0, 240, frame.height() - 2 * kPanelMargin - TitledModalPanel::kTitleBarHeight));
    // The data source methods answer only for a table with this tag, so it must be set before
    // reloadData(); without it the list would have no rows.
    table->setTag(kPlatformTableTag);
    table->setDelegate(this);
    table->setDataSource(this);
    panel->contentView()->addSubview(table);
    view()->addSubview(panel);
    panel->show();
    table->reloadData();
}

// Turns the chosen name into a code and joins the normal path at postDataToService(), just as a
// successful lookup does.
void LoginViewController::gotoPlatform(const QString &provinceName)
{
    SettingData::sharedSettingData().provinceCodeTwo = SettingData::sharedSettingData().provinceCodeWithName(provinceName);
    Dispatch::after(kStepDelayMs, this, [this] { postDataToService(); });
}

// Second request of the login. It reads the account and password from the fields again, so they
// must still hold what the province lookup was made with, and it needs provinceCodeTwo to be set
// already.
void LoginViewController::postDataToService()
{
    SettingData::sharedSettingData().isFromMainBWKVC = false;
    showNetworkActivity(false);
    auto request = QMVLoginRequest::initRequest();
    request->setOwner(this);
    request->setQxLoginName(username->text());
    request->setQxPassword(password->text());
    request->setProvinceCode(SettingData::sharedSettingData().provinceCodeTwo);
    const QPointer<LoginViewController> screen(this);
    request->setFinishBlock([screen](TolvaneRequest &) {
        // Dismissed whether or not the screen still exists; only the steps that use its fields
        // depend on it.
        ProgressHUD::dismiss();
        if (screen)
            screen->completeLogin();
    });
    request->setFailedBlock([screen](TolvaneRequest &r) {
        const int errorType = static_cast<QMVLoginRequest &>(r).errorType();
        // Closing the role choice is the user's own decision: nothing went wrong, and the
        // kept credentials still hold.
        if (errorType == LoginErrorTypeRoleCancelled)
            return ProgressHUD::dismiss();
        ProgressHUD::showError(StringKit::isEmpty(r.ResultMsg()) ? QStringLiteral("网络连接失败，请您重试") : r.ResultMsg());
        // Credentials are given up only when the server itself refused; a lost connection
        // says nothing about them.
        if (errorType != LoginErrorTypeNone && screen)
            screen->clearStoredCredentials();
    });
    request->startRun();
}

// Writes account and password to the keychain item together, so the two always belong to the same
// login. Empty strings serve to clear them.
void LoginViewController::keepLogin(const QString &account, const QString &password)
{
    KeychainItem item(kLoginKeychainItem);
    item.setAccount(account);
    item.setValueData(password.toUtf8());
}

// Takes the credentials from the fields, so it must run while they still hold the values that were
// accepted. Both login paths call it before announceLogin() dismisses the screen.
void LoginViewController::storeCredentials()
{
    KeychainItem(kLoginKeychainItem).setService(kLoginKeychainService);
    keepLogin(username->text(), password->text());
    BwkKit::saveUserPlatform(SettingData::sharedSettingData().provinceCode);
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setValue(kUsernameDefaultsKey, username->text());
    // The keychain keeps the password; the defaults file is no place for it.
    defaults.setValue(kPasswordDefaultsKey, QString());
}

void LoginViewController::announceLogin()
{
    AppDelegate::announceLogin();
    dismissViewController(true);
}

// Runs after the server has accepted the login. The credentials are stored and the login status is
// updated before the announcement, so whoever reacts to it finds both in place.
void LoginViewController::completeLogin()
{
    storeCredentials();
    UserDefaults::standard().synchronize();
    SettingData::sharedSettingData().upDateLoginStatus(true);
    announceLogin();
}

// Overwrites the keychain entry with empty values. The account name in the user defaults and the
// saved platform are not touched.
void LoginViewController::clearStoredCredentials()
{
    keepLogin(QString(), QString());
}

int LoginViewController::numberOfSections(TableView &table)
{
    return table.tag() == kPlatformTableTag ? 1 : 0;
}

int LoginViewController::numberOfRows(TableView &table, int)
{
    return table.tag() == kPlatformTableTag ? int(provinceList.size()) : 0;
}

// Reuses a cell when the table has one to spare and creates one otherwise, so the text must be set
// on each call or a reused cell would show its former province.
TableViewCell *LoginViewController::cellForRow(TableView &table, const IndexPath &path)
{
    if (table.tag() != kPlatformTableTag)
        return nullptr;
    TableViewCell *cell = table.dequeueReusableCell(kProvinceCellIdentifier);
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Default, kProvinceCellIdentifier);
    // value() gives an empty variant for a row outside the list, so such a row shows empty text
    // instead of failing.
    cell->textLabel()->setText(provinceList.value(path.row).toMap().value(QStringLiteral("provinceName")).toString());
    return cell;
}

void LoginViewController::didSelectRow(TableView &table, const IndexPath &path)
{
    if (table.tag() != kPlatformTableTag)
        return;
    table.deselectRow(path, true);
    // The panel is only hidden here; showPlatformSelection() deletes it if the list is needed
    // again.
    if (View *panel = view()->viewWithTag(kPlatformPanelTag))
        panel->setHidden(true);
    gotoPlatform(provinceList.value(path.row).toMap().value(QStringLiteral("provinceName")).toString());
}

// --- the version check and the SOAP login

void LoginViewController::updateApp()
{
    showNetworkActivity(true);
    HttpRequestPtr request = SoapCall::request(SoapCall::serviceUrl(QStringLiteral("SettingInterface.asmx")),
                                               QStringLiteral("versionUpdate"), {{QStringLiteral("osType"), QStringLiteral("002")}});
    // The answer arrives in the same requestFinished() as the login's, and this tag is what leads
    // it to versionUpdateRequstFinished().
    request->setUserInfo({{QStringLiteral("name"), kUpdateTag}});
    sendSoap(request);
}

// Logs in with a single SOAP call, using the province code already in SettingData. The answer is
// handled by loginRequstFinished(), which fills in the session data itself.
void LoginViewController::postDataToServiceOld()
{
    showNetworkActivity(true);
    HttpRequestPtr request = SoapCall::userLogin(username->text(), password->text(),
                                                 SettingData::sharedSettingData().provinceCodeTwo, QString());
    request->setUserInfo({{QStringLiteral("name"), kLoginTag}});
    sendSoap(request);
}

// Common sending step for both SOAP requests. The caller must have set the tag in the user info,
// and the callbacks do nothing once the screen has been destroyed.
void LoginViewController::sendSoap(const HttpRequestPtr &request)
{
    request->setOwner(this);
    const QPointer<LoginViewController> screen(this);
    request->setFinishedCallback([screen](HttpRequest &r) {
        if (screen)
            screen->requestFinished(r);
    });
    request->setFailedCallback([screen](HttpRequest &r) {
        if (screen)
            screen->requestFailed(r);
    });
    request->startAsynchronous();
}

// The tag decides both the SOAP method whose result is read and the handler that receives it. An
// answer with another tag is dropped.
void LoginViewController::requestFinished(HttpRequest &request)
{
    const QString tag = request.userInfo().value(QStringLiteral("name")).toString();
    if (tag == kUpdateTag)
        versionUpdateRequstFinished(SoapResultReply::read(request.responseData(), QStringLiteral("versionUpdate")));
    else if (tag == kLoginTag)
        loginRequstFinished(SoapResultReply::read(request.responseData(), QStringLiteral("userLoginV1")));
}

// Serves the version check and the SOAP login alike. No answer came from the server, so the stored
// credentials are kept.
void LoginViewController::requestFailed(HttpRequest &)
{
    showNetworkActivity(false);
    ProgressHUD::showError(QStringLiteral("网络请求失败，请您重试"));
}

// A failed version check ends silently, as the user did not wait for it. On success the reply is
// kept in updateDict, because the alert's button needs its address later.
void LoginViewController::versionUpdateRequstFinished(const SoapResultReply &reply)
{
    showNetworkActivity(false);
    if (!reply.success)
        return;
    updateDict = reply.msgObject;
    Dispatch::main(this, [this] { refreshInterface(); });
}

// Compares the version texts for equality, not by order: "2.1" against "2.1.0" already counts as a
// difference and brings up the alert.
void LoginViewController::refreshInterface()
{
    // Any difference counts, an older server version too.
    if (currentVersionString == updateDict.value(QStringLiteral("version")).toString())
        return;
    auto *alert = new AlertView(QStringLiteral("Brightwick已经发布了新版本"), QString(), this, QStringLiteral("以后再说"),
                                {QStringLiteral("立即升级")});
    alert->show();
}

void LoginViewController::alertViewClickedButtonAtIndex(AlertView &, int buttonIndex)
{
    // Index 1 is the upgrade button; any other index leaves the alert without further effect.
    if (buttonIndex == 1)
        UrlOpener::openURL(QUrl(updateDict.value(QStringLiteral("versionurl")).toString()));
}

void LoginViewController::loginRequstFinished(const SoapResultReply &reply)
{
    showNetworkActivity(false);
    // An empty object means there was no usable answer, which says nothing about the password.
    // This check therefore comes before the one that clears the credentials.
    if (reply.object.isEmpty())
        return ProgressHUD::showError(QStringLiteral("网络请求失败，请您重试"));
    // Here the server did answer and refused the login, so the stored credentials are cleared and
    // its own message is shown.
    if (!reply.success) {
        clearStoredCredentials();
        return ProgressHUD::showError(reply.msg);
    }
    ProgressHUD::dismiss();
    const QVariantMap msg = reply.msgObject;
    storeCredentials();
    UserDefaults::standard().setValue(QStringLiteral("roleType"), msg.value(QStringLiteral("allType")));
    UserDefaults::standard().synchronize();

    SettingData &data = SettingData::sharedSettingData();
    data.upDateLoginStatus(true);
    // The login dictionary has to be updated before the classes are read from it further down.
    data.upDateLoginDict(HXJModel::deepMutableCopyWithJson(msg).toMap());
    data.userId = HXJModel::toStringWithJsonValue(msg.value(QStringLiteral("userid")));
    // The id is split at its dollar signs: "1234$05" gives the creator id "1234" and the province
    // code "05". Without a dollar sign both receive the whole text.
    data.createrId = data.userId.section(QLatin1Char('$'), 0, 0);
    data.provinceCode = data.userId.section(QLatin1Char('$'), -1);
    // Role "20" becomes a parent and "10" a teacher, and the first class in the list becomes the
    // current one, or an empty map if there is none. Any other role leaves the user type and
    // current class as they were.
    if (data.roleId == QStringLiteral("20") || data.roleId == QStringLiteral("10")) {
        data.userType = data.roleId == QStringLiteral("20") ? UserTypeParent : UserTypeTeacher;
        const QVariantList classes = data.loginDict.value(QStringLiteral("classes")).toList();
        data.currentClassDict = classes.isEmpty() ? QVariantMap() : classes.first().toMap();
    }
    announceLogin();
}

// Uses the reset screen's check, so both screens accept the same numbers and the pattern is kept
// in one place.
bool LoginViewController::isValidateMobile(const QString &text)
{
    return FindPasswordViewController::isValidateMobile(text);
}

/*
 * Runs the reset as two independent actions over SOAP. One button checks the number, starts a
 * countdown and requests a verification code; the other looks up the account's province, keeps it
 * in proCodeStr and then posts the number together with the code. Both posts leave through send()
 * and come back to requestFinished(), which tells them apart by a tag in the request's user info.
 * buildLayout() has to fill the outlets before viewDidLoad() runs, because that method and the
 * actions use them without a null check.
 */
#include "app/FindPasswordViewController.h"

#include "core/AccountFormKit.h"
#include "core/Palette.h"
#include "app/PasswordServiceCall.h"
#include "app/VerificationCountDown.h"
#include "core/foundation/StringKit.h"
#include "core/requests/SoapCall.h"
#include "core/requests/UserAuthByLoginNameRequest.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"

#include <QPointer>
#include <QRegularExpression>

using namespace platform;

namespace {

const QString kFindPasswordLayout = QStringLiteral("FindPasswordViewController");
const QString kFindCodeTag = QStringLiteral("code");
const QString kResetTag = QStringLiteral("userSendInitPwd");

bool registerLayout()
{
    LayoutRegistry::shared().add(kFindPasswordLayout, &FindPasswordViewController::buildLayout);
    return true;
}

} // namespace

FindPasswordViewController::FindPasswordViewController(QObject *parent)
    : ViewController(kFindPasswordLayout, parent)
{
    // The initialiser of a local static runs once per process, so later instances do not register
    // the layout again. For the first instance the base class gets the name before this line
    // registers it, so the layout can be looked up only after this body has run.
    static const bool registered = registerLayout();
    Q_UNUSED(registered);
}

FindPasswordViewController::~FindPasswordViewController() = default;

// Builds the form on a 320 by 568 canvas. If the owner is this screen, it also receives the
// outlets and the button actions; for null or another class the cast gives null and the view is
// returned unwired.
View *FindPasswordViewController::buildLayout(QObject *owner)
{
    auto *screen = qobject_cast<FindPasswordViewController *>(owner);
    auto *root = new View(QRectF(0, 0, 320, 568));

    auto *hint = new Label(QRectF(15, 15, 290, 36), QStringLiteral("请输入注册时使用的手机号码，我们将把初始密码发送到您的手机。"));
    hint->setFont(Font::system(13));
    hint->setTextColor(QColor(110, 110, 110));
    hint->setNumberOfLines(2);
    root->addSubview(hint);

    auto *number = AccountFormKit::formField(QRectF(15, 60, 290, 44), QStringLiteral("请输入手机号码"), false);
    number->setKeyboardType(TextInput::KeyboardType::NumberPad);
    number->setCornerRadius(3);
    root->addSubview(number);

    auto *code = AccountFormKit::formField(QRectF(15, 116, 160, 44), QStringLiteral("请输入验证码"), false);
    code->setKeyboardType(TextInput::KeyboardType::NumberPad);
    code->setCornerRadius(3);
    root->addSubview(code);

    auto *codeButton = AccountFormKit::accentButton(QRectF(185, 116, 120, 44), VerificationCountDown::restingTitle());
    root->addSubview(codeButton);

    auto *send = AccountFormKit::accentButton(QRectF(15, 184, 290, 44), QStringLiteral("提交"));
    send->setTitleFont(Font::system(18));
    root->addSubview(send);

    if (screen) {
        screen->usernameText = number;
        screen->codeText = code;
        screen->codeButton = codeButton;
        screen->sendButton = send;
        // These handlers hold a plain pointer to the screen, so the buttons must not outlive it in
        // a state where they can still fire.
        codeButton->addTarget(Control::Event::TouchUpInside, [screen](Control *) { screen->takeCodeAction(); });
        send->addTarget(Control::Event::TouchUpInside, [screen](Control *) { screen->sendButtonAction(); });
    }
    return root;
}

void FindPasswordViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([this] { popController(); }));
    navigationItem()->setTitleView(AccountFormKit::titleLabel(QStringLiteral("找回密码"), 20));
    view()->setBackgroundColor(Palette::screenBackground());

    auto *tap = new TapGestureRecognizer([this](GestureRecognizer *) { handelSingleTap(); });
    view()->addGestureRecognizer(tap);

    codeButton->setTitle(VerificationCountDown::restingTitle());
    codeButton->setTitleColor(Qt::white);
    codeButton->setTitleFont(Font::system(18));
    // takeCodeAction() calls this object without a check, so it has to exist before the code
    // button can be tapped.
    m_countDown = new VerificationCountDown(codeButton, this);

    // Return only closes the keyboard; submitting is left to the button.
    const auto giveUp = [](TextField *field) {
        field->resignFirstResponder();
        return true;
    };
    usernameText->shouldReturn = giveUp;
    codeText->shouldReturn = giveUp;
}

void FindPasswordViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->navigationBar()->setBackgroundImage(Image::named(Palette::navigationBarImage()));
        // Its own navigation controller's bar looks as the app's main bar: no hairline under it.
        nav->navigationBar()->setShowsShadow(false);
    }
    usernameText->resignFirstResponder();
    // Only the number is refilled here. A code already typed stays in its field.
    usernameText->setText(userString);
}

void FindPasswordViewController::viewWillDisappear(bool animated)
{
    // Covers the province lookup, which sendButtonAction() starts with this screen as its owner.
    TolvaneRequest::cancelAllOwnedBy(this);
    ViewController::viewWillDisappear(animated);
}

bool FindPasswordViewController::isValidateMobile(const QString &text)
{
    // Three leading digits and eight more make eleven, and the anchors forbid anything around
    // them. 13912345678 passes, 14712345678 fails at its second digit, and 1391234567 is one digit
    // short.
    static const QRegularExpression pattern(QStringLiteral("^((13[0-9])|(15[0-9])|(18[0-9])|(17[0-9]))\\d{8}$"));
    return pattern.match(text).hasMatch();
}

void FindPasswordViewController::resignFields()
{
    usernameText->resignFirstResponder();
    codeText->resignFirstResponder();
}

void FindPasswordViewController::takeCodeAction()
{
    resignFields();
    const QString number = usernameText->text();
    if (StringKit::isEmpty(number))
        return AccountFormKit::showInputError(QStringLiteral("请输入您的手机号码"), usernameText, this);
    if (!isValidateMobile(number))
        return AccountFormKit::showInputError(
            QStringLiteral("目前仅支持Norvanet用户，请输入正确的电话号码，感谢您的使用！"), usernameText, this);
    // The countdown starts after both checks, so a rejected number does not set it off. When
    // start() returns false, no request goes out.
    if (!m_countDown->start())
        return;
    ProgressHUD::showWithStatus(QStringLiteral("正在获取验证码..."), ProgressHUD::MaskType::Gradient);
    Dispatch::after(100, this, [this] { postCodeDataToService(); });
}

// Reads the number from the field when the post is built, 100 ms after the tap. proCodeStr stays
// empty until a submit has found a province; any value other than kSecondHostProvince selects
// Server::Soap.
void FindPasswordViewController::postCodeDataToService()
{
    // The code comes from the host that keeps the account, as the last submit found it.
    const Server host = proCodeStr == SoapCall::kSecondHostProvince ? Server::Soap2 : Server::Soap;
    const QString url = Config::url(host, PasswordServiceCall::kServiceFile);
    send(PasswordServiceCall::make(url, QStringLiteral("getVerification"),
                                   {{QStringLiteral("mobilePhone"), usernameText->text()}}, kFindCodeTag, this),
         false);
}

// Submits in two stages: the lookup by login name supplies proCodeStr, and only its success leads
// on to postDataToService(). A failed lookup posts no reset and leaves the earlier proCodeStr in
// place.
void FindPasswordViewController::sendButtonAction()
{
    resignFields();
    if (StringKit::isEmpty(usernameText->text()))
        return AccountFormKit::showInputError(QStringLiteral("请输入您的手机号码"), usernameText, this);
    if (StringKit::isEmpty(codeText->text()))
        return AccountFormKit::showInputError(QStringLiteral("请输入您的验证码"), codeText, this);

    ProgressHUD::showWithStatus(QStringLiteral("正在提交..."), ProgressHUD::MaskType::Gradient);
    auto request = UserAuthByLoginNameRequest::initRequest();
    request->setOwner(this);
    request->loginName = usernameText->text();
    // QPointer becomes null when the screen is destroyed, so a late answer can be recognised and
    // dropped.
    const QPointer<FindPasswordViewController> screen(this);
    request->setFinishBlock([screen](TolvaneRequest &r) {
        // Dismissed before the check on the screen, so the HUD does not stay up when the screen
        // has gone.
        ProgressHUD::dismiss();
        if (!screen)
            return;
        screen->proCodeStr = static_cast<UserAuthByLoginNameRequest &>(r).provideCodeStr;
        Dispatch::after(100, screen, [screen] { screen->postDataToService(); });
    });
    // Captures nothing, so it works without the screen. The server's message is preferred, with a
    // fixed text for an empty one.
    request->setFailedBlock([](TolvaneRequest &r) {
        ProgressHUD::showError(StringKit::isEmpty(r.ResultMsg()) ? QStringLiteral("获取省份失败...") : r.ResultMsg());
    });
    request->startRun();
}

void FindPasswordViewController::postDataToService()
{
    // The reset is answered while the screen waits; the HUD says so and keeps touches off.
    ProgressHUD::showWithStatus(QStringLiteral("正在提交..."), ProgressHUD::MaskType::Gradient);
    const SoapFields fields = {{QStringLiteral("mobilePhoneNumber"), usernameText->text()},
                               {QStringLiteral("verification"), codeText->text()}};
    // The tag kResetTag has the same text as the SOAP method and brings the answer to
    // userSendInitPwdRequstFinished(). Unlike the code request, this one is sent synchronously.
    send(PasswordServiceCall::make(SoapCall::serviceUrl(PasswordServiceCall::kServiceFile),
                                   QStringLiteral("userSendInitPwd"), fields, kResetTag, this),
         true);
}

void FindPasswordViewController::send(const HttpRequestPtr &request, bool synchronous)
{
    PasswordServiceCall::send(request, this, [this](HttpRequest &r) { requestFinished(r); }, synchronous);
}

// Shared end point of both posts. An answer whose tag matches neither constant is ignored.
void FindPasswordViewController::requestFinished(HttpRequest &request)
{
    const QString tag = request.userInfo().value(QStringLiteral("name")).toString();
    if (tag == kFindCodeTag)
        codeRequstFinished(request);
    else if (tag == kResetTag)
        userSendInitPwdRequstFinished(request);
}

void FindPasswordViewController::codeRequstFinished(HttpRequest &request)
{
    PasswordServiceCall::showCodeReply(PasswordServiceCall::readReply(request, QStringLiteral("getVerification")));
}

// The screen closes only when showResultReply() returns true; otherwise it stays open with the
// typed values, ready for another submit.
void FindPasswordViewController::userSendInitPwdRequstFinished(HttpRequest &request)
{
    if (PasswordServiceCall::showResultReply(
            PasswordServiceCall::readReply(request, QStringLiteral("userSendInitPwd"))))
        popController();
}

// Dismisses the presented screen rather than popping it from a navigation stack. The back item and
// a successful reset both end here.
void FindPasswordViewController::popController()
{
    dismissViewController(true);
}

void FindPasswordViewController::handelSingleTap()
{
    usernameText->resignFirstResponder();
}

void FindPasswordViewController::showUsername()
{
    usernameText->becomeFirstResponder();
}

void FindPasswordViewController::showCodeText()
{
    codeText->becomeFirstResponder();
}

/*
 * Lets the logged-in user change the password with the old one, a repeated new one and a
 * verification code. buildLayout creates the form and fills the outlets, and viewDidLoad then adds
 * the behaviour, so the outlets must exist by that time. Both buttons enter through buttonClicked,
 * which leads to a check, a progress display and a delayed SOAP call. Both replies return to
 * requestFinished, which tells them apart by tag. An accepted change updates the saved login and
 * then leaves the screen after a pause.
 */
#include "app/ModifyPasswordViewController.h"

#include "core/AccountFormKit.h"
#include "app/LoginViewController.h"
#include "app/PasswordServiceCall.h"
#include "core/SettingData.h"
#include "app/VerificationCountDown.h"
#include "core/foundation/StringKit.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"

#include <QPointer>

using namespace platform;

const QString ModifyPasswordViewController::kLayoutName = QStringLiteral("ModifyPasswordViewController");

namespace {

// These tags travel in the request's user information under "name". requestFinished compares
// against them, which lets both calls share one callback.
const QString kModifyCodeTag = QStringLiteral("code");
const QString kRegisterTag = QStringLiteral("register");

// Registers one builder under two names; the variants differ only in the `tall` flag. The result
// exists so that the call can initialise a static variable.
bool registerModifyPasswordLayouts()
{
    LayoutRegistry &registry = LayoutRegistry::shared();
    registry.add(ModifyPasswordViewController::kLayoutName,
                 [](QObject *owner) { return ModifyPasswordViewController::buildLayout(owner, false); });
    registry.add(ModifyPasswordViewController::kLayoutName + QStringLiteral("-ip5"),
                 [](QObject *owner) { return ModifyPasswordViewController::buildLayout(owner, true); });
    return true;
}

Label *rowTitle(const QRectF &frame, const QString &text)
{
    auto *label = new Label(frame, text);
    label->setFont(Font::system(15));
    label->setTextColor(QColor(80, 80, 80));
    return label;
}

} // namespace

ModifyPasswordViewController::ModifyPasswordViewController(const QString &nibName, QObject *parent)
    : UniversalViewController(nibName, parent)
{
    // A function-local static is initialised once, so the layouts are registered when the first
    // screen is constructed and not again. The base constructor has already run here, so for that
    // first screen the layouts can be found only after this line.
    static const bool registered = registerModifyPasswordLayouts();
    Q_UNUSED(registered);
}

ModifyPasswordViewController::~ModifyPasswordViewController() = default;

View *ModifyPasswordViewController::buildLayout(QObject *owner, bool tall)
{
    // The cast gives null when the owner is null or of another class. The view tree is still built
    // then, but no outlets are set and the buttons get no action.
    auto *screen = qobject_cast<ModifyPasswordViewController *>(owner);
    const qreal height = tall ? 568 : 480;
    const qreal rowHeight = tall ? 48 : 42;
    auto *root = new View(QRectF(0, 0, 320, height));
    auto *scroller = new ScrollView(QRectF(0, 0, 320, height));
    scroller->setContentSize(QSizeF(320, height));
    root->addSubview(scroller);

    const QStringList titles = {QStringLiteral("账    号"), QStringLiteral("旧 密 码"), QStringLiteral("新 密 码"),
                                QStringLiteral("确认密码")};
    const QStringList placeholders = {QString(), QStringLiteral("请输入旧密码"), QStringLiteral("请输入新密码"),
                                      QStringLiteral("请再次输入新密码")};
    // Four rows and the three one-point lines between them: 4 * 48 + 3 = 195 points on the tall
    // screen, 4 * 42 + 3 = 171 on the other.
    auto *box = new View(QRectF(10, 15, 300, rowHeight * 4 + 3));
    box->setBackgroundColor(Qt::white);
    box->setCornerRadius(4);
    scroller->addSubview(box);
    QList<TextField *> fields;
    for (int i = 0; i < titles.size(); ++i) {
        // The extra point leaves room for the separator. With 48-point rows the rows start at 0,
        // 49, 98 and 147, and the lines lie at 48, 97 and 146.
        const qreal y = i * (rowHeight + 1);
        box->addSubview(rowTitle(QRectF(10, y, 70, rowHeight), titles[i]));
        auto *field = AccountFormKit::formField(QRectF(85, y, 205, rowHeight), placeholders[i], i > 0);
        // Matches the focus chain set in viewDidLoad: the first three rows lead on to the next
        // one, and the fourth closes the keyboard.
        field->setReturnKeyType(i < 3 ? TextInput::ReturnKey::Next : TextInput::ReturnKey::Done);
        box->addSubview(field);
        fields << field;
        if (i > 0) {
            auto *line = new View(QRectF(10, y - 1, 280, 1));
            line->setBackgroundColor(QColor(230, 230, 230));
            box->addSubview(line);
        }
    }

    // On the tall screen the box ends at 15 + 195 = 210, so the code row starts at 226 and the
    // submit button at 226 + 48 + 30 = 304. On the other the values are 186, 198 and 262.
    const qreal codeY = box->frame().bottom() + (tall ? 16 : 12);
    auto *code = AccountFormKit::formField(QRectF(10, codeY, 170, rowHeight), QStringLiteral("请输入验证码"), false);
    code->setCornerRadius(4);
    scroller->addSubview(code);
    auto *takeCode = AccountFormKit::accentButton(QRectF(190, codeY, 120, rowHeight), VerificationCountDown::restingTitle());
    takeCode->setTag(kTakeCodeButtonTag);
    scroller->addSubview(takeCode);

    auto *submit = AccountFormKit::accentButton(QRectF(10, codeY + rowHeight + (tall ? 30 : 22), 300, 44),
                                                QStringLiteral("确认修改"));
    submit->setTitleFont(Font::system(18));
    submit->setTag(kRegisterButtonTag);
    scroller->addSubview(submit);

    // The field indexes follow the order of `titles`, so a reordered row needs a change here too.
    // Note that confirmText holds the old password; the repeated new one is in secondPasswordText.
    if (screen) {
        screen->scroller = scroller;
        screen->userNameText = fields[0];
        screen->confirmText = fields[1];
        screen->passwordText = fields[2];
        screen->secondPasswordText = fields[3];
        screen->codeText = code;
        screen->takeCodeButton = takeCode;
        screen->registerButton = submit;
        // One handler serves both buttons, so the tags set above are what tells it which action to
        // run.
        for (Button *button : {takeCode, submit})
            button->addTarget(Control::Event::TouchUpInside,
                              [screen](Control *c) { screen->buttonClicked(static_cast<Button *>(c)); });
    }
    return root;
}

void ModifyPasswordViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(QStringLiteral("修改密码"));
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([this] { popController(); }));

    // The account comes from the saved login and is locked. The same text is later sent as the
    // phone number for the code and stored again by keepLogin.
    userNameText->setText(UserDefaults::standard().stringForKey(LoginViewController::kUsernameDefaultsKey));
    userNameText->setEnabled(false);
    userNameText->setTextColor(QColor(120, 120, 120));
    for (TextField *field : {confirmText, passwordText, secondPasswordText})
        field->setText(QString());

    scroller->addGestureRecognizer(new TapGestureRecognizer([this](GestureRecognizer *) { handelSingleTap(); }));
    takeCodeButton->setTitle(VerificationCountDown::restingTitle());
    takeCodeButton->setTitleColor(Qt::white);
    takeCodeButton->setTitleFont(Font::system(18));
    m_countDown = new VerificationCountDown(takeCodeButton, this);

    // The return key walks down the form; the last fields close the keyboard.
    const QList<QPair<TextField *, TextField *>> next = {
        {userNameText, confirmText}, {confirmText, passwordText}, {passwordText, secondPasswordText},
        {secondPasswordText, nullptr}, {codeText, nullptr}};
    for (const auto &link : next) {
        // The two pointers are copied out of the list because the handler outlives it. A null
        // `following` marks a field that ends the chain.
        TextField *field = link.first;
        TextField *following = link.second;
        field->shouldReturn = [following](TextField *f) {
            if (following)
                following->becomeFirstResponder();
            else
                f->resignFirstResponder();
            return true;
        };
        // Whichever field loses the focus, the form slides back to its top position.
        field->didEndEditing = [this](TextField *) { scroller->setContentOffset(QPointF(0, 0), true); };
    }
    // The code field sits low on the form, at y 226 or 198. Scrolling by 100 lifts it to 126 or 98
    // while it is being edited, away from the keyboard.
    codeText->didBeginEditing = [this](TextField *) { scroller->setContentOffset(QPointF(0, 100), true); };
}

void ModifyPasswordViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    for (TextField *field : {userNameText, confirmText, passwordText, secondPasswordText})
        field->resignFirstResponder();
}

void ModifyPasswordViewController::viewWillDisappear(bool animated)
{
    // The owner given to PasswordServiceCall::make is this screen, so this covers the code request
    // as well as the password change.
    HttpQueue::shared().cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

// Gives the last title recorded by the countdown, or an empty string before viewDidLoad has
// created it.
QString ModifyPasswordViewController::timestr() const
{
    return m_countDown ? m_countDown->lastTitle() : QString();
}

void ModifyPasswordViewController::resignAll()
{
    for (TextField *field : {userNameText, confirmText, passwordText, secondPasswordText, codeText})
        field->resignFirstResponder();
}

void ModifyPasswordViewController::buttonClicked(Button *sender)
{
    resignAll();
    if (sender->tag() == kTakeCodeButtonTag)
        takeCodeButtonAction();
    else if (sender->tag() == kRegisterButtonTag)
        registerButtonAction();
}

void ModifyPasswordViewController::takeCodeButtonAction()
{
    if (StringKit::isEmpty(userNameText->text()))
        return AccountFormKit::showInputError(QStringLiteral("账号不能为空"), userNameText, this);
    // When the countdown refuses to start, the tap ends here without a progress display or a
    // request.
    if (!m_countDown->start())
        return;
    ProgressHUD::showWithStatus(QStringLiteral("正在获取..."), ProgressHUD::MaskType::Gradient);
    // Sending from a later event gives the progress display a chance to appear first.
    Dispatch::after(100, this, [this] { postCodeDataToService(); });
}

void ModifyPasswordViewController::postCodeDataToService()
{
    // The operation name is used again in requestFinished to read the reply, so the two must stay
    // the same.
    const HttpRequestPtr request = PasswordServiceCall::make(
        SoapCall::serviceUrl(PasswordServiceCall::kServiceFile), QStringLiteral("getVerification"),
        {{QStringLiteral("mobilePhone"), userNameText->text()}}, kModifyCodeTag, this);
    PasswordServiceCall::send(request, this, [this](HttpRequest &r) { requestFinished(r); });
}

void ModifyPasswordViewController::registerButtonAction()
{
    struct Check {
        TextField *field;
        bool failed;
        QString message;
    };
    // The conditions are evaluated together, but the loop reports just the first failure, so the
    // order of the rows decides the message. With "abc" as new password and nothing repeated, the
    // user is asked to repeat it and does not see the mismatch text, which comes one row later.
    // The network check has no field because no input is at fault.
    const Check checks[] = {
        {userNameText, StringKit::isEmpty(userNameText->text()), QStringLiteral("账号不能为空")},
        {confirmText, StringKit::isEmpty(confirmText->text()), QStringLiteral("旧密码不能为空")},
        {passwordText, StringKit::isEmpty(passwordText->text()), QStringLiteral("新密码不能为空")},
        {secondPasswordText, StringKit::isEmpty(secondPasswordText->text()), QStringLiteral("请再次输入新密码")},
        {secondPasswordText, passwordText->text() != secondPasswordText->text(), QStringLiteral("两次输入密码不一致")},
        {codeText, StringKit::isEmpty(codeText->text()), QStringLiteral("验证码不能为空")},
        {nullptr, !Reachability::isReachable(), QStringLiteral("网络错误")},
    };
    for (const Check &check : checks) {
        if (check.failed)
            return AccountFormKit::showInputError(check.message, check.field, this);
    }
    ProgressHUD::showWithStatus(QStringLiteral("正在提交..."), ProgressHUD::MaskType::Gradient);
    Dispatch::after(100, this, [this] { postRegisterDataToService(); });
}

void ModifyPasswordViewController::postRegisterDataToService()
{
    // Taken at the moment of sending, because the field may be edited before the reply arrives and
    // the saved login must get the password that was sent.
    m_pendingPassword = passwordText->text();
    // The user is identified by the id in SettingData, not by the account shown on the form. The
    // old password is read from confirmText.
    const SoapFields fields = {{QStringLiteral("userId"), SettingData::sharedSettingData().userId},
                               {QStringLiteral("userPwd"), passwordText->text()},
                               {QStringLiteral("userOldPwd"), confirmText->text()},
                               {QStringLiteral("verification"), codeText->text()}};
    const HttpRequestPtr request = PasswordServiceCall::make(
        SoapCall::serviceUrl(PasswordServiceCall::kServiceFile), QStringLiteral("userEditPwd"), fields,
        kRegisterTag, this);
    PasswordServiceCall::send(request, this, [this](HttpRequest &r) { requestFinished(r); });
}

void ModifyPasswordViewController::requestFinished(HttpRequest &request)
{
    // Reads back the tag stored by PasswordServiceCall::make. A reply with any other tag is
    // ignored.
    const QString tag = request.userInfo().value(QStringLiteral("name")).toString();
    if (tag == kModifyCodeTag)
        PasswordServiceCall::showCodeReply(PasswordServiceCall::readReply(request, QStringLiteral("getVerification")));
    else if (tag == kRegisterTag)
        registerRequstFinished(request);
}

void ModifyPasswordViewController::registerRequstFinished(HttpRequest &request)
{
    // showResultReply has already told the user about a refusal or an unusable reply, so the form
    // simply stays open with its input.
    if (!PasswordServiceCall::showResultReply(PasswordServiceCall::readReply(request, QStringLiteral("userEditPwd"))))
        return;
    // The saved login must follow the change, or the next automatic login fails with the
    // password that no longer exists.
    LoginViewController::keepLogin(userNameText->text(), m_pendingPassword);
    m_pendingPassword.clear();
    Dispatch::main(this, [this] { refreshInterface(); });
}

// The pause before leaving gives the user time to read the success message.
void ModifyPasswordViewController::refreshInterface()
{
    Dispatch::after(1000, this, [this] { popController(); });
}

void ModifyPasswordViewController::popController()
{
    // Without a navigation controller there is nothing to return to, and the call does nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void ModifyPasswordViewController::handelSingleTap()
{
    for (TextField *field : {userNameText, confirmText, passwordText, secondPasswordText})
        field->resignFirstResponder();
}

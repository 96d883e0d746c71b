/*
 * Builds the sign-up form in code and carries its input through three requests: one for the SMS
 * code, one that rates the password and one that registers. Control goes from a button handler to
 * a request and on through its finish block, so a tap on register leads to the registration only
 * by way of the password check's answer. The code request leaves validataCode and validataPhone
 * behind, and the register handler compares the form with both. The field pointers are null until
 * viewDidLoad has run initSubView, so the handlers need a loaded view.
 */
#include "app/QXRegisterViewController.h"

#include "core/AccountFormKit.h"
#include "core/Palette.h"
#include "core/foundation/StringKit.h"
#include "core/requests/QXSendValidataCodeRequest.h"
#include "core/requests/QXValidatePwdRequest.h"
#include "core/requests/RegisterUserRequest.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "widgets/UICountDownButton.h"

#include <QPointer>

using namespace platform;

const QString QXRegisterViewController::kSelfRegisteredProvince = QStringLiteral("99000000");

namespace {

// How long the code button is switched off after a reply, whether the reply was a success or a
// failure.
constexpr qint64 kCodeWaitSeconds = 60;

// A separator of the field box: a 1-pt line in the page colour with round caps.
View *separatorLine(qreal y)
{
    // Half the 1-pt height as corner radius is what rounds the ends. The line is as wide as the
    // 260-pt field box it divides.
    auto *line = new View(QRectF(0, y, 260, 1));
    line->setBackgroundColor(Palette::screenBackground());
    line->setCornerRadius(0.5);
    return line;
}

} // namespace

QXRegisterViewController::QXRegisterViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

// Covers a screen that is destroyed without having disappeared first, so that no running request
// is left with an owner that is gone.
QXRegisterViewController::~QXRegisterViewController()
{
    TolvaneRequest::cancelAllOwnedBy(this);
}

void QXRegisterViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    view()->setBackgroundColor(Palette::screenBackground());
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([this] { popController(); }));
    navigationItem()->setTitleView(AccountFormKit::titleLabel(QStringLiteral("注册"), 24));
    initSubView();
}

void QXRegisterViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // Its own navigation controller's bar looks as the app's main bar: no hairline under it.
    if (NavigationController *nav = navigationController()) {
        nav->navigationBar()->setBackgroundImage(Image::named(Palette::navigationBarImage()));
        nav->navigationBar()->setShowsShadow(false);
    }
}

// Runs whenever the screen goes out of view, not just when it is closed for good. A password check
// cut off here does not go on to registerWithUser, because that call is made from the check's
// finish block.
void QXRegisterViewController::viewWillDisappear(bool animated)
{
    // The code and password-check replies speak to this form only; the registration itself
    // is not owned and goes on (registerWithUser).
    TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

void QXRegisterViewController::initSubView()
{
    qxRegisterScroll = new ScrollView(QRectF(30, 0, 260, 465));
    // The content is shorter than the frame, 400 against 465, so the form has no need to scroll at
    // rest. The offsets set in wireField are what move it.
    qxRegisterScroll->setContentSize(QSizeF(260, 400));
    qxRegisterScroll->setBackgroundColor(Qt::transparent);
    view()->addSubview(qxRegisterScroll);

    auto *hint = new Label(QRectF(15, 10, 220, 50), QStringLiteral("亲，还没注册？\n       赶快注册使用吧!"));
    hint->setFont(Font::system(15));
    hint->setNumberOfLines(0);
    qxRegisterScroll->addSubview(hint);

    auto *fieldBox = new View(QRectF(0, 65, 260, 110));
    fieldBox->setBackgroundColor(Qt::white);
    fieldBox->setCornerRadius(3);
    // The lines lie in the 2-pt gaps between the 35-pt fields: the first field ends at 35, the
    // line is at 36 and the next field starts at 37; then 72, 73 and 74. Moving a field means
    // moving its line too.
    fieldBox->addSubview(separatorLine(36));
    fieldBox->addSubview(separatorLine(73));
    qxRegisterScroll->addSubview(fieldBox);

    tfRegisterName = AccountFormKit::formField(QRectF(10, 0, 240, 35), QStringLiteral("用户名/手机号码"), false);
    tfRegisterPassWord = AccountFormKit::formField(QRectF(10, 37, 240, 35), QStringLiteral("密码"), true);
    tfRegisterSurePassWord = AccountFormKit::formField(QRectF(10, 74, 240, 35), QStringLiteral("确认密码"), true);
    fieldBox->addSubview(tfRegisterName);
    fieldBox->addSubview(tfRegisterPassWord);
    fieldBox->addSubview(tfRegisterSurePassWord);

    auto *codeBox = new View(QRectF(0, 185, 120, 35));
    codeBox->setBackgroundColor(Qt::white);
    codeBox->setCornerRadius(3);
    qxRegisterScroll->addSubview(codeBox);
    // The field is a sibling of its white box, not a child, so its frame is in the scroll view's
    // coordinates: x 10 and y 185 put it inside the box with a 10-pt margin on both sides.
    tfVerificationCode = AccountFormKit::formField(QRectF(10, 185, 100, 35), QStringLiteral("确认验证码"), false);
    qxRegisterScroll->addSubview(tfVerificationCode);

    btnGetVerificationCode = new UICountDownButton(QRectF(140, 185, 120, 35));
    btnGetVerificationCode->setBackgroundColor(Qt::white);
    btnGetVerificationCode->setTitle(QStringLiteral("获取验证码"));
    btnGetVerificationCode->setTitleColor(AccountFormKit::accentColor());
    btnGetVerificationCode->setTitleColor(Qt::white, Control::Highlighted);
    btnGetVerificationCode->setBorderWidth(1);
    btnGetVerificationCode->setBorderColor(AccountFormKit::accentColor());
    btnGetVerificationCode->setCornerRadius(5);
    btnGetVerificationCode->addTarget(Control::Event::TouchUpInside, [this](Control *) { btnGetVerificationCode_Click(); });
    qxRegisterScroll->addSubview(btnGetVerificationCode);

    registerBtn = AccountFormKit::accentButton(QRectF(0, 238, 260, 35), QStringLiteral("注册"));
    registerBtn->addTarget(Control::Event::TouchUpInside, [this](Control *) { registerBtn_Click(); });
    qxRegisterScroll->addSubview(registerBtn);

    // The offsets follow the order of the fields from top to bottom. The fields must exist by now,
    // since wireField writes its handlers straight into them.
    wireField(tfRegisterName, 0);
    wireField(tfRegisterPassWord, 20);
    wireField(tfRegisterSurePassWord, 40);
    wireField(tfVerificationCode, 60);
}

void QXRegisterViewController::wireField(TextField *field, qreal offset)
{
    // Each lower field lifts the form a little more so it stays above the keyboard.
    field->shouldBeginEditing = [this, offset](TextField *) {
        qxRegisterScroll->setContentOffset(QPointF(0, offset));
        return true;
    };
    // Return ends the editing and undoes the lift, whichever field it was. It neither moves on to
    // the next field nor submits the form.
    field->shouldReturn = [this](TextField *f) {
        qxRegisterScroll->setContentOffset(QPointF(0, 0));
        f->resignFirstResponder();
        return true;
    };
}

void QXRegisterViewController::popController()
{
    dismissViewController(true);
}

void QXRegisterViewController::btnGetVerificationCode_Click()
{
    // The trimmed number is both sent and remembered, so blanks around it cannot make the
    // comparison in registerBtn_Click fail. Nothing but emptiness is checked here.
    const QString phone = StringKit::trim(tfRegisterName->text());
    if (StringKit::isEmpty(phone)) {
        AccountFormKit::showInputError(QStringLiteral("请输入手机号!"), tfRegisterName, this);
        return;
    }
    ProgressHUD::showWithStatus(QStringLiteral("正在提交..."), ProgressHUD::MaskType::Gradient);
    auto request = QXSendValidataCodeRequest::initRequest();
    request->setOwner(this);
    request->phoneNumber = phone;
    // The reply can come after the screen is gone, so the blocks hold a guarded pointer that turns
    // null instead of a plain this. The HUD is dismissed before that pointer is tested, or it
    // would stay up over the next screen.
    const QPointer<QXRegisterViewController> screen(this);
    request->setFinishBlock([screen](TolvaneRequest &) {
        ProgressHUD::dismiss();
        if (!screen)
            return;
        screen->btnGetVerificationCode->setEnabled(false, kCodeWaitSeconds);
        ProgressHUD::showSuccess(QStringLiteral("亲，短信验证码已经发送了哦"));
    });
    request->setFailedBlock([screen](TolvaneRequest &r) {
        ProgressHUD::dismiss();
        if (!screen)
            return;
        // The gateway may have sent the message all the same; asking again at once would
        // only invalidate it.
        screen->btnGetVerificationCode->setEnabled(false, kCodeWaitSeconds);
        // The text that came with the reply is preferred; the fixed sentence is for a failure that
        // brought none.
        ProgressHUD::showError(StringKit::isEmpty(r.ResultMsg())
                                   ? QStringLiteral("亲，短信验证码发送失败，请确保您的手机号是否正确哦~")
                                   : r.ResultMsg());
    });
    request->startRun();
    // The code is read from the request object as soon as it has been started, not in the finish
    // block. A message that arrives despite a failure reply can therefore still be used. Code and
    // number are replaced together by each new request, so an earlier pair no longer counts.
    validataCode = request->validataCode;
    validataPhone = phone;
}

// The checks run from the top field to the bottom one and stop at the first that fails, so one tap
// shows at most one error, tied to the field it concerns.
void QXRegisterViewController::registerBtn_Click()
{
    const QString name = StringKit::trim(tfRegisterName->text());
    // The passwords are registered as typed, so the one given at login matches; only the
    // emptiness tests ignore surrounding blanks.
    const QString password = tfRegisterPassWord->text();
    const QString confirmation = tfRegisterSurePassWord->text();
    const QString code = StringKit::trim(tfVerificationCode->text());

    if (StringKit::isEmpty(name))
        return AccountFormKit::showInputError(QStringLiteral("请输入手机号!"), tfRegisterName, this);
    if (StringKit::isEmpty(StringKit::trim(password)))
        return AccountFormKit::showInputError(QStringLiteral("请输入密码!"), tfRegisterPassWord, this);
    if (StringKit::isEmpty(StringKit::trim(confirmation)))
        return AccountFormKit::showInputError(QStringLiteral("请确认密码!"), tfRegisterSurePassWord, this);
    // Both texts are compared as typed: "abc" and "abc " differ, although each passes the
    // emptiness test above.
    if (password != confirmation)
        return AccountFormKit::showInputError(QStringLiteral("密码不一致!"), tfRegisterSurePassWord, this);
    // The number is proven by the code this screen had sent to it.
    if (StringKit::isEmpty(code))
        return AccountFormKit::showInputError(QStringLiteral("请输入验证码"), tfVerificationCode, this);
    // Three cases share this message: no code was asked for yet, the typed code differs, or the
    // name was changed after the code was sent. In the last case even the right code is refused
    // until a new one is requested for the new number.
    if (validataCode.isEmpty() || code != validataCode || name != validataPhone)
        return AccountFormKit::showInputError(QStringLiteral("验证码错误"), tfVerificationCode, this);

    validatePasswordSecurityWithUser(name, password);
}

void QXRegisterViewController::validatePasswordSecurityWithUser(const QString &user, const QString &pwd)
{
    ProgressHUD::showWithStatus(QStringLiteral("正在验证..."), ProgressHUD::MaskType::Gradient);
    auto request = QXValidatePwdRequest::initRequest();
    request->setOwner(this);
    request->provinceCode = kSelfRegisteredProvince;
    request->qxLoginName = user;
    request->qxPassword = pwd;
    const QPointer<QXRegisterViewController> screen(this);
    // Name and password are captured by value, because the references end with this call while the
    // reply comes later. What gets registered is thus what was checked, even if the fields are
    // edited in between.
    request->setFinishBlock([screen, user, pwd](TolvaneRequest &r) {
        ProgressHUD::dismiss();
        if (!screen)
            return;
        // The cast relies on the block being set on a QXValidatePwdRequest just above. Level 3
        // alone is turned down as too simple; any other level goes on to the registration.
        if (static_cast<QXValidatePwdRequest &>(r).securityLevel == 3) {
            ProgressHUD::showError(QStringLiteral("您的密码过于简单，请重新设置"));
            return;
        }
        screen->registerWithUser(user, pwd);
    });
    // Needs no pointer to the screen, since it touches nothing but the HUD.
    request->setFailedBlock([](TolvaneRequest &r) {
        ProgressHUD::dismiss();
        ProgressHUD::showError(StringKit::isEmpty(r.ResultMsg()) ? QStringLiteral("网络错误") : r.ResultMsg());
    });
    request->startRun();
}

// Expects values that have passed the form and password checks, as it tests nothing itself.
// Success shows a message only: the form stays open with its text.
void QXRegisterViewController::registerWithUser(const QString &user, const QString &pwd)
{
    // No owner: once sent, the account may be made whatever becomes of the form, so leaving
    // must not silence the answer. It goes to the HUD over whatever screen is up then, and
    // the callbacks hold nothing of this screen.
    auto request = RegisterUserRequest::initRequest();
    request->inputLoginName = user;
    request->inputPassword = pwd;
    request->setFinishBlock([](TolvaneRequest &) { ProgressHUD::showSuccess(QStringLiteral("注册成功")); });
    request->setFailedBlock([](TolvaneRequest &r) {
        ProgressHUD::showError(StringKit::isEmpty(r.ResultMsg()) ? QStringLiteral("注册失败") : r.ResultMsg());
    });
    request->startRun();
}

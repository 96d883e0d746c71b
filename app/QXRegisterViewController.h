#pragma once

#include "core/UniversalViewController.h"

#include <QString>

class UICountDownButton;

namespace platform {
class Button;
class ScrollView;
class TextField;
} // namespace platform

// Creates an account: a user name (the mobile number), the password twice and the SMS code
// that this screen had sent. Presented modally in its own navigation controller by the login
// screen; it closes by dismissing itself.
class QXRegisterViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit QXRegisterViewController(QObject *parent = nullptr);
    ~QXRegisterViewController() override;

    void popController();
    // Asks the SMS gateway to send a new code to the typed number.
    void btnGetVerificationCode_Click();
    // Checks the form, the typed code, then the password's strength, then registers.
    void registerBtn_Click();
    void validatePasswordSecurityWithUser(const QString &user, const QString &pwd);
    void registerWithUser(const QString &user, const QString &pwd);

    platform::ScrollView *qxRegisterScroll = nullptr;
    platform::TextField *tfRegisterName = nullptr;
    platform::TextField *tfRegisterPassWord = nullptr;
    platform::TextField *tfRegisterSurePassWord = nullptr;
    platform::TextField *tfVerificationCode = nullptr;
    UICountDownButton *btnGetVerificationCode = nullptr;
    platform::Button *registerBtn = nullptr;
    // The code of the last SMS request; what the user must type.
    QString validataCode;
    // The number that code went to: only that number is proven by it.
    QString validataPhone;

    // The province code sent with the password check: that of a self-registered user.
    static const QString kSelfRegisteredProvince;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void initSubView();
    void wireField(platform::TextField *field, qreal offset);
};

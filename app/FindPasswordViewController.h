#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/ui/ViewController.h"

#include <QString>

class VerificationCountDown;

namespace platform {
class Button;
class TextField;
} // namespace platform

// Password reset: the user types the mobile number, asks the user service for a code, types
// it and submits; the service then sends an initial password. Its view is the layout named
// after the class; the login screen presents it in a navigation controller.
class FindPasswordViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit FindPasswordViewController(QObject *parent = nullptr);
    ~FindPasswordViewController() override;

    // The account the login screen hands over; shown in the number field on each appearance.
    void setUserString(const QString &user) { userString = user; }

    void sendButtonAction();
    void takeCodeAction();
    void popController();
    void handelSingleTap();
    void showUsername();
    void showCodeText();

    // Eleven digits beginning 13, 15, 17 or 18.
    static bool isValidateMobile(const QString &text);

    void postCodeDataToService();
    void postDataToService();

    // Outlets, set by the layout.
    platform::TextField *usernameText = nullptr;
    platform::TextField *codeText = nullptr;
    platform::Button *sendButton = nullptr;
    platform::Button *codeButton = nullptr;

    QString userString;
    // The province of the account, as the last submit found it.
    QString proCodeStr;
    VerificationCountDown *countDown() const { return m_countDown; }

    static platform::View *buildLayout(QObject *owner);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void requestFinished(platform::HttpRequest &request);
    void codeRequstFinished(platform::HttpRequest &request);
    void userSendInitPwdRequstFinished(platform::HttpRequest &request);
    void send(const platform::HttpRequestPtr &request, bool synchronous);
    void resignFields();

    VerificationCountDown *m_countDown = nullptr;
};

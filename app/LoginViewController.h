#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace platform {
class Button;
class TextField;
class View;
} // namespace platform

struct SoapResultReply;

// The screen on which a user logs in: it asks the user service for the account's province
// (or lets the user pick the platform), logs in, keeps the credentials for the next start,
// rebuilds the tab shell for the new role, announces the login and closes. It also opens
// registration and password reset, and its guest button closes it on a guest's tab shell. Presented modally
// without a navigation controller; its view is the layout named by `nibName()`.
class LoginViewController : public platform::ViewController,
                            public platform::AlertViewDelegate,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
    Q_OBJECT
public:
    // The layout for the main screen: "LoginViewController-ip5" on a 640 x 1136-pixel screen.
    static QString layoutNameForScreen();

    explicit LoginViewController(const QString &nibName = layoutNameForScreen(), QObject *parent = nullptr);
    ~LoginViewController() override;

    static constexpr int kLoginButtonTag = 101;
    static constexpr int kForgotPasswordButtonTag = 104;
    static constexpr int kGuestButtonTag = 105;
    static constexpr int kPlatformPanelTag = 999100;
    static constexpr int kPlatformTableTag = 999101;
    static const QString kProvinceCellIdentifier;
    // The keychain item of the last login: account = login name, value = password.
    static const QString kLoginKeychainItem;
    static const QString kLoginKeychainService;
    static const QString kUsernameDefaultsKey;
    static const QString kPasswordDefaultsKey;

    // Writes the login the next start logs in with (kLoginKeychainItem); empty texts forget it.
    static void keepLogin(const QString &account, const QString &password);

    // --- actions of the layout
    void buttonClicked(platform::Button *sender);
    void registerClick();
    void backgroundPressed();

    // --- the login road, in order
    void loginAction();
    void showUserName();
    void showPassword();
    void getprovinceRequestFromService();
    void showPlatformSelection();
    void gotoPlatform(const QString &provinceName);
    void postDataToService();

    // --- the version check and the older SOAP login (not part of the screen's own flow)
    void updateApp();
    void postDataToServiceOld();
    void versionUpdateRequstFinished(const SoapResultReply &reply);
    void loginRequstFinished(const SoapResultReply &reply);
    void refreshInterface();
    static bool isValidateMobile(const QString &text);

    // Builds the screen's layout for a screen `height` points tall and wires it to `owner`.
    static platform::View *buildLayout(QObject *owner, qreal height);

    // --- platform table
    int numberOfSections(platform::TableView &table) override;
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

    // --- version alert
    void alertViewClickedButtonAtIndex(platform::AlertView &alert, int buttonIndex) override;

    // Outlets, set by the layout.
    platform::TextField *username = nullptr;
    platform::TextField *password = nullptr;
    platform::Button *loginBtn = nullptr;
    platform::Button *fogotPasswordBtn = nullptr;
    platform::Button *registerButton = nullptr;

    QVariantMap updateDict;
    QString currentVersionString;
    QVariantList provinceList;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void requestFinished(platform::HttpRequest &request);
    void requestFailed(platform::HttpRequest &request);
    void sendSoap(const platform::HttpRequestPtr &request);
    // What a login accepted by either road leaves behind.
    void storeCredentials();
    // The tab shell rebuilt for the new role, the login announced, the screen dismissed.
    void announceLogin();
    void completeLogin();
    void clearStoredCredentials();
    // The guest button: nobody is logged in any more and the screen closes on a guest's shell.
    void lookAroundAsGuest();
};

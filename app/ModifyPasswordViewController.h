#pragma once

#include "core/UniversalViewController.h"
#include "platform/net/HttpRequest.h"

#include <QString>

class VerificationCountDown;

namespace platform {
class Button;
class ScrollView;
class TextField;
} // namespace platform

// Password change of the logged-in user: the old password, the new one twice and a code
// from the user service. Built from the layout "ModifyPasswordViewController" or its
// "-ip5" variant, which the creating screen chooses (LayoutRegistry::nameForScreen).
class ModifyPasswordViewController : public UniversalViewController {
    Q_OBJECT
public:
    static const QString kLayoutName;
    static constexpr int kRegisterButtonTag = 101;
    static constexpr int kTakeCodeButtonTag = 102;

    explicit ModifyPasswordViewController(const QString &nibName = kLayoutName, QObject *parent = nullptr);
    ~ModifyPasswordViewController() override;

    // The buttons' action: every field gives up the keyboard, then the tag decides.
    void buttonClicked(platform::Button *sender);
    void takeCodeButtonAction();
    void registerButtonAction();
    void popController();
    void handelSingleTap();

    void postCodeDataToService();
    void postRegisterDataToService();

    // Outlets, set by the layout.
    platform::TextField *userNameText = nullptr;
    platform::TextField *confirmText = nullptr;
    platform::TextField *passwordText = nullptr;
    platform::TextField *secondPasswordText = nullptr;
    platform::TextField *codeText = nullptr;
    platform::Button *takeCodeButton = nullptr;
    platform::Button *registerButton = nullptr;
    platform::ScrollView *scroller = nullptr;

    QString timestr() const;
    VerificationCountDown *countDown() const { return m_countDown; }

    static platform::View *buildLayout(QObject *owner, bool tall);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void requestFinished(platform::HttpRequest &request);
    void registerRequstFinished(platform::HttpRequest &request);
    void refreshInterface();
    void resignAll();

    VerificationCountDown *m_countDown = nullptr;
    // The new password of the change in flight, kept for the saved login once it succeeds.
    QString m_pendingPassword;
};

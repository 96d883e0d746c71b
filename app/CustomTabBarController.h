#pragma once

// The four-tab shell shown for the rest of the run after the launch screen. The first tab
// depends on the login state and role; a guest stays on the first tab behind a login
// prompt. It looks for a newer version in the app store and, after a login, shows the
// activities the launch screen has not shown.

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TabBarController.h"

#include <QPointer>

#include "app/MainBWKViewController.h"
#include "info/ClassroomViewController.h"
#include "info/DiscoveryViewController.h"
#include "notices/messages/MessageCentreViewController.h"
#include "pickup/PickChildrenViewController.h"
#include "pickup/SafePickUpViewController.h"

class NoticeWindow;

class CustomTabBarController : public platform::TabBarController, public platform::AlertViewDelegate {
    Q_OBJECT
public:
    static const QString kLoginPromptMessage;
    static constexpr int kUpdateAlertTag = 1;
    static constexpr int kLoginAlertTag = 2;

    explicit CustomTabBarController(QObject *parent = nullptr);
    ~CustomTabBarController() override;

    QString currentVersionString() const { return m_currentVersionString; }

    void changeViewControllers();
    bool tabBarControllerShouldSelectViewController(platform::ViewController *controller);
    void showHintAlertView();
    void checkAppVersion();
    void getApptActivityInfoList();
    void showNoticeWindow(platform::View *view);
    void dismissNoticeWindow();
    void addObservers();
    void removeObservers();
    void judgeUserType();

    // Whether the store's version is newer than the installed one (a.b.c compared as numbers).
    static bool isNewerVersion(const QString &store, const QString &installed);

    void alertViewClickedButtonAtIndex(platform::AlertView &alert, int buttonIndex) override;

    NoticeWindow *noticeWindow() const { return m_noticeWindow; }

protected:
    void viewDidLoad() override;

private:
    void makeTabRoots();
    void presentLogin();

    QString m_currentVersionString;
    NoticeWindow *m_noticeWindow = nullptr;
    QPointer<QObject> m_roots;
    QPointer<ClassroomViewController> m_classroom;
    QPointer<MessageCentreViewController> m_messages;
    QPointer<DiscoveryViewController> m_discovery;
    QPointer<MainBWKViewController> m_me;
    QPointer<SafePickUpViewController> m_teacherPickUp;
    QPointer<PickChildrenViewController> m_parentPickUp;
};

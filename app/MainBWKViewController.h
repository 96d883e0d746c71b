#pragma once

// The me tab: the user's picture, name and school over a menu whose rows depend on the kind
// of user. A teacher switches the current class, a parent the current child, and an account
// with both roles switches its role, which logs in again with the kept credentials.

#include "core/SettingData.h"
#include "core/UniversalViewController.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/PopoverList.h"
#include "platform/ui/PopoverListDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class HttpRequest;
}

class MainBWKViewController : public UniversalViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::PopoverListDelegate,
                              public platform::AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr int kExitAlertTag = 1;
    static constexpr int kRoleSwitchFailedAlertTag = 2;
    static constexpr qreal kHeaderRowHeight = 130;
    static constexpr qreal kMenuRowHeight = 50;

    enum class MenuAction { PersonalData, Password, Settings, AddressBook, Leave, ClassSwitch, ChildSwitch, RoleSwitch };
    struct MenuRow {
        MenuAction action;
        QString text;
        QString image;
    };
    // The menu of the user SettingData describes now: a self-registered user first, then by
    // role; a guest has none. The role switch is offered only to accounts with both roles.
    static std::vector<MenuRow> menuRowsForCurrentUser();

    explicit MainBWKViewController(QObject *parent = nullptr);

    platform::TableView *tableView() const { return m_tableView; }
    // Two sections: a placeholder for the header row, then the menu rows as {"text", "image"}.
    QVariantList listArray() const { return m_listArray; }
    QVariantList classArray() const { return m_classArray; }
    QVariantList childArray() const { return m_childArray; }
    platform::PopoverList *classPopoverView() const { return m_classPopoverView; }
    platform::PopoverList *childPopoverView() const { return m_childPopoverView; }
    platform::PopoverList *roleChangePopoverView() const { return m_roleChangePopoverView; }
    qint64 selectRow() const { return m_selectRow; }

    void judgeUserType();
    void addObservers();
    void removeObservers();
    // The re-login after a role switch, with the kept credentials; the login request reads
    // the wanted role from "changeType".
    void reloginForRoleSwitchPostToService(const QString &roleId);
    // The same re-login over the user service's SOAP login.
    void reloginForRoleSwitchPostToServiceOld(const QString &loginIp);
    void exitOut();
    // Fades the app's window out, then ends the app.
    void exit();
    // What ends the app after exit()'s fade (tests replace it); by default the main loop ends
    // with `status`.
    static void setExitHandler(std::function<void(int status)> handler);

    void openMenuRow(int row);

    // Table.
    int numberOfSections(platform::TableView &table) override;
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

    // Switch lists.
    int popoverListNumberOfRows(platform::PopoverList &list, int section) override;
    platform::TableViewCell *popoverListCellForRow(platform::PopoverList &list, const platform::IndexPath &path) override;
    void popoverListDidSelectRow(platform::PopoverList &list, const platform::IndexPath &path) override;
    void popoverListDoneButtonAction(platform::PopoverList &list) override;
    void popoverListCancelButtonAction(platform::PopoverList &list) override;

    void alertViewClickedButtonAtIndex(platform::AlertView &alert, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // What the role switch changes before its login, so that a failed login can put it back.
    struct RoleState {
        UserType userType = UserTypeGuest;
        QString loginip;
        QVariant changeType;
    };

    void registerSuccess();
    void personalInformationUpdated();
    platform::PopoverList *makeList(const QString &title);
    void openEntryList(bool classes);
    void openRoleList();
    void confirmEntryList(bool classes);
    void confirmRoleList();
    void roleSwitchSucceeded();
    void roleSwitchFailed(const QString &message, bool refusedByServer);
    void presentLogin();
    void soapReloginFinished(platform::HttpRequest &request);
    bool isEntryList(const platform::PopoverList &list) const;

    QPointer<platform::TableView> m_tableView;
    QVariantList m_listArray;
    QVariantList m_classArray;
    QVariantList m_childArray;
    QPointer<platform::PopoverList> m_classPopoverView;
    QPointer<platform::PopoverList> m_childPopoverView;
    QPointer<platform::PopoverList> m_roleChangePopoverView;
    qint64 m_selectRow = 0;
    // The entry marked when the open class or child list was opened.
    qint64 m_openedRow = -1;
    // The role picked in the open role list; applied only by its done button.
    bool m_pickedTeacher = false;
    std::optional<RoleState> m_beforeRoleSwitch;
};

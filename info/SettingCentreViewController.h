#pragma once

// "设置": two groups of rows by system role and edition. From here a parent or teacher
// chooses which class messages to receive (three switches kept by the settings service),
// recommends the app (operator edition), opens feedback and about, calls the hotline,
// opens the help page and logs out.
//
// The switches are saved only once a load has confirmed them: "信息接收" without
// confirmed settings loads them first and opens the pop-up only when that worked, so a
// save never overwrites values the user never saw. Edits left by a closed pop-up or a
// failed save stay and go with the next done.

#include "core/UniversalViewController.h"
#include "platform/ui/PopoverList.h"
#include "platform/ui/PopoverListDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class SettingServiceReply;

namespace platform {
class PopoverList;
class TableView;
}

class SettingCentreViewController : public UniversalViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::PopoverListDelegate {
    Q_OBJECT
public:
    static const QString kTitle;
    static const QString kService;
    static const QString kFailedText;
    static const QString kSavedText;
    static const QString kHelpPagePath;
    static constexpr qint64 kOperatorEdition = 9002001;
    static constexpr int kLogoutAlertTag = 2;
    // The switches' keys, in the pop-up's order.
    static const QStringList kSwitchKeys;

    explicit SettingCentreViewController(QObject *parent = nullptr);
    ~SettingCentreViewController() override;

    const QList<QStringList> &listArray() const { return m_listArray; }
    const QStringList &messageArray() const { return m_messageArray; }
    QVariantMap setDict() const { return m_setDict; }
    QVariantMap dataDict() const { return m_dataDict; }
    int requestType() const { return m_requestType; }
    // True once a load or a save has confirmed the switches.
    bool settingsConfirmed() const { return m_confirmed; }
    platform::TableView *tableView() const { return m_tableView; }
    platform::PopoverList *popover() const { return m_popover; }

    // The row titled `title` was tapped.
    void rowTapped(const QString &title);
    void showSwitches();
    void shareToFriends();
    void logout();
    void loginOutTheClient();

    // Table
    int numberOfSections(platform::TableView &table) override;
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForHeader(platform::TableView &table, int section) override;
    std::optional<qreal> heightForFooter(platform::TableView &table, int section) override;
    platform::View *viewForHeader(platform::TableView &table, int section) override;
    platform::View *viewForFooter(platform::TableView &table, int section) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

    // Pop-up of the switches
    int popoverListNumberOfRows(platform::PopoverList &list, int section) override;
    platform::TableViewCell *popoverListCellForRow(platform::PopoverList &list, const platform::IndexPath &path) override;
    void popoverListDidSelectRow(platform::PopoverList &list, const platform::IndexPath &path) override;
    void popoverListDoneButtonAction(platform::PopoverList &list) override;
    void popoverListCancelButtonAction(platform::PopoverList &list) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    enum class After { Nothing, OpenSwitches };
    void loadSettings(After after);
    void saveSettings();
    void settingsReplied(int requestType, const SettingServiceReply &reply, bool transportFailed, After after);
    void openPopover();

    QList<QStringList> m_listArray;
    QStringList m_messageArray;
    QVariantMap m_setDict;
    QVariantMap m_dataDict;
    int m_requestType = 1;
    bool m_confirmed = false;
    platform::TableView *m_tableView = nullptr;
    QPointer<platform::PopoverList> m_popover;
};

#pragma once

// The parent's pick-up day, a parent's first tab: the current child's header (photo, name,
// class, kindergarten), the child's four pick-up events of the chosen day, and the persons
// allowed to pick the child up with an "添加接送人" tile. The events and the persons come
// from two SOAP operations; every fetch remembers the child and day it asked for, and a
// reply for another child or day than the screen's is dropped.

#include "core/UniversalViewController.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/RefreshHeader.h"

#include <QDate>
#include <QPointer>
#include <QVariantList>

#include <optional>

class CustmoasButton;
class ParentPickUpReply;
class RecognizeChildReply;
namespace platform {
class Label;
class RefreshHeader;
class TableView;
class View;
} // namespace platform

class PickChildrenViewController : public UniversalViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
    Q_OBJECT
public:
    static const QString kFailureText;  // "网络请求失败"
    // The delay of the fetches after an appearance with an empty list or a child switch,
    // and after a login.
    static constexpr int kAppearDelayMs = 100;
    static constexpr int kLoginDelayMs = 600;

    explicit PickChildrenViewController(QObject *parent = nullptr);
    ~PickChildrenViewController() override;

    void setDateLabelText(const QDate &day);
    // Cancels the screen's requests and empties the child, the events, the persons and the
    // selection: what it held of the person logged in before.
    void forgetPerson();
    void getChilrenSafePickUpDataFromServer();
    void getRecoginitionPensonDataFromServer();
    // The fetches asked for after a delay (an appearance, a login, a switch) that have not gone
    // out yet: once none is left, whatever the screen was asked to fetch has been sent.
    int deferredFetches() const { return m_deferredFetches; }
    void dateSelected(const QDate &day);
    void registerSuccess();
    void addRecogizerPersonSuccess();
    void updateStudentHeaderSuccess();
    void classesSwitch();
    void babiesSwitch() { classesSwitch(); }
    void historyButtonAction();
    void openStudentHeader();
    void addPerson();
    // The delete dialog for a person's tile.
    void askToDelete(const QString &pkID);
    void showPopupView(const platform::IndexPath &path);
    void leaveIconTap(const platform::IndexPath &path);

    bool fromHistory = false;
    QString dateString;
    QVariantList listArray;
    QVariantList dataArray;
    std::optional<platform::IndexPath> selectIndex;
    QPointer<platform::Label> dateLabel;
    QPointer<platform::TableView> tableSection;
    QPointer<platform::RefreshHeader> header;

    // Tables
    int numberOfSections(platform::TableView &table) override;
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForFooter(platform::TableView &table, int section) override;
    platform::View *viewForFooter(platform::TableView &table, int section) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Out of the tab set: what it held of the person is forgotten.
    void wasDropped() override { forgetPerson(); }

private:
    // What a fetch asked for: the child, and the day for the events.
    struct Fetch {
        QString babyId;
        QString day;
    };
    Fetch currentFetch() const;
    void addObservers();
    void initNavigationItemTitle();
    void fetchBothAfter(int ms);
    void eventsFinished(const Fetch &fetch, const ParentPickUpReply &reply);
    void personsFinished(const Fetch &fetch, const RecognizeChildReply &reply);
    void fetchFailed(const Fetch &fetch, bool events);
    void endRefreshing();
    void deletePerson(const QString &pkID);

    // The child and day `listArray` holds events of; the child `dataArray` is of.
    Fetch m_eventsOf;
    QString m_personsOf;
    QPointer<platform::View> m_titleContainer;
    bool m_deleteAsked = false;
    int m_deferredFetches = 0;
};

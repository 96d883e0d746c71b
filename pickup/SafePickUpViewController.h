#pragma once

// The teacher's pick-up day: the current class's children for one day, in sections by the
// initial of their names, one row per child that expands into its four event tiles. A
// tile opens the event's photo; a child on leave opens the leave note; the calendar button
// opens the day chooser. The first tab of a teacher, and pushed by the message centre
// with `setFromMessageHome(true)` (its own back button and title).
//
// Every fetch remembers the day and class it asked for; a reply for a day or class the
// screen no longer shows is dropped, so a late reply never puts another day's children
// under the label.

#include "core/UniversalViewController.h"
#include "pickup/SafePickUpSections.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QDate>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class SafePickUpReply;
namespace platform {
class HttpRequest;
class ImageView;
class Label;
class RefreshHeader;
class TableView;
} // namespace platform

class SafePickUpViewController : public UniversalViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    static const QString kRegisteredUserText;  // "您是注册用户，暂无数据，请联系学校管理员！"
    static const QString kFailureText;         // "网络请求失败"

    explicit SafePickUpViewController(QObject *parent = nullptr);
    ~SafePickUpViewController() override;

    bool fromMessageHome() const { return m_fromMessageHome; }
    void setFromMessageHome(bool value) { m_fromMessageHome = value; }
    // A pick-up push's payload; kept, never read.
    QVariantMap pushDict() const { return m_pushDict; }
    void setPushDict(const QVariantMap &value) { m_pushDict = value; }

    // The label and the day string of `day`.
    void setDateLabelText(const QDate &day);
    // Cancels the screen's requests and empties the day, the rows and the selection: what
    // it held of the person logged in before.
    void forgetPerson();
    void getDataFromServer();
    void dateSelected(const QDate &day);
    void classesSwitch();
    void babiesSwitch() { classesSwitch(); }
    void historyButtonAction();
    // The leave icon of the row at `path`.
    void isCreditImageTap(const platform::IndexPath &path);
    // Tile `position` (0 to 3) of the row at `path`.
    void imageSingleTap(const platform::IndexPath &path, int position);
    // The event's big photo with `line` and its state in the modal panel.
    static void showPopupView(const QVariantMap &event, const QString &line);
    // The title view of the pick-up days: the date label (kept in `label`) and the calendar
    // button that runs `onCalendar`.
    static platform::View *makeDateTitleView(QPointer<platform::Label> *label, std::function<void()> onCalendar);
    // Puts `container` as the title of the tab shell's bar (or of the screen's own bar when
    // it is not in the tab shell or `ownBar`).
    static void placeTitleView(platform::ViewController *screen, platform::View *container, bool ownBar);
    // Presents the day chooser over `screen`.
    static void presentDayChooser(platform::ViewController *screen);
    void backAction();
    void reloadTableView();
    // The index bar: "a" to "z", and where a title jumps.
    QStringList sectionIndexTitles() const { return indexArray; }
    int sectionForSectionIndexTitle(const QString &title) const;
    void jumpToIndexTitle(const QString &title);

    bool fromHistory = false;
    QString dateString;
    int pageNumber = 0;
    QVariantList listArray;
    SafePickUpSections sections;
    QStringList indexArray;
    std::optional<platform::IndexPath> selectIndex;
    // Inside the title view, which the navigation item owns and may delete.
    QPointer<platform::Label> dateLabel;
    platform::TableView *tableSection = nullptr;
    platform::ImageView *placeholder = nullptr;
    platform::RefreshHeader *header = nullptr;

    // The child at `path`, empty when there is none.
    QVariantMap childAt(const platform::IndexPath &path) const;

    // Tables
    int numberOfSections(platform::TableView &table) override;
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    QString titleForHeader(platform::TableView &table, int section) override;
    QStringList sectionIndexTitles(platform::TableView &) override { return indexArray; }
    int sectionForSectionIndexTitle(platform::TableView &, const QString &title, int) override
    {
        return sectionForSectionIndexTitle(title);
    }
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Out of the tab set (or the navigation it was pushed on): what it held is forgotten.
    void wasDropped() override { forgetPerson(); }

private:
    // What a fetch asked for; its reply counts only while the screen still shows it.
    struct Fetch {
        QString day;
        QString classId;
    };
    static QString currentClassId();
    Fetch currentFetch() const;
    bool isCurrent(const Fetch &fetch) const;
    void fetchFinished(const Fetch &fetch, const SafePickUpReply &reply);
    void fetchFailed(const Fetch &fetch);
    // Rows of another day or class than `fetch`'s are cleared (never shown under its label).
    void clearRowsNotOf(const Fetch &fetch);
    void showPlaceholder(bool shown);
    void endRefreshing();
    void initNavigationItemTitle();
    void addObservers();

    bool m_fromMessageHome = false;
    QVariantMap m_pushDict;
    // The day and class the list and the sections were read for.
    Fetch m_listOf;
    Fetch m_sectionsOf;
    QPointer<platform::View> m_titleContainer;
};

#pragma once

// The day chooser "选择日期", presented in its own navigation controller over a pick-up
// screen: a month calendar with a header of the chosen day, month arrows and a list of
// years. "确定" dismisses it and, once it is gone, posts the chosen day; the back button
// and a push tap close it without a day.
//
//   auto *chooser = new CalendarViewController;
//   chooser->setCalendarType(0);   // "Notification_For_SafePickUp_DateSelected"
//   presentViewController(new platform::NavigationController(chooser), true);

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/QNUnitViewDataSource.h"
#include "widgets/QNUnitViewDelegate.h"

#include <QDateTime>
#include <QStringList>

class QNUnitView;
namespace platform {
class Button;
class Label;
class TableView;
} // namespace platform

class CalendarViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public QNUnitViewDelegate,
                               public QNUnitViewDataSource {
    Q_OBJECT
public:
    static const QString kSafePickUpDateSelected;  // "Notification_For_SafePickUp_DateSelected"
    static const QString kBabyPathDateSelected;    // "Notification_For_BabyPath_DateSelected"

    explicit CalendarViewController(QObject *parent = nullptr);
    ~CalendarViewController() override;

    int calendarType() const { return m_calendarType; }
    void setCalendarType(int type) { m_calendarType = type; }

    void confirmButtonAction();
    void popController();
    void arrowButtonAction();
    void preButtonAction();
    void nextButtonAction();
    // A tap on the year list's row.
    void chooseYearRow(int row);
    // "%ld年%ld月%ld日" of a date.
    static QString dateLabelText(const QDate &day);
    // `day` moved to `year`, a day that month lacks carried into the next month.
    static QDate sameDayInYear(const QDate &day, int year);

    QDateTime selectDate;
    QStringList dateArray;
    platform::TableView *dateTable = nullptr;
    QNUnitView *unitView = nullptr;
    platform::Label *dateLabel = nullptr;
    platform::Button *preButton = nullptr;
    platform::Button *arrowButton = nullptr;
    platform::Button *nextButton = nullptr;

    // Year list
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

    // Month view
    std::optional<double> heightOfUnitTileViewsInUnitView(QNUnitView *) override { return 56; }
    std::optional<double> widthOfUnitTileViewsInUnitView(QNUnitView *) override { return 46; }
    QNUnitTileView *unitTileViewInUnitView(QNUnitView *) override;
    platform::View *weekdaysBarViewInUnitView(QNUnitView *) override;
    void unitViewSelectedDate(QNUnitView *, const QDateTime &date) override;
    bool unitViewNumberOfEventsInCalendarDate(QNUnitView *, const QNCalendarDate &date,
                                              const CountCompletion &completion) override;
    bool unitViewEventsInCalendarDate(QNUnitView *, const QNCalendarDate &, const EventsCompletion &completion) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void refreshDateLabel();
    void makeUnitView(const QDateTime &selected);
    void stopWatchingPush();

    int m_calendarType = 0;
    // Closing while the chooser still slides in would leave the screen under it hidden once
    // the slide ends, so the bar buttons wait for the chooser to be up.
    bool m_appeared = false;
};

#pragma once

#include "widgets/QNUnitGridView.h"
#include "widgets/QNUnitGridViewDataSource.h"
#include "widgets/QNUnitGridViewDelegate.h"

#include "platform/ui/View.h"

#include <QDate>
#include <QDateTime>

#include <optional>

class QNUnitViewDataSource;
class QNUnitViewDelegate;

namespace platform {
class SwipeGestureRecognizer;
}

// The month or week calendar a screen shows: three grids side by side (previous, selected,
// following unit) in a clipping container. A horizontal swipe, the arrow actions or a tap on
// a day of a neighbouring unit slide to that unit over 0.5 s, resizing the view to the new
// unit's height; touches and moves that arrive during a slide are ignored.
class QNUnitView : public platform::View, public QNUnitGridViewDelegate, public QNUnitGridViewDataSource {
    Q_OBJECT
public:
    static constexpr double kSlideSeconds = 0.5;

    // Only a clipping view with no grids.
    explicit QNUnitView(const QRectF &frame, QWidget *parent = nullptr);
    QNUnitView(const QRectF &frame, int unitType, const QDateTime &selectedDate, int alignmentRule,
               QNUnitViewDelegate *delegate, QNUnitViewDataSource *dataSource, QWidget *parent = nullptr);

    int alignmentRule() const { return m_alignmentRule; }
    int unitType() const { return m_unitType; }
    QNUnitViewDelegate *delegate() const { return m_delegate; }
    QNUnitViewDataSource *dataSource() const { return m_dataSource; }
    platform::View *calendarView() const { return m_calendarView; }
    platform::SwipeGestureRecognizer *swipeLeftGR() const { return m_swipeLeftGR; }
    platform::SwipeGestureRecognizer *swipeRightGR() const { return m_swipeRightGR; }
    QNUnitGridView *previousUnitGridView() const { return m_previous; }
    QNUnitGridView *selectedUnitGridView() const { return m_selected; }
    QNUnitGridView *followingUnitGridView() const { return m_following; }
    QNUnitGridView *todayUnitGridView() const { return m_today; }
    bool isSliding() const { return m_sliding; }

    QDateTime selectedDate() const { return m_selectedDate; }
    // Stores a valid date other than the current one and tells the data source.
    void setSelectedDate(const QDateTime &date);

    // Selects another day, refilling and resizing as its unit needs.
    void selectDate(const QDateTime &date);
    // Slide to the following (left swipe) or previous (right swipe) unit.
    void selectorForSwipeLeftGR();
    void selectorForSwipeRightGR();
    void showPreviousUnitGridViewWithDate(const QNCalendarDate &date);
    void showFollowingUnitGridViewWithDate(const QNCalendarDate &date);

    void updateUnitViewWithDate(const QDateTime &date);
    void reloadEventsWithDate(const QDateTime &date);
    void reloadEvents();

    // Grid questions and reports, answered for all the view's grids.
    std::optional<double> heightOfUnitTileViewsInUnitGridView(QNUnitGridView *grid) override;
    std::optional<double> widthOfUnitTileViewsInUnitGridView(QNUnitGridView *grid) override;
    void unitGridViewSelectedOnPreviousUnitWithDate(QNUnitGridView *grid, const QNCalendarDate &date) override;
    void unitGridViewSelectedDate(QNUnitGridView *grid, const QNCalendarDate &date) override;
    void unitGridViewSelectedOnNextUnitWithDate(QNUnitGridView *grid, const QNCalendarDate &date) override;
    QNUnitTileView *unitTileViewInUnitGridView(QNUnitGridView *grid) override;
    platform::View *weekdaysBarViewInUnitGridView(QNUnitGridView *grid) override;
    bool unitGridViewNumberOfEventsInCalendarDate(QNUnitGridView *grid, const QNCalendarDate &date,
                                                  const CountCompletion &completion) override;
    bool unitGridViewEventsInCalendarDate(QNUnitGridView *grid, const QNCalendarDate &date,
                                          const EventsCompletion &completion) override;

private:
    enum class Direction { Previous, Following };

    QDateTime associateDay(const QDateTime &date, Direction direction) const;
    QNUnitGridView *makeGrid(const QRectF &frame);
    // Slides one unit; `target` is the day to select there (the associated day when empty).
    void slide(Direction direction, std::optional<QDate> target);
    QRectF alignedFrame(qreal newHeight) const;
    void giveNeighboursTheirDays();

    int m_alignmentRule = QNAlignmentRuleTop;
    int m_unitType = QNUnitTypeMonth;
    QNUnitViewDelegate *m_delegate = nullptr;
    QNUnitViewDataSource *m_dataSource = nullptr;
    platform::View *m_calendarView = nullptr;
    platform::SwipeGestureRecognizer *m_swipeLeftGR = nullptr;
    platform::SwipeGestureRecognizer *m_swipeRightGR = nullptr;
    QNUnitGridView *m_previous = nullptr;
    QNUnitGridView *m_selected = nullptr;
    QNUnitGridView *m_following = nullptr;
    QNUnitGridView *m_today = nullptr;
    QDateTime m_selectedDate;
    bool m_sliding = false;
};

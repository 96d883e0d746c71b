/*
 * Pages through months or weeks with three grids side by side: the previous unit, the selected one
 * and the following one. A swipe or a tap on a neighbouring unit's day slides one grid in, after
 * which the three pointers rotate and the grid left over is refilled for the next unit. The view
 * is delegate and data source to its grids, passing their questions on to its own and filling in
 * defaults. The selected date is the shared state: it is stored first, then the grids are brought
 * to it.
 */
#include "widgets/QNUnitView.h"

#include "widgets/NSDateCalendar.h"
#include "widgets/QNUnitTileView.h"
#include "widgets/QNUnitViewDataSource.h"
#include "widgets/QNUnitViewDelegate.h"
#include "widgets/QNWeekdaysBarView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Animation.h"
#include "platform/ui/SwipeGestureRecognizer.h"

#include <QPointer>

namespace {

constexpr double kDefaultTileWidth = 46;
constexpr double kDefaultMonthTileHeight = 46;
constexpr double kDefaultWeekTileHeight = 60;
constexpr double kUnitViewBarHeight = 20;

} // namespace

QNUnitView::QNUnitView(const QRectF &frame, QWidget *parent)
    : platform::View(frame, parent)
{
    setClipsToBounds(true);
}

// The delegate, the data source and the unit type come first: the data source hears of the first
// date, and makeGrid() lets each grid ask for sizes and a bar at once.
QNUnitView::QNUnitView(const QRectF &frame, int unitType, const QDateTime &selectedDate, int alignmentRule,
                       QNUnitViewDelegate *delegate, QNUnitViewDataSource *dataSource, QWidget *parent)
    : QNUnitView(frame, parent)
{
    m_delegate = delegate;
    m_dataSource = dataSource;
    m_unitType = unitType;
    setSelectedDate(selectedDate);
    m_alignmentRule = alignmentRule;

    const qreal w = bounds().width();
    const qreal h = bounds().height();
    // The neighbours wait one full width to the left and right, outside the clipped area.
    m_previous = makeGrid(QRectF(-w, 0, w, h));
    m_selected = makeGrid(QRectF(0, 0, w, h));
    m_selected->setSelectedDate(QNCalendarDate::dateFromNSDate(m_selectedDate));

    // Selecting the date has made the middle grid as tall as its unit needs, for example 250 for
    // five weeks of 46 and a bar of 20. The view takes over that height before the remaining parts
    // are sized.
    setFrame(QRectF(0, 0, w, m_selected->frame().height()));
    const qreal h2 = bounds().height();
    m_following = makeGrid(QRectF(w, 0, w, h2));

    m_calendarView = new platform::View(QRectF(0, 0, w, h2));
    m_calendarView->setClipsToBounds(true);
    m_calendarView->setContentMode(platform::ContentMode::Top);
    m_calendarView->addSubview(m_previous);
    m_calendarView->addSubview(m_following);
    m_calendarView->addSubview(m_selected);
    addSubview(m_calendarView);

    // Until this block runs, the neighbours have no date and so no tiles, and no swipe is
    // recognised. Only the middle grid is filled by the constructor itself.
    platform::Dispatch::main(this, [this, w, h2] {
        giveNeighboursTheirDays();
        m_swipeLeftGR = new platform::SwipeGestureRecognizer(
            platform::SwipeGestureRecognizer::Direction::Left, [this](platform::GestureRecognizer *gr) {
                if (gr->state() == platform::GestureRecognizer::Recognized)
                    selectorForSwipeLeftGR();
            });
        m_swipeRightGR = new platform::SwipeGestureRecognizer(
            platform::SwipeGestureRecognizer::Direction::Right, [this](platform::GestureRecognizer *gr) {
                if (gr->state() == platform::GestureRecognizer::Recognized)
                    selectorForSwipeRightGR();
            });
        m_calendarView->addGestureRecognizer(m_swipeLeftGR);
        m_calendarView->addGestureRecognizer(m_swipeRightGR);
        // Built for the unit that holds today and never shown.
        m_today = new QNUnitGridView(QRectF(-w, 0, w, h2), m_unitType, this);
        m_today->setDelegate(this);
        m_today->setDataSource(this);
        m_today->setVisible(false);
        m_today->setSelectedDate(QNCalendarDate::dateFromQDate(QDate::currentDate()));
    });
}

QNUnitGridView *QNUnitView::makeGrid(const QRectF &frame)
{
    auto *grid = new QNUnitGridView(frame, m_unitType);
    // The delegate first: the tile size must be known before the bar and the tiles are asked for.
    grid->setDelegate(this);
    grid->setDataSource(this);
    return grid;
}

// Stores and reports the date but moves no grid; callers do that themselves. The whole time is
// compared, so another hour of the same day counts as a change and is reported.
void QNUnitView::setSelectedDate(const QDateTime &date)
{
    if (!date.isValid() || date == m_selectedDate)
        return;
    m_selectedDate = date;
    if (m_dataSource)
        m_dataSource->unitViewSelectedDate(this, m_selectedDate);
}

// Steps one week in a week view and one month otherwise, so the neighbours lie exactly one unit
// away.
QDateTime QNUnitView::associateDay(const QDateTime &date, Direction direction) const
{
    if (m_unitType == QNUnitTypeWeek)
        return direction == Direction::Previous ? NSDateCalendar::associateDayOfThePreviousWeek(date)
                                                : NSDateCalendar::associateDayOfTheFollowingWeek(date);
    return direction == Direction::Previous ? NSDateCalendar::associateDayOfThePreviousMonth(date)
                                            : NSDateCalendar::associateDayOfTheFollowingMonth(date);
}

// Does nothing on a view made with the short constructor, which has no grids. A grid refills only
// if its unit changes, so after a tap within the month just the marks in the neighbours move.
void QNUnitView::giveNeighboursTheirDays()
{
    if (!m_previous || !m_following)
        return;
    m_previous->setSelectedDate(QNCalendarDate::dateFromNSDate(associateDay(m_selectedDate, Direction::Previous)));
    m_following->setSelectedDate(QNCalendarDate::dateFromNSDate(associateDay(m_selectedDate, Direction::Following)));
}

// Top alignment keeps y and lets the lower edge move. Bottom alignment keeps the lower edge: a
// frame at y 100 and 296 high that shrinks to 250 moves to y 146, and both end at 396.
QRectF QNUnitView::alignedFrame(qreal newHeight) const
{
    QRectF f = frame();
    if (m_alignmentRule == QNAlignmentRuleBottom)
        f.moveTop(f.y() + f.height() - newHeight);
    f.setHeight(newHeight);
    return f;
}

// A slide runs in three steps: place the grids without animation, animate the frames, then rotate
// the pointers and refill. A second slide is refused until the last step is done, since both would
// move the same grids. With a target the new day is that date; without one it is the matching day
// one unit away.
void QNUnitView::slide(Direction direction, std::optional<QDate> target)
{
    if (!m_selected || m_sliding)
        return;
    m_sliding = true;
    const bool forward = direction == Direction::Following;
    const qreal w = bounds().width();
    // The name outgoing means the grid on the far side, not the one leaving the screen. In a view
    // 322 wide, a forward slide brings the following grid from x 322 to 0, sends the selected one
    // from 0 to -322, and puts the previous one at 322, where it is needed next.
    QNUnitGridView *incoming = forward ? m_following : m_previous;
    QNUnitGridView *outgoing = forward ? m_previous : m_following;
    const QRectF in = incoming->frame();
    const QRectF out = outgoing->frame();

    platform::Animation::performWithoutAnimation([&] {
        // The grid that is not part of the slide waits on the far side.
        outgoing->setFrame(QRectF(forward ? w : -w, 0, out.width(), out.height()));
        m_selected->setFrame(QRectF(m_selected->frame().x(), 0, m_selected->frame().width(), m_selected->frame().height()));
        incoming->setFrame(QRectF(in.x(), 0, in.width(), in.height()));
    });

    // The view takes the height of the unit sliding in, so going from six weeks to five shrinks it
    // during the slide.
    const QRectF newFrame = alignedFrame(in.height());
    QPointer<QNUnitView> self(this);
    // The first block borrows local variables by reference and must run before this function
    // returns. The completion runs later, so it copies what it needs and first checks that the
    // view still exists.
    platform::Animation::animate(
        kSlideSeconds,
        [&] {
            setFrame(newFrame);
            if (m_delegate)
                m_delegate->unitViewUpdatingFrameTo(this, newFrame);
            m_calendarView->setFrame(QRectF(0, 0, in.width(), in.height()));
            const QRectF s = m_selected->frame();
            m_selected->setFrame(QRectF(forward ? -w : w, 0, s.width(), s.height()));
            incoming->setFrame(QRectF(0, 0, in.width(), in.height()));
        },
        [self, forward, target, w](bool) {
            if (!self)
                return;
            QNUnitView *view = self;
            // A tapped day arrives as a plain date and becomes local midnight. A swipe starts from
            // the date selected now, which has to be read before setSelectedDate() replaces it.
            const QDateTime next = target ? NSDateCalendar::localDateTime(*target, QTime(0, 0))
                                          : view->associateDay(view->m_selectedDate, forward ? Direction::Following
                                                                                             : Direction::Previous);
            view->setSelectedDate(next);
            if (view->m_delegate)
                view->m_delegate->unitViewUpdatedFrameTo(view, view->frame());
            // The old pointers are saved because the rotation overwrites them. Previous, selected,
            // following as A, B, C becomes B, C, A after a forward slide and C, A, B after a
            // backward one, so no grid is created or destroyed.
            QNUnitGridView *oldPrevious = view->m_previous;
            QNUnitGridView *oldSelected = view->m_selected;
            QNUnitGridView *oldFollowing = view->m_following;
            if (forward) {
                view->m_previous = oldSelected;
                view->m_selected = oldFollowing;
                view->m_following = oldPrevious;
            } else {
                view->m_previous = oldFollowing;
                view->m_selected = oldPrevious;
                view->m_following = oldSelected;
            }
            QNUnitGridView *waiting = forward ? view->m_following : view->m_previous;
            const QRectF f = waiting->frame();
            waiting->setFrame(QRectF(forward ? w : -w, f.y(), f.width(), f.height()));
            // Every grid follows the day now selected, not only the one that waited outside:
            // the grid slid in may hold another day of its unit (a tapped day, or 31 January
            // beside 28 February), and so may the grid slid out.
            view->m_selected->setSelectedDate(QNCalendarDate::dateFromNSDate(view->m_selectedDate));
            view->giveNeighboursTheirDays();
            // Released last: a slide that started earlier would work on grids that are not yet
            // rotated and filled.
            view->m_sliding = false;
        });
}

// Without a target day, the completion works out the new day from the current one.
void QNUnitView::selectorForSwipeLeftGR() { slide(Direction::Following, std::nullopt); }
void QNUnitView::selectorForSwipeRightGR() { slide(Direction::Previous, std::nullopt); }
void QNUnitView::showPreviousUnitGridViewWithDate(const QNCalendarDate &) { slide(Direction::Previous, std::nullopt); }
void QNUnitView::showFollowingUnitGridViewWithDate(const QNCalendarDate &) { slide(Direction::Following, std::nullopt); }

// Changes the day in place, with no sideways slide, even when it lies in another unit. The same
// day is ignored, whatever its time.
void QNUnitView::selectDate(const QDateTime &date)
{
    if (!m_selected || !date.isValid() || NSDateCalendar::sameDayWithDate(date, m_selectedDate))
        return;
    setSelectedDate(date);
    m_selected->setSelectedDate(QNCalendarDate::dateFromNSDate(date));
    // Read after the grid got its date, since a refill changes its height: a step from five weeks
    // to six takes the view from 250 to 296.
    const QRectF newFrame = alignedFrame(m_selected->frame().height());
    QPointer<QNUnitView> self(this);
    platform::Animation::animate(
        kSlideSeconds,
        [&] {
            m_calendarView->setFrame(m_selected->bounds());
            setFrame(newFrame);
            if (m_delegate)
                m_delegate->unitViewUpdatingFrameTo(this, newFrame);
        },
        [self](bool) {
            // The neighbours are refilled after the animation, and the delegate hears of the final
            // frame after that.
            platform::Dispatch::main(self, [self] {
                self->giveNeighboursTheirDays();
                if (self->m_delegate)
                    self->m_delegate->unitViewUpdatedFrameTo(self, self->frame());
            });
        });
}

// Just the middle grid is asked, and a day it does not show changes nothing.
void QNUnitView::updateUnitViewWithDate(const QDateTime &date)
{
    if (m_selected && date.isValid())
        m_selected->updateUnitGridViewWithDate(QNCalendarDate::dateFromNSDate(date));
}

void QNUnitView::reloadEventsWithDate(const QDateTime &date)
{
    if (m_selected && date.isValid())
        m_selected->reloadEventsWithDate(QNCalendarDate::dateFromNSDate(date));
}

void QNUnitView::reloadEvents()
{
    if (m_selected)
        m_selected->reloadEvents();
}

// Falls back to 60 for a week and 46 for a month, so a grid in this view always gets an answer and
// never keeps the size it worked out from its own width.
std::optional<double> QNUnitView::heightOfUnitTileViewsInUnitGridView(QNUnitGridView *grid)
{
    if (m_delegate) {
        if (const auto height = m_delegate->heightOfUnitTileViewsInUnitView(this))
            return height;
    }
    return grid->unitType() == QNUnitTypeWeek ? kDefaultWeekTileHeight : kDefaultMonthTileHeight;
}

std::optional<double> QNUnitView::widthOfUnitTileViewsInUnitGridView(QNUnitGridView *)
{
    if (m_delegate) {
        if (const auto width = m_delegate->widthOfUnitTileViewsInUnitView(this))
            return width;
    }
    // Seven default columns take 322 points, whatever the width of the view.
    return kDefaultTileWidth;
}

// Reports from grids other than the middle one are ignored. The tapped day goes along as the
// target, so the slide ends on it and not on the matching day of the next unit.
void QNUnitView::unitGridViewSelectedOnPreviousUnitWithDate(QNUnitGridView *grid, const QNCalendarDate &date)
{
    if (grid == m_selected)
        slide(Direction::Previous, date.toQDate());
}

// The grid has already marked the tapped tile by now. During a slide the tap is dropped, and the
// end of the slide sets the marks again from the selected date.
void QNUnitView::unitGridViewSelectedDate(QNUnitGridView *grid, const QNCalendarDate &date)
{
    if (grid != m_selected || m_sliding)
        return;
    setSelectedDate(date.nsDate());
    giveNeighboursTheirDays();
}

void QNUnitView::unitGridViewSelectedOnNextUnitWithDate(QNUnitGridView *grid, const QNCalendarDate &date)
{
    if (grid == m_selected)
        slide(Direction::Following, date.toQDate());
}

QNUnitTileView *QNUnitView::unitTileViewInUnitGridView(QNUnitGridView *)
{
    QNUnitTileView *tile = m_dataSource ? m_dataSource->unitTileViewInUnitView(this) : nullptr;
    return tile ? tile : new QNUnitTileView;
}

// Each grid takes its bar over, so the data source has to return a new view per call; one bar
// cannot sit in several grids.
platform::View *QNUnitView::weekdaysBarViewInUnitGridView(QNUnitGridView *)
{
    platform::View *bar = m_dataSource ? m_dataSource->weekdaysBarViewInUnitView(this) : nullptr;
    return bar ? bar : new QNWeekdaysBarView(QRectF(0, 0, bounds().width(), kUnitViewBarHeight));
}

// Answers in every case: without a data source, or when it returns false, the count is 0 at once.
// A data source that returns false must therefore not call the completion itself, or the tile
// would be answered twice.
bool QNUnitView::unitGridViewNumberOfEventsInCalendarDate(QNUnitGridView *, const QNCalendarDate &date,
                                                          const CountCompletion &completion)
{
    if (!m_dataSource || !m_dataSource->unitViewNumberOfEventsInCalendarDate(this, date, completion))
        completion(0);
    return true;
}

// Follows the same rule as the counts, with an empty list as the fallback.
bool QNUnitView::unitGridViewEventsInCalendarDate(QNUnitGridView *, const QNCalendarDate &date,
                                                  const EventsCompletion &completion)
{
    if (!m_dataSource || !m_dataSource->unitViewEventsInCalendarDate(this, date, completion))
        completion({});
    return true;
}

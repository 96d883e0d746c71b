/*
 * Shows a month or a week of day tiles and keeps one of them selected. The first selected date
 * builds the bar and the tiles; after that a change of unit only refills them. reloadTiles() sizes
 * the grid and asks the calendar logic for the days, fill() spreads the answer over the tiles, and
 * event counts follow tile by tile. The delegate and the data source have to be set before the
 * first date, because tile sizes, tiles and the bar are taken up when the tiles are built.
 */
#include "widgets/QNUnitGridView.h"

#include "platform/ui/DetachedView.h"

#include "widgets/NSDateCalendar.h"
#include "widgets/QNCalendarLogic.h"
#include "widgets/QNUnitGridViewDataSource.h"
#include "widgets/QNUnitGridViewDelegate.h"
#include "widgets/QNUnitTileView.h"
#include "widgets/QNWeekdaysBarView.h"

#include <QPointer>

namespace {

constexpr double kWeekTileHeight = 60;
constexpr double kUnitGridBarHeight = 20;

} // namespace

// Seven columns share the width: a frame 350 wide gives tiles of 50 by 50 for a month and 50 by 60
// for a week. These sizes hold until a delegate answers with others. No tile exists yet at this
// point.
QNUnitGridView::QNUnitGridView(const QRectF &frame, int unitType, QWidget *parent)
    : platform::View(frame, parent)
    , m_unitType(unitType)
    , m_calendarLogic(new QNCalendarLogic(this))
{
    setBackgroundColor(Qt::white);
    setClipsToBounds(true);
    setUserInteractionEnabled(true);
    m_tileWidth = frame.width() / 7;
    m_tileHeight = unitType == QNUnitTypeWeek ? kWeekTileHeight : m_tileWidth;
}

QNUnitGridView::~QNUnitGridView()
{
    // A bar handed over by the data source joins the grid only when the grid lays out.
    platform::deleteIfDetached(m_weekdaysBarView);
}

// Sizes are asked for once, here, and used when the tiles are placed. Null is ignored, so a
// delegate that has been set cannot be cleared this way.
void QNUnitGridView::setDelegate(QNUnitGridViewDelegate *delegate)
{
    if (!delegate || delegate == m_delegate)
        return;
    m_delegate = delegate;
    if (const auto height = delegate->heightOfUnitTileViewsInUnitGridView(this))
        m_tileHeight = *height;
    if (const auto width = delegate->widthOfUnitTileViewsInUnitGridView(this))
        m_tileWidth = *width;
}

void QNUnitGridView::setDataSource(QNUnitGridViewDataSource *dataSource)
{
    if (!dataSource || dataSource == m_dataSource)
        return;
    m_dataSource = dataSource;
    if (platform::View *bar = dataSource->weekdaysBarViewInUnitGridView(this)) {
        // The bar handed over earlier is replaced, so it is released here, unless the data source
        // returned the very same view.
        if (m_weekdaysBarView && m_weekdaysBarView != bar)
            m_weekdaysBarView->deleteLater();
        m_weekdaysBarView = bar;
    }
}

const QList<QNUnitTileView *> &QNUnitGridView::tiles() const
{
    return m_unitType == QNUnitTypeWeek ? m_weekTileViews : m_monthTileViews;
}

// Runs in a fixed order: unmark the old tile, store the new day, refill if the unit changed, then
// look up and mark the new tile. The first date has nothing to unmark and leaves the marking to
// fill().
void QNUnitGridView::setSelectedDate(const QNCalendarDate &date)
{
    if (!m_selectedDate) {
        m_selectedDate = date;
        reloadTiles();
        return;
    }
    if (m_selectedUnitTileView) {
        m_selectedUnitTileView->setSelected(false);
        m_selectedUnitTileView->updateShowing();
    }
    if (m_selectedDate->compare(date) != 0) {
        const QNCalendarDate old = *m_selectedDate;
        m_selectedDate = date;
        // Months are compared together with the year, so January of one year and January of the
        // next count as different units.
        const bool otherUnit = m_unitType == QNUnitTypeWeek
                                   ? !NSDateCalendar::sameWeekWithDate(old.nsDate(), date.nsDate())
                                   : old.year() != date.year() || old.month() != date.month();
        if (otherUnit && (m_unitType == QNUnitTypeWeek || m_unitType == QNUnitTypeMonth))
            reloadTiles();
    }
    // The lookup works on the dates the tiles hold now. If the calendar logic answers later,
    // fill() resets this pointer and marks the right tile itself.
    m_selectedUnitTileView = unitTileViewByCalendarDate(*m_selectedDate);
    if (m_selectedUnitTileView) {
        m_selectedUnitTileView->setSelected(true);
        m_selectedUnitTileView->updateShowing();
    }
}

// Runs once per grid; refills reuse the same tiles.
void QNUnitGridView::buildTiles()
{
    if (m_tilesBuilt)
        return;
    m_tilesBuilt = true;
    if (!m_weekdaysBarView)
        m_weekdaysBarView = new QNWeekdaysBarView(QRectF(0, 0, bounds().width(), kUnitGridBarHeight));
    m_weekdaysBarView->setFrame(QRectF(QPointF(0, 0), m_weekdaysBarView->size()));
    addSubview(m_weekdaysBarView);

    // A month can touch six weeks: 31 days starting in the last column take 1 + 28 + 2 days, which
    // is six rows. All six are built, whatever the first month needs.
    const int rows = m_unitType == QNUnitTypeMonth ? 6 : 1;
    QList<QNUnitTileView *> &list = m_unitType == QNUnitTypeWeek ? m_weekTileViews : m_monthTileViews;
    const qreal top = m_weekdaysBarView->size().height();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 7; ++column) {
            QNUnitTileView *tile = m_dataSource ? m_dataSource->unitTileViewInUnitGridView(this) : nullptr;
            if (!tile)
                tile = new QNUnitTileView;
            // With a bar 20 high and tiles of 46 by 46, row 1, column 2 starts at x 92, y 66.
            tile->setFrame(QRectF(column * m_tileWidth, top + row * m_tileHeight, m_tileWidth, m_tileHeight));
            tile->setDelegate(this);
            list.append(tile);
            addSubview(tile);
        }
    }
}

// The height is set before the days arrive, so a caller can read the new frame as soon as
// setSelectedDate() returns. A month of five weeks with tiles 46 high and a bar of 20 gets 250; a
// sixth row then lies outside the frame and is clipped.
void QNUnitGridView::reloadTiles()
{
    if (!m_selectedDate || (m_unitType != QNUnitTypeMonth && m_unitType != QNUnitTypeWeek))
        return;
    buildTiles();
    m_tileViewsInSelectedUnit.clear();
    // The number is taken before the request and compared in the answer, which may come after a
    // newer request or after the grid is gone.
    const quint64 generation = ++m_generation;
    QPointer<QNUnitGridView> self(this);
    auto apply = [self, generation](const QList<QNCalendarDate> &previous, const QList<QNCalendarDate> &selected,
                                    const QList<QNCalendarDate> &following) {
        // A later request has been made since: its fill will come, this one is out of date.
        if (self && generation == self->m_generation)
            self->fill(previous, selected, following);
    };
    const qreal barHeight = m_weekdaysBarView->size().height();
    const QDateTime day = m_selectedDate->nsDate();
    const int rows = m_unitType == QNUnitTypeWeek ? 1 : NSDateCalendar::numberOfWeeksInMonth(day);
    QRectF f = frame();
    f.setHeight(rows * m_tileHeight + barHeight);
    setFrame(f);
    if (m_unitType == QNUnitTypeWeek)
        m_calendarLogic->moveToWeekForDate(day, apply);
    else
        m_calendarLogic->moveToMonthForDate(day, apply);
}

// One cursor runs through the tiles in reading order: the days before the unit, its own days, then
// the days after it. With 3, 30 and 2 days it stops at 35, and the tiles beyond keep what they
// held. Days that exceed the tiles are dropped.
void QNUnitGridView::fill(const QList<QNCalendarDate> &previous, const QList<QNCalendarDate> &selected,
                          const QList<QNCalendarDate> &following)
{
    const QList<QNUnitTileView *> &list = tiles();
    int cursor = 0;
    m_tileViewsInSelectedUnit.clear();
    m_selectedUnitTileView = nullptr;
    auto place = [&](const QNCalendarDate &day, bool isPrevious, bool isNext) -> QNUnitTileView * {
        if (cursor >= list.size())
            return nullptr;
        QNUnitTileView *tile = list.at(cursor++);
        tile->setPreviousUnit(isPrevious);
        tile->setNextUnit(isNext);
        // A day of a neighbouring unit is not marked here even if its date equals the selected
        // one, so the mark stays inside the unit.
        const bool isSelected = !isPrevious && !isNext && m_selectedDate && m_selectedDate->compare(day) == 0;
        tile->setSelected(isSelected);
        if (isSelected)
            m_selectedUnitTileView = tile;
        // The count of the tile's former day is cleared before the new day is drawn; the real
        // count comes from reloadEvents() below. The date must be set before updateShowing(),
        // which works out today from it.
        tile->setEventsCount(0);
        tile->setDate(day);
        tile->updateShowing();
        return tile;
    };
    for (const QNCalendarDate &day : previous)
        place(day, true, false);
    for (const QNCalendarDate &day : selected) {
        if (QNUnitTileView *tile = place(day, false, false))
            m_tileViewsInSelectedUnit.append(tile);
    }
    for (const QNCalendarDate &day : following)
        place(day, false, true);
    (m_unitType == QNUnitTypeWeek ? m_weekTilesCount : m_monthTilesCount) = cursor;
    if (!selected.isEmpty())
        reloadEvents();
}

void QNUnitGridView::askEventsCount(QNUnitTileView *tile)
{
    if (!m_dataSource || !tile || !tile->date())
        return;
    // The count may arrive after the tile has been destroyed, so the callback holds a guarded
    // pointer, not the tile itself.
    QPointer<QNUnitTileView> guard(tile);
    m_dataSource->unitGridViewNumberOfEventsInCalendarDate(this, *tile->date(), [guard](qint64 count) {
        if (!guard)
            return;
        guard->setEventsCount(count);
        guard->updateShowing();
    });
}

void QNUnitGridView::reloadEvents()
{
    for (QNUnitTileView *tile : std::as_const(m_tileViewsInSelectedUnit))
        askEventsCount(tile);
}

// A day the grid does not show gives a null tile, which askEventsCount() ignores.
void QNUnitGridView::reloadEventsWithDate(const QNCalendarDate &date)
{
    askEventsCount(unitTileViewByCalendarDate(date));
}

void QNUnitGridView::updateUnitGridViewWithDate(const QNCalendarDate &date)
{
    if (QNUnitTileView *tile = unitTileViewByCalendarDate(date))
        tile->updateShowing();
}

QNUnitTileView *QNUnitGridView::unitTileViewByCalendarDate(const QNCalendarDate &date) const
{
    for (QNUnitTileView *tile : tiles()) {
        if (tile->date() && tile->date()->compare(date) == 0)
            return tile;
    }
    return nullptr;
}

// The grid's own selection stays as it is: moving to the other unit is left to the delegate.
void QNUnitGridView::tappedInPreviousUnitOnUnitTileView(QNUnitTileView *tile)
{
    if (m_delegate && tile->date())
        m_delegate->unitGridViewSelectedOnPreviousUnitWithDate(this, *tile->date());
}

void QNUnitGridView::tappedInSelectedUnitOnUnitTileView(QNUnitTileView *tile)
{
    if (!tile->date())
        return;
    // Copied, because selecting may refill the tiles and overwrite the date inside this one. The
    // selection moves before the delegate hears of it, so the delegate finds the grid already up
    // to date.
    const QNCalendarDate date = *tile->date();
    setSelectedDate(date);
    if (m_delegate)
        m_delegate->unitGridViewSelectedDate(this, date);
}

void QNUnitGridView::tappedInNextUnitOnUnitTileView(QNUnitTileView *tile)
{
    if (m_delegate && tile->date())
        m_delegate->unitGridViewSelectedOnNextUnitWithDate(this, *tile->date());
}

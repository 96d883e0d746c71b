/*
 * Draws one day and turns touches on it into reports to its delegate. The owner sets the unit and
 * selection flags, the count and the date, then calls updateShowing(), which adds whether the day
 * is today and passes it all to the virtual drawing method. The setters alone do not redraw the
 * state. A touch never sets the selected flag here; the tile asks its delegate and waits for the
 * flag to come back.
 */
#include "widgets/QNUnitTileView.h"

#include "widgets/LunarCalendar.h"
#include "widgets/QNUnitTileViewDelegate.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QDate>

// The background is added first so that the labels lie over it. On a tile 46 wide the count label
// starts at x 26 and fills the last 20 points. The count and lunar labels start hidden; a subclass
// that wants them shows them.
QNUnitTileView::QNUnitTileView(const QRectF &frame, QWidget *parent)
    : platform::View(frame, parent)
{
    const QRectF b = bounds();

    m_backgroundView = new platform::View(b);
    m_backgroundView->setBackgroundColor(platform::Color::clear());
    addSubview(m_backgroundView);

    m_eventCountLabel = new platform::Label(QRectF(b.width() - 20, 0, 20, 10));
    m_eventCountLabel->setTextColor(platform::Color::lightGray());
    m_eventCountLabel->setFont(platform::Font::system(9));
    addSubview(m_eventCountLabel);
    m_eventCountLabel->setVisible(false);

    m_dayLabel = new platform::Label(b);
    m_dayLabel->setBackgroundColor(platform::Color::clear());
    m_dayLabel->setTextColor(Qt::black);
    m_dayLabel->setTextAlignment(Qt::AlignHCenter);
    m_dayLabel->setFont(platform::Font::boldSystem(15));
    addSubview(m_dayLabel);

    m_lunarLabel = new platform::Label(b);
    m_lunarLabel->setBackgroundColor(platform::Color::clear());
    m_lunarLabel->setTextColor(platform::Color::lightGray());
    m_lunarLabel->setTextAlignment(Qt::AlignHCenter);
    addSubview(m_lunarLabel);
    m_lunarLabel->setVisible(false);

    m_tapGR = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *gr) { selectorForTapGR(gr); });
    addGestureRecognizer(m_tapGR);
    // Kept for subclasses that want double taps; not attached, so it never fires by itself.
    m_doubleTapGR = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *gr) { selectorForDoubleTapGR(gr); });
    m_doubleTapGR->setNumberOfTapsRequired(2);
    m_doubleTapGR->setParent(this);
    m_longPressGR = new platform::LongPressGestureRecognizer(
        [this](platform::GestureRecognizer *gr) { selectorForLongPressGR(gr); });
    addGestureRecognizer(m_longPressGR);
}

void QNUnitTileView::setDate(const QNCalendarDate &date)
{
    if (m_date && m_date->compare(date) == 0)
        return;
    m_date = date;
    if (m_dayLabel)
        m_dayLabel->setText(QString::number(date.day()));
    if (m_lunarLabel) {
        const LunarCalendar lunar = LunarCalendar::chineseCalendarDate(date.toQDate());
        // A day with a solar term shows the term in place of the lunar day.
        m_lunarLabel->setText(lunar.SolarTermTitle().isEmpty() ? lunar.DayLunar() : lunar.SolarTermTitle());
    }
}

void QNUnitTileView::updateShowing()
{
    // A tile without a date is never today.
    const bool today = m_date && m_date->compare(QNCalendarDate::dateFromQDate(QDate::currentDate())) == 0;
    updateUnitTileViewShowing(isOtherUnit(), m_selected, today, m_eventsCount);
}

// The plain tile draws no states: it keeps its black day number whatever the flags say.
void QNUnitTileView::updateUnitTileViewShowing(bool, bool, bool, qint64)
{
}

// A day already selected is not reported again.
void QNUnitTileView::selectThroughDelegate()
{
    if (!m_selected && m_delegate)
        m_delegate->tappedInSelectedUnitOnUnitTileView(this);
}

// A null recognizer passes the check, so the method can be called directly. Days of a neighbouring
// unit are only reported, and the subclass hook does not run for them. For the unit's own days the
// hook runs after the selection, even when the day was selected before.
void QNUnitTileView::selectorForTapGR(platform::GestureRecognizer *recognizer)
{
    if (recognizer && recognizer->state() != platform::GestureRecognizer::Recognized)
        return;
    if (m_previousUnit) {
        if (m_delegate)
            m_delegate->tappedInPreviousUnitOnUnitTileView(this);
        return;
    }
    if (m_nextUnit) {
        if (m_delegate)
            m_delegate->tappedInNextUnitOnUnitTileView(this);
        return;
    }
    selectThroughDelegate();
    tappedOnUnitTileView();
}

// Selects like a tap but runs no hook and does nothing on a neighbouring unit's day.
void QNUnitTileView::selectorForDoubleTapGR(platform::GestureRecognizer *)
{
    if (isOtherUnit() || m_selected)
        return;
    selectThroughDelegate();
}

void QNUnitTileView::selectorForLongPressGR(platform::GestureRecognizer *recognizer)
{
    // A held press reports again on every move and on release; it acts once, when it begins,
    // and selects through the grid like a tap so that only one tile is ever selected.
    if (recognizer && recognizer->state() != platform::GestureRecognizer::State::Began)
        return;
    // Unlike a tap, a long press on a neighbouring unit's day does not move to that unit.
    if (isOtherUnit())
        return;
    selectThroughDelegate();
    longPressedOnUnitTileView();
}

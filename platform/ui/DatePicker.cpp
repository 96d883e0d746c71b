/*
 * Shows a date as three wheels and turns drags, taps, wheel turns and the scroll methods into a
 * new one. They all end in settle(), which steps the date, drops the drag and sends ValueChanged
 * if the day changed; setDate() goes around it and so stays silent. During a drag only the offset
 * changes, and the date waits for the release. Painting just reads the laid-out rows, so
 * placeRows() has to run after each change of date, drag or size.
 */
#include "platform/ui/DatePicker.h"

#include "platform/ui/Application.h"
#include "platform/ui/Font.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace platform {

namespace {

// Rows further than this from the band are not drawn (they would be faded out anyway).
constexpr int kDatePickerRowsAround = 3;
// A press that moves less than this is a tap on a row, not a scroll.
constexpr qreal kDatePickerTapSlop = 6;
constexpr int kDatePickerFirstYear = 1;
constexpr int kDatePickerLastYear = 9999;

// Brings a value into 0..count-1. The remainder of a negative number is negative in C++, so count
// is added and the remainder taken again: -1 with count 12 gives -1, then 11.
int datePickerWrap(int value, int count)
{
    return ((value % count) + count) % count;
}

} // namespace

DatePicker::DatePicker(const QRectF &frame, QWidget *parent)
    : Control(frame, parent)
    , m_date(Application::shared().now().date())
{
    setBackgroundColor(Qt::white);
    placeRows();
}

void DatePicker::setDate(const QDate &date)
{
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    placeRows();
}

// Moves one column and leaves the others, except that the day is cut to the length of the
// resulting month: 31 March one month on is 30 April. Months and days wrap without a carry, so
// December one month on is January of the same year, while years stop at their limits.
QDate DatePicker::stepped(const QDate &date, Column column, int rows)
{
    int year = date.year();
    int month = date.month();
    int day = date.day();
    switch (column) {
    case Column::Year:
        year = qBound(kDatePickerFirstYear, year + rows, kDatePickerLastYear);
        break;
    case Column::Month:
        month = datePickerWrap(month - 1 + rows, 12) + 1;
        break;
    case Column::Day:
        day = datePickerWrap(day - 1 + rows, date.daysInMonth()) + 1;
        break;
    }
    return QDate(year, month, qMin(day, QDate(year, month, 1).daysInMonth()));
}

QString DatePicker::columnText(Column column, const QDate &date)
{
    switch (column) {
    case Column::Year:
        return QString::number(date.year()) + QStringLiteral("年");
    case Column::Month:
        return QString::number(date.month()) + QStringLiteral("月");
    case Column::Day:
        return QString::number(date.day()) + QStringLiteral("日");
    }
    return {};
}

void DatePicker::scrollColumn(Column column, int rows)
{
    settle(column, rows);
}

void DatePicker::scrollToDate(const QDate &date)
{
    if (!date.isValid())
        return;
    // Year first, then month, then day, each as its own scroll, the way a person would.
    settle(Column::Year, date.year() - m_date.year());
    // Each difference is read from m_date after the previous scroll, which may have cut the day.
    // From 31 January to 15 February 2015 the month scroll lands on 28 February, and the day then
    // moves by 15 - 28 = -13. The day comes last because it wraps by the length of the current
    // month. Listeners can get up to three ValueChanged events, the earlier ones with dates in
    // between.
    settle(Column::Month, date.month() - m_date.month());
    settle(Column::Day, date.day() - m_date.day());
}

void DatePicker::settle(Column column, int rows)
{
    const QDate next = stepped(m_date, column, rows);
    m_dragging.reset();
    m_dragOffset = 0;
    const bool moved = next != m_date;
    m_date = next;
    placeRows();
    // Sent last, once date, drag and rows agree, so that an action reads the new date and a wheel
    // at rest.
    if (moved)
        sendActions(Event::ValueChanged);
}

QRectF DatePicker::columnRect(Column column) const
{
    // The year takes 40% of the width and the others 30% each: 128, 96 and 96 points of 320.
    const qreal width = bounds().width();
    const qreal yearWidth = width * 0.4;
    const qreal otherWidth = (width - yearWidth) / 2;
    switch (column) {
    case Column::Year:
        return QRectF(0, 0, yearWidth, bounds().height());
    case Column::Month:
        return QRectF(yearWidth, 0, otherWidth, bounds().height());
    case Column::Day:
        return QRectF(yearWidth + otherWidth, 0, otherWidth, bounds().height());
    }
    return {};
}

std::optional<DatePicker::Column> DatePicker::columnAt(const QPointF &point) const
{
    for (Column column : {Column::Year, Column::Month, Column::Day}) {
        if (columnRect(column).contains(point))
            return column;
    }
    return std::nullopt;
}

qreal DatePicker::rowMiddle(Column column, int step) const
{
    // An empty m_dragging equals no column, so only the column under the finger is shifted.
    const qreal offset = m_dragging == column ? m_dragOffset : 0;
    return bounds().height() / 2 + step * kRowHeight + offset;
}

bool DatePicker::rowShown(Column column, int step) const
{
    const qreal distance = std::abs(rowMiddle(column, step) - bounds().height() / 2) / kRowHeight;
    if (distance > kDatePickerRowsAround + 0.5)
        return false;
    // Years outside the limits get no row, since stepped() would clamp them and repeat the first
    // or last year.
    return column != Column::Year
           || (m_date.year() + step >= kDatePickerFirstYear && m_date.year() + step <= kDatePickerLastYear);
}

void DatePicker::placeRows()
{
    for (Column column : {Column::Year, Column::Month, Column::Day}) {
        std::map<int, TextLayout> &rows = m_rows[size_t(column)];
        const qreal offset = m_dragging == column ? m_dragOffset : 0;
        // A drag shifts the rows by whole and part rows; the rows it brings in show too.
        const int extra = int(std::ceil(std::abs(offset) / kRowHeight));
        // Wide enough to try each row that could show; rowShown() then decides. A drag of 80
        // points down gives extra = 3 and reach = 7, and of the steps -7..7 those from -5 to 1 are
        // kept.
        const int reach = kDatePickerRowsAround + 1 + extra;
        for (auto it = rows.begin(); it != rows.end();)
            it = rowShown(column, it->first) ? std::next(it) : rows.erase(it);
        for (int step = -reach; step <= reach; ++step) {
            if (!rowShown(column, step))
                continue;
            // Judged by position, not by step 0, so the large font passes from row to row during a
            // drag: 40 points down, step -1 is 4 points from the middle and becomes the large one.
            const bool chosen = std::abs(rowMiddle(column, step) - bounds().height() / 2) < kRowHeight / 2;
            TextLayout &row = rows[step];
            row.setText(columnText(column, stepped(m_date, column, step)));
            row.setFont(Font::system(chosen ? 20 : 17));
            row.setWidth(columnRect(column).width());
            row.setWrap(TextLayout::Wrap::None);
        }
    }
    update();
}

void DatePicker::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    placeRows();
}

void DatePicker::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal middle = bounds().height() / 2;
    const QRectF band(0, middle - kRowHeight / 2, bounds().width(), kRowHeight);
    painter.fillRect(band, QColor(245, 245, 245));
    painter.setPen(QPen(QColor(210, 210, 210), 0.5));
    painter.drawLine(band.topLeft(), band.topRight());
    painter.drawLine(band.bottomLeft(), band.bottomRight());

    for (Column column : {Column::Year, Column::Month, Column::Day}) {
        const QRectF area = columnRect(column);
        painter.save();
        painter.setClipRect(area);
        for (const auto &[step, row] : m_rows[size_t(column)]) {
            const qreal y = rowMiddle(column, step);
            const qreal distance = std::abs(y - middle) / kRowHeight;
            QColor colour = distance < 0.5 ? QColor(20, 20, 20) : QColor(130, 130, 130);
            // Rows fade by a quarter per row of distance, down to a floor: 0.75 one row away, 0.25
            // at three, and 0.15 instead of 0.125 at 3.5.
            colour.setAlphaF(qMax(0.15, 1.0 - distance * 0.25));
            painter.setPen(colour);
            row.draw(painter, QRectF(area.left(), y - kRowHeight / 2, area.width(), kRowHeight), Qt::AlignCenter);
        }
        painter.restore();
    }
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Replaces the base handling, so a press here sets no highlight and sends no TouchDown.
    // Outside the columns m_dragging stays empty, and the move and release handlers then return at
    // once. pressCancelled() empties it too, which is why a release after a cancel picks no row.
    m_dragging = columnAt(event->position());
    m_pressY = event->position().y();
    m_dragOffset = 0;
    event->accept();
    if (m_dragging)
        beginFollowingPress();
}

void DatePicker::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragOffset = event->position().y() - m_pressY;
    placeRows();
}

void DatePicker::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    endFollowingPress();
    const Column column = *m_dragging;
    const qreal moved = event->position().y() - m_pressY;
    int rows = 0;
    if (std::abs(moved) < kDatePickerTapSlop) {
        // A tap on a row above or below the band turns the wheel to that row.
        rows = qRound((event->position().y() - bounds().height() / 2) / kRowHeight);
    } else {
        // The finger pulls the rows: moving up brings the later values into the band.
        rows = qRound(-moved / kRowHeight);
    }
    settle(column, rows);
}

void DatePicker::wheelEvent(QWheelEvent *event)
{
    const std::optional<Column> column = columnAt(event->position());
    // One notch of a common mouse wheel is 120 units. The division drops the rest, so a smaller
    // turn gives 0 and is left to the parent.
    const int steps = event->angleDelta().y() / 120;
    if (!column || steps == 0 || !isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    // Turning the wheel away from the user gives positive steps and goes back to earlier values,
    // hence the minus.
    settle(*column, -steps);
}

void DatePicker::pressCancelled()
{
    // The press was the scroll's: the wheel springs back to the chosen row and stays.
    m_dragging.reset();
    m_dragOffset = 0;
    placeRows();
}

} // namespace platform

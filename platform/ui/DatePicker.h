#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/TextLayout.h"

#include <QDate>

#include <array>
#include <map>
#include <optional>

namespace platform {

// A day wheel: year, month and day columns that a finger scrolls, the chosen row in the
// middle band. Dates only, with no earliest or latest day (a year stays within 1..9999,
// what a date can hold). The month and day columns go round; a day past the end of a
// shorter month becomes that month's last day. When a scroll comes to rest on another day
// the picker sends ValueChanged; setting the date from code sends nothing.
class DatePicker : public Control {
    Q_OBJECT
public:
    enum class Column { Year, Month, Day };
    static constexpr qreal kRowHeight = 36;

    explicit DatePicker(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate &date);

    // Where a person's scroll of `column` comes to rest: `rows` rows on (negative: back).
    void scrollColumn(Column column, int rows);
    // A person's scrolls of the three columns, ending on `date`.
    void scrollToDate(const QDate &date);

    // The texts the columns show for a date ("2015年", "3月", "9日").
    static QString columnText(Column column, const QDate &date);
    // The day `rows` rows on from `date` in `column`.
    static QDate stepped(const QDate &date, Column column, int rows);

protected:
    void drawContent(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void pressCancelled() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF columnRect(Column column) const;
    std::optional<Column> columnAt(const QPointF &point) const;
    void settle(Column column, int rows);
    // Where the row `step` rows from the chosen one is now, its middle, in points.
    qreal rowMiddle(Column column, int step) const;
    bool rowShown(Column column, int step) const;
    // Lays out the rows that show now (the date, the drag and the width set which), drops the
    // others, and asks for a paint.
    void placeRows();

    QDate m_date;
    std::optional<Column> m_dragging;
    qreal m_pressY = 0;
    // How far the dragged column follows the finger, in points.
    qreal m_dragOffset = 0;
    // Each column's rows that show, by their step from the chosen row.
    std::array<std::map<int, TextLayout>, 3> m_rows;
};

} // namespace platform

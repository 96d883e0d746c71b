/*
 * Lays out and colours a day tile that shows its lunar text and event count. The constructor
 * unhides the two labels that the base tile keeps hidden; later state changes come from the base's
 * updateShowing() into the override below, which picks one colour for both texts.
 */
#include "widgets/QNMOXLUnitTileView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

QNMOXLUnitTileView::QNMOXLUnitTileView(const QRectF &frame, QWidget *parent)
    : QNUnitTileView(frame, parent)
{
    eventCountLabel()->setVisible(true);
    dayLabel()->setFont(platform::Font::boldSystem(15));
    const QRectF lunar = lunarLabel()->frame();
    const qreal h = bounds().height();
    lunarLabel()->setFrame(QRectF(lunar.x(), h * 4 / 5, lunar.width(), h / 5));
    lunarLabel()->setFont(platform::Font::system(9));
    lunarLabel()->setTextColor(platform::Color::gray());
    lunarLabel()->setVisible(true);
}

QColor QNMOXLUnitTileView::otherUnitColor() { return platform::Color::gray(); }
QColor QNMOXLUnitTileView::selectedColor() { return Qt::red; }
QColor QNMOXLUnitTileView::todayColor() { return Qt::blue; }
QColor QNMOXLUnitTileView::dayColor() { return Qt::black; }

// The order of the tests decides mixed states: a selected today is red, not blue, and a day of a
// neighbouring unit stays gray even when it is today. A count of zero empties the label.
void QNMOXLUnitTileView::updateUnitTileViewShowing(bool otherUnit, bool selected, bool today, qint64 eventsCount)
{
    QNUnitTileView::updateUnitTileViewShowing(otherUnit, selected, today, eventsCount);
    const QColor color = otherUnit ? otherUnitColor() : selected ? selectedColor() : today ? todayColor() : dayColor();
    dayLabel()->setTextColor(color);
    lunarLabel()->setTextColor(color);
    eventCountLabel()->setText(eventsCount != 0 ? QString::number(eventsCount) : QString());
}

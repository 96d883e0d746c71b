// The day wheel: how its columns step, and a finger's drags, taps and the mouse wheel.
#include "support/WindowTest.h"

#include "platform/ui/DatePicker.h"
#include "platform/ui/TouchSimulator.h"

#include <QApplication>
#include <QWheelEvent>

using platform::DatePicker;
using platform::TouchSimulator;
using Column = platform::DatePicker::Column;

TEST(DatePickerSteps, ColumnsStepYearsOnAndGoRoundMonthsAndDays)
{
    const struct {
        QDate from;
        Column column;
        int rows;
        QDate to;
    } cases[] = {
        {QDate(2015, 3, 9), Column::Year, 2, QDate(2017, 3, 9)},
        {QDate(2016, 2, 29), Column::Year, 1, QDate(2017, 2, 28)},
        {QDate(2015, 11, 9), Column::Month, 3, QDate(2015, 2, 9)},     // round, the year stays
        {QDate(2015, 1, 31), Column::Month, 1, QDate(2015, 2, 28)},    // into a shorter month
        {QDate(2015, 3, 9), Column::Month, -3, QDate(2015, 12, 9)},
        {QDate(2015, 2, 27), Column::Day, 3, QDate(2015, 2, 2)},       // round within February
        {QDate(2015, 3, 1), Column::Day, -1, QDate(2015, 3, 31)},
        {QDate(9999, 6, 1), Column::Year, 5, QDate(9999, 6, 1)},
        {QDate(1, 6, 1), Column::Year, -5, QDate(1, 6, 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DatePicker::stepped(c.from, c.column, c.rows), c.to) << c.from.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(DatePicker::columnText(Column::Year, QDate(2015, 3, 9)), QStringLiteral("2015年"));
    EXPECT_EQ(DatePicker::columnText(Column::Month, QDate(2015, 3, 9)), QStringLiteral("3月"));
    EXPECT_EQ(DatePicker::columnText(Column::Day, QDate(2015, 3, 9)), QStringLiteral("9日"));
}

class DatePickerTest : public testsupport::WindowTest {
protected:
    DatePicker *picker = nullptr;
    QList<QDate> changes;

    void SetUp() override
    {
        WindowTest::SetUp();
        picker = new DatePicker(QRectF(0, 100, 320, 200));
        picker->setDate(QDate(2015, 3, 9));
        picker->addTarget(platform::Control::Event::ValueChanged,
                          [this](platform::Control *) { changes << picker->date(); });
        window->addSubview(picker);
        testsupport::spin();
    }

    // A screen point in a column of the wheel, `rows` rows from the band.
    QPointF at(Column column, double rows) const
    {
        const double x = column == Column::Year ? 64 : column == Column::Month ? 160 : 256;
        return QPointF(x, 100 + 100 + rows * DatePicker::kRowHeight);
    }
};

TEST_F(DatePickerTest, SettingTheDateFromCodeSendsNothing)
{
    picker->setDate(QDate(2020, 1, 1));
    EXPECT_EQ(picker->date(), QDate(2020, 1, 1));
    picker->setDate(QDate());
    EXPECT_EQ(picker->date(), QDate(2020, 1, 1));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(DatePickerTest, AFingerDraggingAColumnTurnsItByTheRowsItPulled)
{
    // Pulling the month column up two rows brings May into the band.
    TouchSimulator::drag(at(Column::Month, 1), at(Column::Month, -1));
    EXPECT_EQ(picker->date(), QDate(2015, 5, 9));
    // Pulling the day column down by three.
    TouchSimulator::drag(at(Column::Day, -1.5), at(Column::Day, 1.5));
    EXPECT_EQ(picker->date(), QDate(2015, 5, 6));
    // A tap on the row below the band turns the year to it.
    TouchSimulator::tap(at(Column::Year, 1));
    EXPECT_EQ(picker->date(), QDate(2016, 5, 6));
    EXPECT_EQ(changes, (QList<QDate>{QDate(2015, 5, 9), QDate(2015, 5, 6), QDate(2016, 5, 6)}));

    // A drag shorter than half a row, or a tap on the band, ends where it began: no change.
    TouchSimulator::drag(at(Column::Day, 0), at(Column::Day, 0.3));
    TouchSimulator::tap(at(Column::Month, 0));
    EXPECT_EQ(changes.size(), 3);
}

TEST_F(DatePickerTest, ScrollsEndOnTheDayAPersonTurnsTo)
{
    picker->scrollToDate(QDate(2014, 12, 31));
    EXPECT_EQ(picker->date(), QDate(2014, 12, 31));
    // Year, month and day each came to rest once.
    EXPECT_EQ(changes.size(), 3);
    picker->scrollColumn(Column::Month, 0);
    EXPECT_EQ(changes.size(), 3);

    QWheelEvent wheel(QPointF(160, 100), picker->mapToGlobal(QPointF(160, 100)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(picker, &wheel);
    EXPECT_EQ(picker->date(), QDate(2014, 2, 28));
}

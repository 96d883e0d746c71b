#pragma once

// The leave-note screens in a navigation controller on a window of their own, the JSON API
// on a loopback fake, a parent with a current child logged in, the application clock
// pinned to 2015-03-09 10:00, and the steps a person takes: pick a day in the day picker,
// tap a row, read a row.

#include "app_account/AccountScreenFixture.h"

#include "pickup/DatePickViewController.h"
#include "pickup/EditLeavingNotesCell.h"
#include "pickup/LeaveNoteRecord.h"
#include "pickup/LeavingNotesInfoCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"

#include <QObject>
#include <QPlainTextEdit>
#include <QTest>
#include "support/StillTap.h"

class LeaveScreenFixture : public AccountScreenFixture {
protected:
    static inline const QDate kToday = QDate(2015, 3, 9);
    static inline const QByteArray kListPath = "/attendances/getAttendanceLeaveList";
    static inline const QByteArray kAddPath = "/attendances/addAttendanceLeave";
    static inline const QByteArray kUpdatePath = "/attendances/updateAttendanceLeave";
    static inline const QByteArray kDeletePath = "/attendances/delAttendanceLeave";
    // Two notes as the server writes them.
    static inline const QByteArray kTwoNotes =
        R"({"code":200,"msg":"","result":[)"
        R"({"pkid":90001,"startTime":"2015-03-02 00:00:00.0","endTime":"2015-03-03 23:59:59.0","leaveContent":"发烧"},)"
        R"({"pkid":"90002","startTime":"2015-03-05 00:00:00.0","endTime":"2015-03-05 23:59:59.0","leaveContent":"打疫苗"}]})";

    QObject observer;
    int changes = 0;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        const QDateTime pinned(kToday, QTime(10, 0));
        platform::Application::shared().setClock(
            {[pinned] { return pinned; }, [] { return qint64(0); }, [] { return QByteArray("Asia/Shanghai"); }});
        logIn(QStringLiteral("10086"), QStringLiteral("11000000"));
        SettingData::sharedSettingData().currentClassDict = {{QStringLiteral("classId"), QStringLiteral("61001")},
                                                             {QStringLiteral("classRoleId"), QStringLiteral("71001")}};
        platform::UiTrace::shared().clear();
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, LeaveNoteRecord::kChangedNotification, [this](const platform::Notification &) { ++changes; });
    }

    void TearDown() override
    {
        DatePickViewController::dissmiss();
        if (window)
            window->endEditing();
        platform::NotificationCenter::defaultCenter().removeObserver(&observer, LeaveNoteRecord::kChangedNotification);
        platform::Application::shared().setClock(platform::Application::Clock::system());
        AccountScreenFixture::TearDown();
    }

    static DatePickViewController *shownPicker()
    {
        platform::Window *window = DatePickViewController::pickerWindow();
        return window ? qobject_cast<DatePickViewController *>(window->rootViewController()) : nullptr;
    }

    // Taps the row as a finger would.
    static bool tapRow(platform::TableView *table, int row)
    {
        testsupport::spin();
        platform::TableViewCell *cell = table->cellForRow(platform::IndexPath{0, row});
        return cell && platform::TouchSimulator::tap(cell);
    }

    // Taps a date row, turns the picker's wheel to `day` (left alone when null) and taps
    // "完成".
    static void pickDay(platform::TableView *dates, int row, const QDate &day)
    {
        ASSERT_TRUE(tapRow(dates, row));
        DatePickViewController *picker = shownPicker();
        ASSERT_NE(picker, nullptr);
        testsupport::spin();
        if (day.isValid())
            picker->datePicker->scrollToDate(day);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return picker->doneButton; }));
        ASSERT_TRUE(testsupport::waitFor([] { return DatePickViewController::pickerWindow() == nullptr; }));
    }

    static QString dateRowText(platform::TableView *dates, int row)
    {
        auto *cell = qobject_cast<EditLeavingNotesCell *>(dates->cellForRow(platform::IndexPath{0, row}));
        return cell ? cell->leavingNotesTimeLabel()->text() : QStringLiteral("(no row)");
    }

    // "time | reason" of each note row shown.
    static QStringList noteRows(platform::TableView *notes)
    {
        testsupport::spin();
        QStringList rows;
        for (int row = 0; row < notes->numberOfRows(0); ++row) {
            auto *cell = qobject_cast<LeavingNotesInfoCell *>(notes->cellForRow(platform::IndexPath{0, row}));
            rows << (cell ? cell->timeLabel()->text() + QStringLiteral(" | ") + cell->infoLabel()->text()
                          : QStringLiteral("(no cell)"));
        }
        return rows;
    }

    // Taps into the text view, types `text` and, unless told otherwise, taps the keyboard's
    // "Done" (the form's return key closes the keyboard).
    static void typeInto(platform::TextView *input, const QString &text, bool done = true)
    {
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return input; }));
        testsupport::typeText(input->editor(), text);
        if (!done)
            return;
        QTest::keyClick(input->editor(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitFor([] { return !platform::Keyboard::shared().isVisible(); }));
        testsupport::spin();
    }

    // Whether the HUD showed `text` as a success since the trace was cleared; a screen that
    // queries as it comes back replaces it at once, so the trace is what a person saw.
    static bool sawSuccess(const QString &text)
    {
        return testsupport::waitFor(
            [&] { return platform::UiTrace::shared().last(QStringLiteral("hud.success")).text == text; });
    }

    static bool tapBarItem(platform::BarButtonItem *item)
    {
        return item && item->customView() && platform::TouchSimulator::tap(item->customView());
    }

    static void saveScreen(const QString &name)
    {
        testsupport::spin(std::chrono::milliseconds(50));
        platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), name);
    }
};

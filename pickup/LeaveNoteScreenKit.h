#pragma once

// What the leave-note screens share: the two date rows and how a day chosen in the day
// picker fills them, the pink-titled framed button, the bar buttons, the range check and
// the way a server failure is told.

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QObject;
class TolvaneRequest;

namespace platform {
class BarButtonItem;
class Button;
class TableView;
class TableViewCell;
class ViewController;
} // namespace platform

class LeaveNoteScreenKit {
public:
    LeaveNoteScreenKit() = delete;

    static const QString kEmptyRangeText;     // "请假时间不能为空"
    static const QString kReversedRangeText;  // "结束时间早于开始时间，请重新输入"

    // {"text": "开始时间"} and {"text": "结束时间"}.
    static QVariantList dateRowTitles();
    // The date table: plain, full width, 100 points high, rows of 44.
    static platform::TableView *dateTable(qreal width);
    // Row 0 shows `startTime`, row 1 `endTime`, each under its title from `titles`.
    static platform::TableViewCell *dateCell(platform::TableView &table, const QVariantList &titles, int row,
                                             const QString &startTime, const QString &endTime);
    // A note row: "start--end" (fractions removed) over the reason.
    static platform::TableViewCell *noteCell(platform::TableView &table, const QVariantMap &record);
    // Opens the day picker for a date row: the day chosen becomes the row's first moment
    // (row 0) or last moment (row 1) through `store`, and the row is shown again. A day
    // chosen after `screen` has gone is dropped.
    static void chooseDay(platform::ViewController *screen, platform::TableView *table, int row,
                          std::function<void(int row, const QString &time)> store);

    // 300 x 44, centred in `width` at `top`, "frame__bth.png" behind the pink title.
    static platform::Button *frameButton(qreal width, qreal top, const QString &title);
    // A bar button of `size` points with the image `name`.
    static platform::BarButtonItem *imageItem(const QString &name, qreal size, std::function<void()> action);
    // Pops `screen` from its navigation controller.
    static void pop(platform::ViewController *screen);

    // Whether the end day lies before the start day (times "yyyy-MM-dd ...").
    static bool endsBeforeStart(const QString &startTime, const QString &endTime);
    // The HUD error of a failed request: the server's message, else `fallback`.
    static void showFailure(const TolvaneRequest &request, const QString &fallback);
};

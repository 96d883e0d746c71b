// Hairlines half a point thick show on screen where the rows put them: one device pixel at 2x
// and one pixel at 1x, never clipped away below their row. The discovery and me tabs, the
// audio list, alerts and action sheets, read from the pixels of a screenshot.
#include "app_account/AccountScreenFixture.h"

#include "app/MainBWKViewController.h"
#include "info/DiscoveryViewController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "square/AudioTableViewCell.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A plain list of audio rows, filled as the audio lists fill it.
class AudioRows : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    int numberOfRows(platform::TableView &, int) override { return 3; }
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override
    {
        AudioTableViewCell *cell = AudioTableViewCell::discoveryCellWithTableView(&table);
        cell->titleLabel()->setText(QStringLiteral("儿歌 %1").arg(path.row + 1));
        return cell;
    }
    std::optional<qreal> heightForRow(platform::TableView &, const platform::IndexPath &) override
    {
        return AudioTableViewCell::kRowHeight;
    }
};

// A white ground with no lines of its own, so the lines counted over it belong to the alert or the
// sheet.
class PlainScreen : public platform::ViewController {
public:
    void viewDidLoad() override { view()->setBackgroundColor(Qt::white); }
};

class HairlineScreen : public platform::ViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Qt::white);
        auto *table = new platform::TableView(QRectF(0, 0, 320, 300));
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        view()->addSubview(table);
        table->reloadData();
    }
    // A member rather than a local of viewDidLoad, because the table goes on asking it for cells
    // and heights after that method returns.
    AudioRows rows;
};

} // namespace

class HairlineTest : public AccountScreenFixture {
protected:
    void TearDown() override
    {
        closeChoices();
        AccountScreenFixture::TearDown();
    }

    // Works on everything visible, not on one screen, because shownLines searches the whole
    // display and a choice left open would add its lines to the next case. Choosing the cancel
    // index without animation takes each one down at once.
    static void closeChoices()
    {
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        for (platform::ActionSheet *sheet : platform::ActionSheet::visibleSheets())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        testsupport::spin();
    }

    // Signs a teacher in before the tab is shown, since the rows, and with them the number of
    // lines, differ by role. The caller has already constructed the screen, so only what it reads
    // from its view's loading onwards sees these settings.
    void showTab(platform::ViewController *screen, qint64 systemRole)
    {
        SettingData &data = SettingData::sharedSettingData();
        data.isLogoIn = true;
        data.userType = UserTypeTeacher;
        data.systemUserRole = systemRole;
        // Written for both roles, true for 2 and false for 1, so nothing lingers from an earlier
        // case.
        data.isDoubleType = systemRole == 2;
        data.userName = QStringLiteral("王老师");
        auto *tabs = new platform::TabBarController;
        tabs->setViewControllers({screen});
        show(tabs);
        testsupport::spin();
    }

    // The shown views thinner than a point that fill themselves with a colour: the lines.
    static QList<platform::View *> shownLines()
    {
        QList<platform::View *> lines;
        for (platform::View *view : platform::Screen::main().display()->findChildren<platform::View *>()) {
            const QSizeF size = view->frame().size();
            // Either direction counts: 320 by 0.5 is a line lying across, 0.5 by 44 an upright
            // one. A size of zero is left out, as such a view draws nothing.
            const bool thin = (size.height() > 0 && size.height() < 1) || (size.width() > 0 && size.width() < 1);
            if (thin && view->backgroundColor().alpha() == 255 && view->isVisibleOnScreen())
                lines << view;
        }
        return lines;
    }
};

TEST_F(HairlineTest, HalfPointLinesShowAsOnePixelAt2xAnd1x)
{
    struct Case {
        const char *name;
        std::function<void()> open;
        // Counted over the whole display, so an extra line fails the case just as a missing one
        // does.
        int lines;
    };
    const Case cases[] = {
        {"发现 of a teacher: the three rows of the last section", [this] { showTab(new DiscoveryViewController, 1); }, 3},
        {"发现 of a self-registered user: the first row", [this] { showTab(new DiscoveryViewController, 2); }, 1},
        {"我的 of a teacher: every menu row but the last", [this] { showTab(new MainBWKViewController, 1); }, 4},
        {"the audio list: every row", [this] { show(new HairlineScreen); }, 3},
        {"an alert of two buttons: above them and between them", [this] {
             show(new PlainScreen);
             (new platform::AlertView(QStringLiteral("提示"), QStringLiteral("确定删除吗？"), nullptr, QStringLiteral("取消"),
                                      {QStringLiteral("确定")}))->show();
         }, 2},
        {"an action sheet of three choices: between them", [this] {
             show(new PlainScreen);
             (new platform::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                        {QStringLiteral("拍照"), QStringLiteral("从相册选择"), QStringLiteral("保存")}))
                 ->showInView(window.get());
         }, 2},
    };
    QWidget *display = platform::Screen::main().display();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        testsupport::spin();
        const QList<platform::View *> lines = shownLines();
        EXPECT_EQ(lines.size(), c.lines);
        for (qreal scale : {2.0, 1.0}) {
            SCOPED_TRACE(scale);
            const QImage shot = platform::Screenshot::grab(display, scale);
            // The pointer difference is the case's index, so the first case at 2x is named
            // hairlines-0-2x. Saving comes before the checks, so a failing picture can still be
            // looked at.
            platform::Screenshot::saveIfRequested(shot, QStringLiteral("hairlines-%1-%2x").arg(&c - cases).arg(scale));
            // A frame is relative to its parent, so the origin goes through global coordinates
            // into those of the display, which is what the screenshot shows.
            const auto boxOf = [display](platform::View *line) {
                return QRectF(display->mapFromGlobal(line->convertPointToView(QPointF(0, 0), nullptr)), line->frame().size());
            };
            // Where two lines cross, the pixel past one is the other's.
            const auto onAnotherLine = [&](platform::View *line, const QPoint &pixel) {
                // Turns a device pixel back into points: at 2x, pixel 201 covers 100.5 to 101.
                const QRectF device(QPointF(pixel) / scale, QSizeF(1, 1) / scale);
                return std::any_of(lines.begin(), lines.end(), [&](platform::View *other) {
                    return other != line && boxOf(other).intersects(device);
                });
            };
            for (platform::View *line : lines) {
                const QRectF box = boxOf(line);
                // Decides which axis is walked and which is tested for thickness. For a line
                // across with its top at 99.5, the start is pixel 199 at 2x and pixel 99 at 1x,
                // and the next pixel down must be free of its colour. The 1e-6 keeps a product
                // such as 198.9999999 from falling to 198.
                const bool across = box.height() < 1;
                // The one device pixel the line starts in, and the one past it.
                const int start = int(std::floor((across ? box.top() : box.left()) * scale + 1e-6));
                // Rounds inwards and drops two more pixels at each end, so partly covered ends are
                // not read. A line from 15 to 320 at 2x is read from 32 up to, but not including,
                // 638.
                const int from = int(std::ceil((across ? box.left() : box.top()) * scale)) + 2;
                const int to = int(std::floor((across ? box.right() : box.bottom()) * scale)) - 2;
                int missing = 0, thick = 0;
                QPoint firstMissing;
                for (int along = from; along < to; ++along) {
                    const QPoint on = across ? QPoint(along, start) : QPoint(start, along);
                    const QPoint past = across ? QPoint(along, start + 1) : QPoint(start + 1, along);
                    // The count goes up only for a pixel of the wrong colour, and the comparison
                    // with 0 holds just for the first of them, which is the one reported.
                    if (shot.pixelColor(on) != line->backgroundColor() && missing++ == 0)
                        firstMissing = on;
                    // Adds 1 when the line's colour spills into the next pixel, unless a crossing
                    // line accounts for it, as between an alert's buttons.
                    thick += shot.pixelColor(past) == line->backgroundColor() && !onAnotherLine(line, past);
                }
                // With nothing left to walk, both counts would stay 0 and the line would pass
                // unread.
                EXPECT_GT(to, from);
                EXPECT_EQ(missing, 0) << "line at " << box.x() << "," << box.y() << ", first gap at "
                                      << firstMissing.x() << "," << firstMissing.y();
                EXPECT_EQ(thick, 0) << "line at " << box.x() << "," << box.y();
            }
        }
        // Done after both scales, as the second screenshot needs the same alert or sheet still
        // open.
        closeChoices();
    }
}

#include "info_articles/ArticleListFixture.h"

#include "app/MainBWKViewController.h"
#include "core/SettingData.h"
#include "info/DiscoveryViewController.h"
#include "info/SafePickViewController.h"
#include "info/SettingCentreViewController.h"
#include "media/contacts/AddressBookViewController.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ListScrollView.h"
#include "platform/ui/PopoverList.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"

#include <QApplication>
#include <QJsonArray>

#include <functional>

using platform::IndexPath;
using platform::TouchSimulator;

namespace {

// The rows of several screens as a finger meets them, on the fake servers of the article
// lists (which also answer the address book).
class ScreenRowLookTest : public ArticleListFixture {
protected:
    void SetUp() override
    {
        ArticleListFixture::SetUp();
        SettingData &data = SettingData::sharedSettingData();
        data.isLogoIn = true;
        data.userType = UserTypeTeacher;
        data.systemUserRole = 1;
        data.userName = QStringLiteral("王老师");
        data.userId = QStringLiteral("u7$11000000");
        data.provinceCode = QStringLiteral("11000000");
        const QVariantMap entry{{"classId", "C1"}, {"className", "小一班"}, {"name", "小一班"}, {"schoolName", "向日葵幼儿园"}, {"classRoleId", "R7"}};
        data.classesArray = {entry};
        data.currentClassDict = entry;
        QJsonArray contacts;
        for (const char *name : {"张三", "李四", "王五"})
            contacts.append(QJsonObject{{"name", QString::fromUtf8(name)}, {"phone", "139 0013 9001"}, {"headUrl", ""}});
        const QByteArray reply = QJsonDocument(QJsonObject{{"code", 200}, {"msg", "ok"}, {"result", contacts}}).toJson();
        first.on("POST", "/contact/getParentsV4", FakeReply::json(reply));
        platform::UrlOpener::setRecording(true);
        // The fade at its own pace: the picture right after the lift is taken before it ends.
        platform::Animation::setSpeedFactor(1);
    }

    void TearDown() override
    {
        closeEverything();
        platform::UrlOpener::setRecording(false);
        platform::UrlOpener::clearRecorded();
        ArticleListFixture::TearDown();
    }

    // What a case's tap opened goes, and its screens with it.
    void closeEverything()
    {
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *list = qobject_cast<platform::PopoverList *>(w); list && list->isShowing())
                list->dismiss();
        }
        platform::ProgressHUD::dismiss();
        window->setRootViewController(nullptr);
        testsupport::spin();
    }
};

enum class Look {
    Standard, // the table's own fill
    Card,     // the settings group's rounded card in the same grey
    Nothing,  // the row stays as it is
};

struct RowCase {
    const char *name;
    // Opens the screen and answers its table once the row is there.
    std::function<platform::TableView *()> open;
    IndexPath row;
    Look look;
    // A point of the row with nothing drawn over its background, and for a card the corner
    // that its rounding leaves out.
    QPoint blank;
    QPoint corner = QPoint(-1, -1);
};

QImage rowPicture(platform::TableViewCell *cell)
{
    return cell->snapshot(1.0);
}

QRgb pixel(const QImage &picture, const QPoint &at)
{
    return picture.pixel(at);
}

// Saves what a held row showed when screenshots are asked for.
void keep(const QImage &picture, const char *name)
{
    const QString folder = qEnvironmentVariable("BRIGHTWICK_SCREENSHOTS");
    if (!folder.isEmpty())
        picture.save(folder + QStringLiteral("/row-look-held-%1.png").arg(QString::fromUtf8(name)));
}

} // namespace

// 设置's first, middle and last rows, 发现, 我的, an article list and the address book: the
// pixels of a row under a resting finger, right after the lift and once the screen has taken
// the choice back. The settings card rows show their own rounded grey, the rows between and
// the menus the table's grey; the rows marked without a highlight stay as they are.
TEST_F(ScreenRowLookTest, HeldRowsShowTheirLookAndFadeAfterTheTap)
{
    const auto settings = [this] { return show(new SettingCentreViewController)->tableView(); };
    const auto me = [this] { return show(new MainBWKViewController)->tableView(); };
    const QRgb grey = platform::Color::white(0.85).rgb();
    const RowCase cases[] = {
        {"设置 信息接收, first of its group", settings, {0, 0}, Look::Card, {200, 4}, {0, 0}},
        {"设置 一键客服, between", settings, {1, 1}, Look::Standard, {200, 4}},
        {"设置 注销登录, last of its group", settings, {1, 3}, Look::Card, {200, 4}, {0, 43}},
        {"设置 关于软件, last of its group", settings, {0, 1}, Look::Card, {200, 4}, {0, 43}},
        {"发现", [this] { return show(new DiscoveryViewController)->tableView(); }, {0, 0},
         Look::Standard, {310, 5}},
        {"我的 通讯录", me, {1, 3}, Look::Standard, {310, 5}},
        {"我的 header", me, {0, 0}, Look::Nothing, {}},
        {"幼园动态 article", [this] {
             auto *list = openList<SafePickViewController>();
             return fetchAndSettle(list, 1) ? list->inforTable() : nullptr;
         }, {0, 9}, Look::Nothing, {}}, // the list shows its end once loaded
        {"通讯录 contact", [this] {
             AddressBookViewController *book = show(new AddressBookViewController);
             testsupport::waitFor([book] { return book->tableSection->numberOfSections() > 0; });
             return book->tableSection;
         }, {0, 0}, Look::Nothing, {}},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        platform::TableView *table = c.open();
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(testsupport::waitFor([&] { return table->cellForRow(c.row) && platform::Animation::runningCount() == 0; }));
        // The row as it is now, whichever cell shows it (a list may lay itself out again).
        const auto picture = [&] { return rowPicture(table->cellForRow(c.row)); };
        testsupport::spin(std::chrono::milliseconds(300));
        platform::TableViewCell *cell = table->cellForRow(c.row);
        ASSERT_NE(cell, nullptr);
        const QImage rest = picture();

        const QPointF at = TouchSimulator::centerOf(cell);
        TouchSimulator::press(at);
        testsupport::spin(std::chrono::milliseconds(platform::ListScrollView::kPressedLookDelayMs * 3));
        const QImage held = picture();
        keep(held, c.name);
        TouchSimulator::release(at, 300);
        const QImage lifted = picture();
        ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
        testsupport::spin();
        const QImage faded = picture();

        if (c.look == Look::Nothing) {
            EXPECT_EQ(held, rest) << "held";
            EXPECT_EQ(lifted, rest) << "right after the lift";
        } else {
            EXPECT_EQ(pixel(held, c.blank), grey) << "held";
            EXPECT_EQ(pixel(lifted, c.blank), grey) << "right after the lift";
            // The card's own shape shows, not a square fill of the row.
            if (c.look == Look::Card) {
                EXPECT_EQ(pixel(held, c.corner), pixel(rest, c.corner)) << "the card's corner";
            }
        }
        EXPECT_EQ(pixel(faded, c.blank), pixel(rest, c.blank)) << "after the fade";
        EXPECT_FALSE(table->indexPathForSelectedRow().has_value());

        closeEverything();
    }
}

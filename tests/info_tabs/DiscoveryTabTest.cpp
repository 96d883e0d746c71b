// The discovery tab in a tab bar inside a navigation controller, as the shell holds it: rows
// by system role, their lines, the screens they open and the navigation title.
#include "app_account/AccountScreenFixture.h"

#include "app/BrightwickClassRoomViewController.h"
#include "info/DiscoveryCell.h"
#include "info/DiscoveryViewController.h"
#include "info/ParentingCollectionViewController.h"
#include "media/video/BabyOLViewController.h"
#include "moments/HappyTimeViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "square/EnlightenmentNewClassroomViewController.h"

using platform::IndexPath;

namespace {

// The other tab, which sets a title of its own when it shows.
class TitledTab : public UniversalViewController {
public:
    // The title goes on the tab bar controller's navigation item, one item that both tabs write
    // to. Showing this tab therefore overwrites whatever the discovery tab had set, and a later
    // visit to the discovery tab shows the right title only if that tab sets it again.
    void viewWillAppear(bool animated) override
    {
        UniversalViewController::viewWillAppear(animated);
        tabBarController()->navigationItem()->setTitle(QStringLiteral("消息"));
    }
};

} // namespace

class DiscoveryTabTest : public AccountScreenFixture {
protected:
    // Both pointers are filled by openAs() and replaced on every call. rows() and tapRow()
    // dereference discovery without a check, so a test calls openAs() first.
    platform::TabBarController *tabs = nullptr;
    DiscoveryViewController *discovery = nullptr;

    // The role is written to the shared settings before the controllers are built and shown, so
    // the rows are made for that role. The discovery tab is second in the bar and gets selected
    // after show(), so it appears through a tab switch, as it would for a user.
    void openAs(qint64 systemRole)
    {
        SettingData &data = SettingData::sharedSettingData();
        data.isLogoIn = true;
        data.systemUserRole = systemRole;
        discovery = new DiscoveryViewController;
        tabs = new platform::TabBarController;
        tabs->setViewControllers({new TitledTab, discovery});
        show(tabs);
        tabs->setSelectedIndex(1);
        testsupport::spin();
    }

    // Each section's rows as "title" or "title|" when the row shows its line.
    QList<QStringList> rows() const
    {
        QList<QStringList> sections;
        platform::TableView *table = discovery->tableView();
        for (int s = 0; s < table->numberOfSections(); ++s) {
            QStringList titles;
            for (int r = 0; r < table->numberOfRows(s); ++r) {
                auto *cell = qobject_cast<DiscoveryCell *>(table->cellForRow(IndexPath{s, r}));
                // A row whose cell has another type empties the whole result, so the caller's
                // comparison fails instead of a null cell being dereferenced.
                if (!cell)
                    return {};
                titles << cell->label_text()->text() + (cell->separatorLine()->isHidden() ? QString() : QStringLiteral("|"));
                // Checked for each row on the way, so every comparison of rows() also covers the
                // pictures.
                EXPECT_FALSE(cell->imageView_pic()->image().isNull()) << titles.last().toStdString();
            }
            sections << titles;
        }
        return sections;
    }

    // Taps a row, returns the controller it pushed and leaves the stack as it was, so calls can
    // follow one another. The result is null when nothing was pushed within the wait, which makes
    // the caller's cast null too.
    platform::ViewController *tapRow(int section, int row)
    {
        platform::TableView *table = discovery->tableView();
        // rectForRow() answers in content coordinates while the tap is in the visible table, so
        // the scroll offset is taken off: a row centred at y 125 in a table scrolled by 30 is
        // tapped at 95.
        table->tapAt(table->rectForRow(IndexPath{section, row}).center() - table->contentOffset());
        testsupport::waitFor([&] { return nav->viewControllers().size() == 2; });
        platform::ViewController *top = nav->viewControllers().size() == 2 ? nav->viewControllers().last() : nullptr;
        // Read while the pushed screen is still on top, so a selection cleared only on the way
        // back would fail here.
        EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
        if (top) {
            nav->popViewController(false);
            // The next call waits for a stack of two. Without this wait it could take the old, not
            // yet popped screen for its own.
            testsupport::waitFor([&] { return nav->viewControllers().size() == 1; });
        }
        return top;
    }
};

TEST_F(DiscoveryTabTest, ASelfRegisteredUserGetsTheTwoContentEntries)
{
    openAs(2);
    // One section of two rows, where only the first shows its line because the last row of this
    // list goes without.
    EXPECT_EQ(rows(), (QList<QStringList>{{QStringLiteral("育儿经验|"), QStringLiteral("启蒙教育")}}));
    EXPECT_EQ(discovery->tableView()->rectForRow(IndexPath{0, 0}).height(), 50);
    QPointer<platform::ViewController> opened = tapRow(0, 0);
    EXPECT_NE(qobject_cast<ParentingCollectionViewController *>(opened), nullptr);
    EXPECT_NE(qobject_cast<EnlightenmentNewClassroomViewController *>(tapRow(0, 1)), nullptr);
    testsupport::screenshot(window.get(), QStringLiteral("discovery-role2"));
}

TEST_F(DiscoveryTabTest, TeachersAndParentsGetThreeSectionsWhoseRowsOpenTheirScreens)
{
    // Role 7 has no layout of its own and gets the same three sections as 0 and 1. Each pass
    // replaces the controllers, so the taps after the loop run against the last one, opened as
    // role 7.
    for (qint64 role : {qint64(0), qint64(1), qint64(7)}) {
        openAs(role);
        // The two single-row sections show no line, but in the third even the last row does,
        // unlike the list for role 2.
        EXPECT_EQ(rows(), (QList<QStringList>{{QStringLiteral("Pindrel")},
                                              {QStringLiteral("家园圈")},
                                              {QStringLiteral("宝宝在线|"), QStringLiteral("育儿经验|"), QStringLiteral("启蒙教育|")}}))
            << role;
    }
    testsupport::screenshot(window.get(), QStringLiteral("discovery-teacher"));
    EXPECT_NE(qobject_cast<BrightwickClassRoomViewController *>(tapRow(0, 0)), nullptr);
    EXPECT_NE(qobject_cast<HappyTimeViewController *>(tapRow(1, 0)), nullptr);
    EXPECT_NE(qobject_cast<BabyOLViewController *>(tapRow(2, 0)), nullptr);
    auto *parenting = qobject_cast<ParentingCollectionViewController *>(tapRow(2, 1));
    ASSERT_NE(parenting, nullptr);
    EXPECT_NE(qobject_cast<EnlightenmentNewClassroomViewController *>(tapRow(2, 2)), nullptr);
}

TEST_F(DiscoveryTabTest, ParentingEntryOpensTheStandaloneListTitledAfterIt)
{
    openAs(2);
    // Registered before the tap, since opening the list sends the request. An empty list is enough
    // because only the request and the controller are examined.
    first.on("GET", "/public/studyMethod", testsupport::FakeReply::json(R"({"code":200,"result":{"lists":[]}})"));
    platform::TableView *table = discovery->tableView();
    // tapRow() would pop the screen again, and here it has to stay on the stack to be inspected.
    table->tapAt(table->rectForRow(IndexPath{0, 0}).center());
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    ASSERT_TRUE(first.waitForRequests(1));
    // Becomes true if at least one recorded request has the path and both values, so other
    // requests on this host do not disturb the check.
    bool asked = false;
    for (const testsupport::RecordedRequest &r : first.requests())
        asked |= r.path == "/public/studyMethod" && r.queryItem(QStringLiteral("pageSize")) == QLatin1String("3")
            && r.queryItem(QStringLiteral("sortType")) == QLatin1String("4");
    EXPECT_TRUE(asked);
    auto *list = qobject_cast<ParentingCollectionViewController *>(nav->viewControllers().last());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->fromHomepage());
    EXPECT_EQ(list->kind().title, QStringLiteral("育儿经验"));
}

TEST_F(DiscoveryTabTest, TitleAndRowsFollowEachVisit)
{
    openAs(1);
    EXPECT_EQ(tabs->navigationItem()->title(), QStringLiteral("发现"));
    tabs->setSelectedIndex(0);
    testsupport::spin();
    EXPECT_EQ(tabs->navigationItem()->title(), QStringLiteral("消息"));
    // Leaving the tab empties its list, so the next visit has to build the rows anew from the role
    // stored by then.
    EXPECT_TRUE(discovery->listArray().isEmpty());

    // Another user, a self-registered one, before the next visit.
    SettingData::sharedSettingData().systemUserRole = 2;
    // No openAs() here: the same controller must change from three sections to one just by
    // appearing again.
    tabs->setSelectedIndex(1);
    testsupport::spin();
    EXPECT_EQ(tabs->navigationItem()->title(), QStringLiteral("发现"));
    EXPECT_EQ(tabs->navigationItem()->titleView(), nullptr);
    EXPECT_EQ(rows(), (QList<QStringList>{{QStringLiteral("育儿经验|"), QStringLiteral("启蒙教育")}}));
}

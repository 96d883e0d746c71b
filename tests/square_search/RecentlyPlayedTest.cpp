// Recently played over a seeded play history: the split by kind, a swipe delete, a delete
// and a clear in edit mode as the settings file holds them afterwards (read by plistlib),
// what a tap plays, and where the back button leads.
#include "app_account/AccountScreenFixture.h"

#include "core/SettingData.h"
#include "media/video/MoviePlayerViewController.h"
#include "media/video/VideoViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RecordingWebBackend.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/WebView.h"
#include "square/AudioTableViewCell.h"
#include "square/AudioWebViewController.h"
#include "square/EnlightenmentNewClassroomViewController.h"
#include "square/SquareKindSwitch.h"
#include "square/SquareListsHistoryViewController.h"
#include "square/SquareVedioListViewController.h"
#include "square/StudySourceCell.h"

#include <QJsonArray>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include "support/StillTap.h"

namespace {

// Builds one history entry as the settings keep it, with the name doubling as the id. Only "MP4"
// gives an .mp4 address; any other extension falls to .mp3, so ("V1", "MP4") ends in V1.mp4 while
// ("A3", "SWF") ends in A3.mp3.
QVariantMap recentlyPlayedEntry(const QString &name, const QString &extension)
{
    const QString file = extension == QLatin1String("MP4") ? QStringLiteral("%1.mp4") : QStringLiteral("%1.mp3");
    return {{QStringLiteral("ResourceId"), name},
            {QStringLiteral("ResourceName"), name},
            {QStringLiteral("ResourceUrl"), QStringLiteral("http://127.0.0.1:9/media/") + file.arg(name)},
            {QStringLiteral("ResourceIcon"), QString()},
            {QStringLiteral("ExtensionName"), extension},
            {QStringLiteral("Duration"), QStringLiteral("03:10")},
            {QStringLiteral("Browse_count"), 12}};
}

// The names of each saved history as Python's plistlib reads the settings files, one
// interpreter for all of them.
QList<QStringList> recentlyPlayedNamesByPlistlib(const QStringList &paths)
{
    QProcess python;
    // The script prints one JSON array per path, in the order of the arguments, so line n of the
    // output belongs to path n. An entry without a name prints null and comes back as an empty
    // string. A file without a "history" key raises an error, which ends the interpreter with a
    // non-zero code.
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"),
                             QStringLiteral("import json,plistlib,sys\n"
                                            "for p in sys.argv[1:]:\n"
                                            "  d=plistlib.load(open(p,'rb'))\n"
                                            "  print(json.dumps([e.get('ResourceName') for e in d['history']], ensure_ascii=False))")}
                     + paths);
    // The -1 waits without a time limit. An interpreter that could not start also ends up here,
    // because waitForFinished() then returns false.
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    QList<QStringList> files;
    // Without trimmed() the newline after the last array would split off one more, empty piece and
    // add a file that does not exist. An empty history prints "[]" and so still yields its own
    // empty list.
    for (const QByteArray &line : python.readAllStandardOutput().trimmed().split('\n')) {
        QStringList names;
        for (const QJsonValue &value : QJsonDocument::fromJson(line).array())
            names << value.toString();
        files << names;
    }
    return files;
}

} // namespace

// Fixture for the history screen. A test hands entries to the shared settings with seed(), calls
// open(), and then works through the tap helpers, which use the current `screen`. keepSavedFile()
// gathers copies of the settings file along the way, so that one Python run at the end can compare
// all the writes.
class RecentlyPlayedTest : public AccountScreenFixture {
protected:
    SquareListsHistoryViewController *screen = nullptr;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        // The factory is set on the WebView class and not on a single view, so TearDown() has to
        // put the empty one back. It is installed before a test can open the audio page.
        platform::WebView::setBackendFactory([] { return new platform::RecordingWebBackend(); });
        // The age-group list under the history in the back test asks here.
        setServer("RESOURCE", first);
        first.on("POST", "/rvq/resources_share", testsupport::FakeReply::json("[]"));
    }
    void TearDown() override
    {
        qunsetenv("BRIGHTWICK_URL_RESOURCE");
        AccountScreenFixture::TearDown();
        platform::WebView::setBackendFactory({});
    }

    // Paths of the copies in the order they were taken, which is also the order of the lists
    // compared at the end.
    QStringList savedFiles;
    // A copy of the settings file as it is now, for plistlib to read at the end.
    void keepSavedFile()
    {
        // The count of earlier copies numbers the file: saved-0, saved-1 and so on. A fresh name
        // is needed because QFile::copy() refuses to overwrite.
        const QString copy = homePath() + QStringLiteral("/saved-%1.plist").arg(savedFiles.size());
        // A failed ASSERT leaves only this helper. The test goes on with one path fewer, so its
        // final comparison fails too.
        ASSERT_TRUE(QFile::copy(SettingData::settingFilePath(), copy));
        savedFiles << copy;
    }

    // The tests call this before open(), so that the screen finds the entries when it first loads.
    static void seed(const QVariantList &history) { SettingData::sharedSettingData().upDateHistoryArray(history); }
    // The kinds alternate so that a split which loses the order would show. A3 has neither MP3 nor
    // MP4 as its extension and is expected among the audio entries.
    static QVariantList seededFive()
    {
        return {recentlyPlayedEntry("A1", "MP3"), recentlyPlayedEntry("V1", "MP4"), recentlyPlayedEntry("A2", "MP3"),
                recentlyPlayedEntry("V2", "MP4"), recentlyPlayedEntry("A3", "SWF")};
    }

    void open()
    {
        screen = new SquareListsHistoryViewController;
        show(screen);
    }

    // Keeps the order of the entries; one without a name gives an empty string, so positions still
    // match.
    static QStringList names(const QVariantList &entries)
    {
        QStringList out;
        for (const QVariant &entry : entries)
            out << entry.toMap().value(QStringLiteral("ResourceName")).toString();
        return out;
    }
    // What the table's rows show.
    QStringList rowTitles() const
    {
        // Reads the titles from the cells, not from the screen's arrays, so a table that was not
        // reloaded is noticed. A cell of another type appears as "?". With no table the result is
        // empty, so an empty list alone does not tell a cleared table from the video tab.
        QStringList out;
        platform::TableView *table = screen->tbTableView();
        for (int r = 0; table && r < table->numberOfRows(0); ++r) {
            auto *cell = qobject_cast<AudioTableViewCell *>(table->cellForRow(platform::IndexPath{0, r}));
            out << (cell ? cell->titleLabel()->text() : QStringLiteral("?"));
        }
        return out;
    }
    bool tapKind(int tag) const { return platform::TouchSimulator::tap(screen->topImageView()->viewWithTag(tag)); }
    void tapItem(int item) const
    {
        platform::CollectionView *grid = screen->squareCollectionView();
        // rectForItem() gives content coordinates and tapAt() takes those of the view, hence the
        // subtraction: a centre at y 300 in a grid scrolled by 100 is tapped at 200.
        grid->tapAt(grid->rectForItem(platform::IndexPath{0, item}).center() - grid->contentOffset());
        testsupport::spin();
    }
    void tapRow(int row) const
    {
        platform::TableView *table = screen->tbTableView();
        // The same step from content to view coordinates as in tapItem().
        table->tapAt(table->rectForRow(platform::IndexPath{0, row}).center() - table->contentOffset());
        testsupport::spin();
    }
    // Returns true only when an alert came up, the button was tapped and no alert is left. A wrong
    // message is recorded as a failure but does not stop the tap, so the alert does not stay over
    // the screen for the steps that follow.
    static bool answerAlert(const QString &message, const QString &button)
    {
        if (!testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }))
            return false;
        EXPECT_EQ(platform::AlertView::visibleAlerts().first()->message(), message);
        return platform::TouchSimulator::tapButton(button)
            && testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); });
    }
    platform::ViewController *top() const { return nav->viewControllers().last(); }
    void popTop() const
    {
        // Taken before the pop, since the wait compares against it; this lets the helper work at
        // any depth.
        const qsizetype depth = nav->viewControllers().size();
        nav->popViewController(false);
        // The audio page's loading mask goes with the page.
        platform::ProgressHUD::dismiss();
        testsupport::waitFor([&] { return nav->viewControllers().size() == depth - 1; });
    }
};

// The saved array holds what is left of the shown kind, then the other kind. From A1 V1 A2 V2 A3,
// swiping A2 away on the audio tab saves A1 A3 V1 V2. Deleting V1 on the video tab saves V2 A1 A3,
// clearing the videos leaves A1 A3, and clearing the audio leaves nothing. The order of the steps
// below therefore decides the expected lists at the end.
TEST_F(RecentlyPlayedTest, DeletesAndClearsSaveTheShownKindFirst)
{
    seed(seededFive());
    open();
    EXPECT_EQ(qobject_cast<platform::Label *>(screen->navigationItem()->titleView())->text(), QStringLiteral("最近播放"));
    EXPECT_EQ(rowTitles(), (QStringList{"A1", "A2", "A3"}));
    EXPECT_EQ(names(screen->vedioArr()), (QStringList{"V1", "V2"}));
    // The clear button belongs to edit mode, so it must be hidden until "编辑" is tapped.
    EXPECT_FALSE(screen->clearButton()->isVisibleOnScreen());
    testsupport::screenshot(window.get(), QStringLiteral("recently-played-audio"));

    // A swipe offers "删除" whether or not the edit button is on.
    platform::TableView *table = screen->tbTableView();
    // Row 1 is A2, the middle of the three audio rows, so both neighbours must survive the delete.
    table->swipeAt(table->rectForRow(platform::IndexPath{0, 1}).center() - table->contentOffset(), true);
    ASSERT_EQ(table->rowShowingDelete(), (platform::IndexPath{0, 1}));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("删除")));
    testsupport::spin();
    EXPECT_EQ(rowTitles(), (QStringList{"A1", "A3"}));
    keepSavedFile();

    ASSERT_TRUE(tapKind(SquareKindSwitch::kStripVideoTag));
    ASSERT_NE(screen->squareCollectionView(), nullptr);
    // The screen has either the table or the grid, never both at this point, so the local `table`
    // from above must not be used after the switch.
    EXPECT_EQ(screen->tbTableView(), nullptr);
    EXPECT_EQ(screen->squareCollectionView()->numberOfItems(0), 2);
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("编辑")));
    EXPECT_EQ(screen->editButton()->title(platform::Button::Selected), QStringLiteral("完成"));
    EXPECT_TRUE(screen->isEditing());
    EXPECT_TRUE(screen->clearButton()->isVisibleOnScreen());
    auto *first = qobject_cast<StudySourceCell *>(screen->squareCollectionView()->cellForItem(platform::IndexPath{0, 0}));
    ASSERT_NE(first, nullptr);
    // The mark a cell carries in edit mode.
    EXPECT_TRUE(first->imageView2()->isVisibleOnScreen());
    testsupport::screenshot(window.get(), QStringLiteral("recently-played-video-edit"));

    // In edit mode a tap asks and plays nothing; "取消" keeps the entry.
    tapItem(0);
    ASSERT_TRUE(answerAlert(QStringLiteral("确定要删除吗？"), QStringLiteral("取消")));
    // A depth of one proves that the tap opened no player behind the alert.
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_EQ(screen->squareCollectionView()->numberOfItems(0), 2);
    tapItem(0);
    ASSERT_TRUE(answerAlert(QStringLiteral("确定要删除吗？"), QStringLiteral("确认")));
    EXPECT_EQ(nav->viewControllers().size(), 1);
    // While the video tab is shown, classArray() holds the videos: V1 was item 0, so V2 remains.
    EXPECT_EQ(names(screen->classArray()), QStringList{"V2"});
    keepSavedFile();

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->clearButton(); }));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定要清空全部列表信息吗？"), QStringLiteral("确认")));
    EXPECT_EQ(screen->squareCollectionView()->numberOfItems(0), 0);
    keepSavedFile();

    // The audio kind is read again from the history as it is now.
    ASSERT_TRUE(tapKind(SquareKindSwitch::kStripAudioTag));
    EXPECT_EQ(rowTitles(), (QStringList{"A1", "A3"}));
    // "编辑" is not tapped again: edit mode, and the clear button with it, has to outlast the change
    // of kind.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->clearButton(); }));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定要清空全部列表信息吗？"), QStringLiteral("确认")));
    EXPECT_EQ(rowTitles(), QStringList{});
    keepSavedFile();
    // Each write as the file held it: the swipe, the grid delete, the clear of the videos and of the audio.
    EXPECT_EQ(recentlyPlayedNamesByPlistlib(savedFiles),
              (QList<QStringList>{{"A1", "A3", "V1", "V2"}, {"V2", "A1", "A3"}, {"A1", "A3"}, {}}));
}

// Nothing is seeded, so the screen opens without entries and has to cope with that on both tabs.
TEST_F(RecentlyPlayedTest, AnEmptyOrMissingHistoryShowsNothingAndClearSavesAnEmptyArray)
{
    open();
    EXPECT_EQ(screen->tbTableView()->numberOfRows(0), 0);
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("编辑")));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->clearButton(); }));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定要清空全部列表信息吗？"), QStringLiteral("确认")));
    // Expects one file with no names in it, not an empty result. The "history" key must therefore
    // exist after the clear, or the script would fail on the lookup.
    EXPECT_EQ(recentlyPlayedNamesByPlistlib({SettingData::settingFilePath()}), QList<QStringList>{{}});
    ASSERT_TRUE(tapKind(SquareKindSwitch::kStripVideoTag));
    EXPECT_EQ(screen->squareCollectionView()->numberOfItems(0), 0);
}

// The five entries split into audio rows 0 to 2 (A1, 认识颜色, 无地址) and video items 0 and 1 (V1 and
// the unnamed one). The row and item numbers used below rest on the order in which they are
// seeded.
TEST_F(RecentlyPlayedTest, EachEntryPlaysWhereItsAddressLeads)
{
    // An entry with Res_ keys in place of the Resource ones and no ExtensionName. Lacking "MP4" it
    // is listed as audio, yet its .mp4 address must open the video screen.
    QVariantMap classroom{{QStringLiteral("ResourceName"), QStringLiteral("认识颜色")},
                          {QStringLiteral("Res_address"), QStringLiteral("http://127.0.0.1:9/class/colours.mp4")},
                          {QStringLiteral("Res_length"), QStringLiteral("05:00")},
                          {QStringLiteral("Browse_count"), 40}};
    // Nothing but a name: empty texts, and a tap has nowhere to go.
    QVariantMap bare{{QStringLiteral("ResourceName"), QStringLiteral("无地址")}};
    // The extension in the address is in upper case here, which is what sets it apart from V1 when
    // the player type is checked.
    QVariantMap unnamed{{QStringLiteral("ExtensionName"), QStringLiteral("MP4")},
                        {QStringLiteral("ResourceUrl"), QStringLiteral("http://127.0.0.1:9/media/x.MP4")}};
    seed({recentlyPlayedEntry("A1", "MP3"), classroom, bare, recentlyPlayedEntry("V1", "MP4"), unnamed});
    open();
    EXPECT_EQ(rowTitles(), (QStringList{"A1", "认识颜色", "无地址"}));
    auto *bareRow = qobject_cast<AudioTableViewCell *>(screen->tbTableView()->cellForRow(platform::IndexPath{0, 2}));
    ASSERT_NE(bareRow, nullptr);
    // A missing Browse_count has to give an empty text and not a zero.
    EXPECT_EQ(bareRow->numberLabel()->text(), QString());

    // An .mp3 address leads to the web page player, which takes the entry's name as its title.
    tapRow(0);
    auto *page = qobject_cast<AudioWebViewController *>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageTitle(), QStringLiteral("A1"));
    EXPECT_EQ(page->url(), QUrl(QStringLiteral("http://127.0.0.1:9/media/A1.mp3")));
    popTop();

    auto *row = qobject_cast<AudioTableViewCell *>(screen->tbTableView()->cellForRow(platform::IndexPath{0, 1}));
    ASSERT_NE(row, nullptr);
    // Tapped through the cell's own button this time, so that way into playback is covered besides
    // the tap on the row.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return row->playButton(); }));
    testsupport::spin();
    auto *video = qobject_cast<VideoViewController *>(top());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->titleString(), QStringLiteral("认识颜色"));
    EXPECT_EQ(video->videoUrl(), QStringLiteral("http://127.0.0.1:9/class/colours.mp4"));
    popTop();

    // This row has no address under either key, so the depth must stay at one.
    tapRow(2);
    EXPECT_EQ(nav->viewControllers().size(), 1);

    ASSERT_TRUE(tapKind(SquareKindSwitch::kStripVideoTag));
    auto *unnamedCell = qobject_cast<StudySourceCell *>(screen->squareCollectionView()->cellForItem(platform::IndexPath{0, 1}));
    ASSERT_NE(unnamedCell, nullptr);
    EXPECT_EQ(unnamedCell->contentLabel()->text(), QString());
    EXPECT_EQ(unnamedCell->numLabel()->text(), QString());
    const struct {
        int item;
        int type;
    } videos[] = {{0, 0}, {1, 2}};
    // Item 0 ends in ".mp4" and expects type 0; item 1 ends in ".MP4" and expects type 2. popTop()
    // brings the history back before the next item is tapped.
    for (const auto &v : videos) {
        tapItem(v.item);
        auto *player = qobject_cast<MoviePlayerViewController *>(top());
        ASSERT_NE(player, nullptr) << v.item;
        EXPECT_EQ(player->videoType(), v.type) << v.item;
        popTop();
    }
    // Playing changes nothing in the history, and the return keeps the lists.
    EXPECT_EQ(SettingData::sharedSettingData().historyArray.size(), 5);
    // The video tab is still the shown kind, so these are its two entries.
    EXPECT_EQ(screen->classArray().size(), 2);
}

// With four screens (root, home, list, history) the back button must skip the list and land on the
// home, at depth 2. With only root and history the second screen is the history itself, so back
// goes to the root, at depth 1.
TEST_F(RecentlyPlayedTest, BackLandsOnTheSecondScreenOrIsAPlainPop)
{
    const struct {
        const char *name;
        bool aboveHomeAndList;
        int depthAfter;
    } cases[] = {{"opened from the list", true, 2}, {"itself the second screen", false, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *root = new UniversalViewController;
        // Each case starts from its own root, because the expected depths are counted from it.
        show(root);
        platform::ViewController *expected = root;
        if (c.aboveHomeAndList) {
            // The home becomes the second screen of the stack and so the place where back has to
            // land.
            expected = new EnlightenmentNewClassroomViewController;
            nav->pushViewController(expected, false);
            auto *list = new SquareVedioListViewController;
            list->setNextStringData(QStringLiteral("T11,T028,T0112;"));
            nav->pushViewController(list, false);
        }
        screen = new SquareListsHistoryViewController;
        nav->pushViewController(screen, false);
        testsupport::spin();
        // The screen's own back button is tapped, since a pop from the test would pass by the code
        // that picks the target.
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->navigationItem()->leftBarButtonItem()->customView(); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == c.depthAfter; }));
        // The depth alone would not show which screen was kept, so the top one is compared as
        // well.
        EXPECT_EQ(top(), expected);
    }
}

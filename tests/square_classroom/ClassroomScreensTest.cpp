// The species filter and the early-education classroom sections against fake services:
// driven as a person would (taps on rows, buttons and grid items) and checked by what shows,
// what went over the wire and what a host screen is handed.
#include "support/HeldPort.h"
#include "support/ResourceScreenFixture.h"
#include "support/SpeciesReplyModel.h"

#include "core/SettingData.h"
#include "media/video/VideoViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"
#include "square/ClassroomPropertiesReply.h"
#include "square/EnlightenmentClassroomViewController.h"
#include "square/SearchHisstoryViewController.h"
#include "square/SquareHeaderView.h"
#include "square/SquareHistoryViewController.h"
#include "square/SquareListViewController.h"
#include "square/SquareMoreViewController.h"
#include "widgets/CustomButton.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

using testsupport::FakeReply;
using testsupport::RecordedRequest;

namespace {

// Codes nest by dropping the closing semicolon and adding a part: under "T11,T012;" the group 故事
// is "T11,T012,T0121;" and its item 童话 is "T11,T012,T0121,T01211;". The same id is expected as the
// request's "Resource_species_id", as the code behind "全部" and as what the 数学 section hands to the
// species list.
const QString kClassroomParent = QStringLiteral("T11,T012;");
// Both the species list and the sections are expected to show this same text, so a test has to
// dismiss an earlier message before it waits for the next one.
const QString kClassroomFailed = QStringLiteral("网络请求失败，请您重试");
// The order matters, because a section finds its name by its code's place: 0501 is the first name
// and 0506 the sixth, 艺术. The fourth and fifth, 社会 and 健康, are in the reply but are expected in no
// section.
const QStringList kClassroomNames{"语言", "数学", "科学", "社会", "健康", "艺术", "英语"};

// The species of "T11,T012;": two groups with items, then two alone.
testsupport::SpeciesReplyModel classroomSpecies()
{
    // Each group is its code, its name and its items. The four groups make five table sections,
    // since the list puts "全部" in a section of its own before them.
    testsupport::SpeciesReplyModel model;
    model.groups = {
        {"T11,T012,T0121;", "故事", {{"T11,T012,T0121,T01211;", "童话"}, {"T11,T012,T0121,T01212;", "寓言"}}},
        {"T11,T012,T0122;", "绘本", {{"T11,T012,T0122,T01221;", "情绪管理"}}},
        {"T11,T012,T0123;", "诗歌", {}},
        {"T11,T012,T0124;", "绕口令", {}},
    };
    return model;
}

QByteArray classroomProperties(const QByteArray &sectionsLine)
{
    // The lines around the sections line exercise the reader: one has no "=" and must be skipped,
    // one has tabs around its "=", and the sections line ends in "\r\n", so its JSON value arrives
    // with a carriage return at its end.
    return "property_version=20261201\n# 启蒙课堂\n" + sectionsLine + "\r\nrefresh_minutes\t=\t30\n";
}

QByteArray classroomSevenNames()
{
    QJsonArray details;
    for (const QString &name : kClassroomNames)
        details.append(QJsonObject{{"cate_name", name}});
    // The text before the JSON is 23 characters long, and PropertiesReaderTakesKeyValueLines cuts
    // it off with mid(23). Change both together.
    return "cate_05_sub_property = " + QJsonDocument(QJsonObject{{"cate_info_details", details}}).toJson(QJsonDocument::Compact);
}

// A video reply with these section codes (two videos each) and "Column_id" and "Total".
QByteArray classroomVideos(const QStringList &codes)
{
    // With no codes the reply still has these two keys, which is how the "two keys give none" case
    // gets an object that is not empty but has no sections.
    QJsonObject reply{{"Column_id", "05"}, {"Total", 2 * codes.size()}};
    for (const QString &code : codes) {
        QJsonArray list;
        // The two videos differ on purpose: the first has a null "Res_address_m3u8" and a numeric
        // "Browse_count", the second a real address and a count that is text. "Res_image_m3u8" is
        // null in both, so that tests can see what becomes of a null.
        for (int n = 1; n <= 2; ++n)
            list.append(QJsonObject{{"ResourceName", QStringLiteral("课堂 %1-%2").arg(code).arg(n)},
                                    {"Res_length", "04:1" + QString::number(n)},
                                    {"Res_image", QStringLiteral("http://127.0.0.1:9/img/%1-%2.png").arg(code).arg(n)},
                                    {"Res_address", QStringLiteral("http://127.0.0.1:9/v/%1-%2.mp4").arg(code).arg(n)},
                                    {"Res_address_m3u8", n == 1 ? QJsonValue() : QJsonValue("http://127.0.0.1:9/v/x.m3u8")},
                                    {"Res_image_m3u8", QJsonValue()},
                                    {"Browse_count", n == 1 ? QJsonValue(1200) : QJsonValue("很多")}});
        reply.insert(code, list);
    }
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Five codes, which together with "Column_id" and "Total" make the seven keys of the reply. 0504
// and 0505 are left out, so the sections shown are 语言, 数学, 科学, 艺术 and 英语.
const QStringList kClassroomSevenKeys{"0501", "0502", "0503", "0506", "0507"};

// Stands in for a screen that embeds the sections and keeps every call in order, so that a test
// can check both how often it was told and what it was handed.
struct RecordingHost : EnlightenmentClassroomDelegate {
    QList<QVariantMap> videos;
    QList<QVariantMap> buttons;
    void squareSelectItemWithDictionary(const QVariantMap &item) override { videos << item; }
    void buttonAction(const QVariantMap &section) override { buttons << section; }
};

// What the fakes answer; changed by the tests between screens.
struct ClassroomReplies {
    // Held by the fakes' handlers while they copy a reply and by the tests while they swap one, so
    // that no request is answered with a half-changed reply.
    std::mutex mutex;
    FakeReply species = FakeReply::text(classroomSpecies().write().toUtf8());
    FakeReply properties = FakeReply::text(classroomProperties(classroomSevenNames()));
    FakeReply videos = FakeReply::json(classroomVideos(kClassroomSevenKeys));
};

} // namespace

// Runs the screens against two fake servers whose handlers look up the current reply at each
// request. A test therefore sets replies before it opens a screen, drives the screen through the
// helpers below, and reads the servers' request logs with callsTo.
class ClassroomScreensTest : public ResourceScreenFixture {
protected:
    // Shared, because the handlers capture their own copy of the pointer: the replies stay alive
    // for as long as a handler can still be called, whatever happens to the fixture.
    std::shared_ptr<ClassroomReplies> replies = std::make_shared<ClassroomReplies>();

    void SetUp() override
    {
        ResourceScreenFixture::SetUp();
        const auto held = replies;
        first.on("POST", "/rvq/resource_species", [held](const RecordedRequest &) {
            std::lock_guard lock(held->mutex);
            return held->species;
        });
        first.on("POST", "/rvq/client_video", [held](const RecordedRequest &request) {
            // The classroom list opened by "完成" asks by species; the sections by column.
            if (!jsonInfoObject(request).contains("Column_id"))
                return FakeReply::json(R"({"res":[]})");
            std::lock_guard lock(held->mutex);
            return held->videos;
        });
        // Both hosts give the same properties, so the sections fill whichever one is asked. Only
        // the request logs tell which host the screen chose.
        for (testsupport::FakeServer *soap : {&first, &second}) {
            soap->on("POST", "/GetRURUProperties.ashx", [held](const RecordedRequest &) {
                std::lock_guard lock(held->mutex);
                return held->properties;
            });
        }
        // The history is emptied because later checks expect exactly one entry, which must come
        // from the test's own taps.
        SettingData::sharedSettingData().upDateHistoryArray({});
        show(new platform::ViewController);
        testsupport::spin();
    }

    void setReplies(FakeReply species, FakeReply properties, FakeReply videos)
    {
        // All three replies change under one lock. A reply already copied out by a handler is not
        // affected, so calls in flight should have ended if a test depends on the new ones.
        std::lock_guard lock(replies->mutex);
        replies->species = std::move(species);
        replies->properties = std::move(properties);
        replies->videos = std::move(videos);
    }

    // The flag matters for "/rvq/client_video" alone, which two screens call: true keeps the
    // sections' calls, which carry a "Column_id", and false keeps the classroom list's calls by
    // species. For other paths it is ignored.
    QList<RecordedRequest> callsTo(const testsupport::FakeServer &server, const QByteArray &path,
                                   bool sections = true) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : server.requests()) {
            if (r.path == path && (path != "/rvq/client_video" || jsonInfoObject(r).contains("Column_id") == sections))
                out << r;
        }
        return out;
    }

    // --- the species list
    static QString rowText(SquareListViewController *list, const platform::IndexPath &path)
    {
        // A row without a cell and a cell without a CustomButton directly in its content view both
        // give an empty string, so a comparison with the expected title fails instead of crashing.
        platform::TableViewCell *cell = list->settingsTableView()->cellForRow(path);
        if (!cell)
            return QString();
        for (platform::View *part : cell->contentView()->subviews()) {
            if (auto *button = qobject_cast<CustomButton *>(part))
                return button->currentTitle();
        }
        return QString();
    }
    // The rows whose check mark shows as chosen.
    static QList<platform::IndexPath> checkedRows(SquareListViewController *list)
    {
        QList<platform::IndexPath> out;
        // Only the cells now on the screen are looked at, so a chosen row that has scrolled out
        // would be missing from the result.
        for (platform::TableViewCell *cell : list->settingsTableView()->visibleCells()) {
            int chosen = 0;
            for (platform::View *part : cell->contentView()->subviews()) {
                if (auto *button = qobject_cast<platform::Button *>(part))
                    chosen += button->isSelected();
            }
            // A chosen row has two selected buttons in its cell. A cell with only one of them
            // selected is not counted, so a half-updated row shows up as a failed comparison.
            if (chosen == 2)
                out << *list->settingsTableView()->indexPathForCell(cell);
        }
        return out;
    }
    static bool hasDoneButton(SquareListViewController *list)
    {
        // The button may not exist yet or may exist hidden, and both count as not there.
        return list->button() && list->button()->isVisible();
    }

    // --- the sections
    static SquareHeaderView *header(EnlightenmentClassroomViewController *screen, int section)
    {
        platform::CollectionView *grid = screen->squareCollectionView();
        // The grid is scrolled until the section's header is on screen, because the header view is
        // asked for only after that. The result can still be null, which callers check, and the
        // grid stays scrolled afterwards.
        grid->setContentOffset(QPointF(0, 0));
        grid->scrollRectToVisible(grid->layout().headerRect(section), false);
        testsupport::spin();
        return qobject_cast<SquareHeaderView *>(grid->headerViewForSection(section));
    }
    static QStringList sectionNames(EnlightenmentClassroomViewController *screen)
    {
        QStringList names;
        for (int s = 0; s < screen->squareCollectionView()->numberOfSections(); ++s) {
            SquareHeaderView *h = header(screen, s);
            names << (h ? h->headerLabel()->text() : QStringLiteral("(no header)"));
        }
        // Looking at the headers has moved the grid, so it goes back to the top for whatever the
        // test does next.
        screen->squareCollectionView()->setContentOffset(QPointF(0, 0));
        testsupport::spin();
        return names;
    }
    static void tapItem(platform::CollectionView *grid, const platform::IndexPath &path)
    {
        grid->scrollToItem(path, false);
        testsupport::spin();
        // The item's rectangle is in the content's coordinates and the tap in the grid's own, so
        // the offset is taken away: a centre at 700 with the grid scrolled by 400 is tapped at
        // 300. The offset must be read after the scroll above has settled.
        grid->tapAt(grid->rectForItem(path).center() - grid->contentOffset());
        testsupport::spin();
    }
    EnlightenmentClassroomViewController *openSections(bool fromHomepage = false, EnlightenmentClassroomDelegate *host = nullptr)
    {
        auto *screen = new EnlightenmentClassroomViewController;
        // The flag and the delegate are set before the push, so the screen has them from its first
        // layout and first tap. Without a delegate the screen opens players and lists itself.
        screen->setSquardFromHomepage(fromHomepage);
        screen->setDelegate(host);
        return pushScreen(screen);
    }
    bool waitForSections(EnlightenmentClassroomViewController *screen, int count)
    {
        // Waits for the exact number, so a grid that settles on another count fails by running out
        // of time.
        return testsupport::waitFor([&] { return screen->squareCollectionView()->numberOfSections() == count; });
    }
};

TEST_F(ClassroomScreensTest, SpeciesListAsksOnceAfterItsDelayAndPassesTheChosenCode)
{
    // The reply is held until the list has been looked at without it.
    const testsupport::ReplyGate speciesGoes;
    {
        // The lock lives in its own block so that it is released before the list is pushed. Kept
        // any longer, it would block the handler that has to answer the list.
        std::lock_guard lock(replies->mutex);
        replies->species = replies->species.heldBy(speciesGoes);
    }
    auto *list = new SquareListViewController;
    list->setNextStringData(kClassroomParent);
    list->setTitle(QStringLiteral("语言"));
    // Started before the push, so the time measured includes the whole of the list's delay.
    QElapsedTimer clock;
    clock.start();
    pushScreen(list);
    ASSERT_TRUE(testsupport::waitFor([&] { return !callsTo(first, "/rvq/resource_species").isEmpty(); }));
    // Only a lower bound is checked: a slow machine can make the request later but never earlier.
    EXPECT_GE(clock.elapsed(), 750);
    const RecordedRequest call = callsTo(first, "/rvq/resource_species").first();
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(jsonInfoObject(call).value("Resource_species_id").toString(), kClassroomParent);
    // Until the reply lands: no row, not even "全部", and no "完成".
    EXPECT_EQ(list->settingsTableView()->numberOfSections(), 0);
    EXPECT_FALSE(hasDoneButton(list));

    speciesGoes.open();
    ASSERT_TRUE(testsupport::waitFor([&] { return list->settingsTableView()->numberOfSections() == 5; }));
    EXPECT_TRUE(hasDoneButton(list));
    // In each group's section row 0 is the group itself and its items follow, so 寓言, the second
    // item of the first group, is at {1, 2}. A group without items, such as 诗歌, has row 0 alone.
    const QList<std::pair<platform::IndexPath, QString>> rows{
        {{0, 0}, "全部"}, {{1, 0}, "故事"}, {{1, 1}, "童话"}, {{1, 2}, "寓言"}, {{2, 0}, "绘本"},
        {{2, 1}, "情绪管理"}, {{3, 0}, "诗歌"}, {{4, 0}, "绕口令"}};
    for (const auto &[path, text] : rows)
        EXPECT_EQ(rowText(list, path), text) << path.section << "," << path.row;
    EXPECT_EQ(checkedRows(list), (QList<platform::IndexPath>{platform::IndexPath{0, 0}}));
    testsupport::screenshot(window.get(), QStringLiteral("species-filter"));

    // "完成" without a choice: the classroom list of the parent id.
    ASSERT_TRUE(testsupport::tapButtonWhenStill(SquareListViewController::kDoneTitle));
    auto *videos = qobject_cast<SquareMoreViewController *>(nav->topViewController());
    ASSERT_NE(videos, nullptr);
    EXPECT_EQ(videos->upString(), kClassroomParent);
    ASSERT_TRUE(testsupport::waitFor([&] { return !callsTo(first, "/rvq/client_video", false).isEmpty(); }));
    EXPECT_EQ(jsonInfoObject(callsTo(first, "/rvq/client_video", false).first()).value("Resource_species_id").toString(),
              kClassroomParent);
    popScreen();
    // Coming back to the list from the classroom screen must not ask for the species again.
    EXPECT_EQ(callsTo(first, "/rvq/resource_species").size(), 1);

    // The choices are made one after another in the same list, so each also shows that the mark
    // before it was cleared. "全部" in between must bring back the parent's code, and the last one,
    // 情绪管理, is the code "完成" passes on below.
    const struct {
        const char *tap;
        platform::IndexPath row;
        QString code;
    } choices[] = {
        {"故事", {1, 0}, "T11,T012,T0121;"},
        {"寓言", {1, 2}, "T11,T012,T0121,T01212;"},
        {"绕口令", {4, 0}, "T11,T012,T0124;"},
        {"全部", {0, 0}, kClassroomParent},
        {"情绪管理", {2, 1}, "T11,T012,T0122,T01221;"},
    };
    for (const auto &c : choices) {
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QString::fromUtf8(c.tap))) << c.tap;
        testsupport::spin();
        EXPECT_EQ(list->nextString(), c.code) << c.tap;
        EXPECT_EQ(checkedRows(list), (QList<platform::IndexPath>{c.row})) << c.tap;
    }
    testsupport::screenshot(window.get(), QStringLiteral("species-filter-chosen"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(SquareListViewController::kDoneTitle));
    videos = qobject_cast<SquareMoreViewController *>(nav->topViewController());
    ASSERT_NE(videos, nullptr);
    EXPECT_EQ(videos->upString(), QStringLiteral("T11,T012,T0122,T01221;"));
}

TEST_F(ClassroomScreensTest, SpeciesListFailuresTellTheUserAndShowNoRows)
{
    // The wrong bodies are of different lengths: the page with status 200 is 6 + 120 + 7 = 133
    // bytes, while the cut text has at most 50 characters. The reply of the "closed port" case is
    // never fetched, because the address then points elsewhere.
    const struct {
        const char *name;
        FakeReply reply;
        bool closed;
    } cases[] = {
        {"no reply", FakeReply::dropped(), false},
        {"closed port", FakeReply::text(""), true},
        {"HTML error page", FakeReply::html("<html><body><h1>502 Bad Gateway</h1></body></html>", 502), false},
        {"HTML page with 200", FakeReply::html(QByteArray(120, 'x').prepend("<html>").append("</html>"), 200), false},
        {"empty body", FakeReply::text(""), false},
        {"50 characters", FakeReply::text(classroomSpecies().leadIn().left(50).toUtf8()), false},
        {"an item without its marker",
         FakeReply::text((classroomSpecies().leadIn() + R"({"T11,T012,T0123;诗歌":""}]})").toUtf8()), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(replies->mutex);
            replies->species = c.reply;
        }
        // Declared outside the condition so that it lives until the end of the round, while the
        // list makes its request. In the other cases it stays empty.
        std::optional<testsupport::HeldPort> refusing;
        if (c.closed) {
            refusing.emplace();
            qputenv("BRIGHTWICK_URL_RESOURCE", refusing->baseUrl().toUtf8());
        }
        // Every case waits for the same text, so a message left from the case before would satisfy
        // the wait at once.
        platform::ProgressHUD::dismiss();
        auto *list = new SquareListViewController;
        list->setNextStringData(kClassroomParent);
        pushScreen(list);
        EXPECT_TRUE(waitForHud(kClassroomFailed)) << hud().toStdString();
        EXPECT_EQ(list->settingsTableView()->numberOfSections(), 0);
        EXPECT_FALSE(hasDoneButton(list));
        popScreen();
        // Points the resource address back at the first fake, which the next case needs after
        // "closed port".
        setServer("RESOURCE", first);
    }
}

TEST_F(ClassroomScreensTest, PropertiesReaderTakesKeyValueLines)
{
    const struct {
        const char *name;
        QString text;
        QList<std::pair<QString, QString>> expected;
    } cases[] = {
        {"blanks around \"=\" are trimmed, a carriage return stays", "a = 1\r\nb\t=\t2 \n",
         {{"a", "1\r"}, {"b", "2"}}},
        {"a line without \"=\" is skipped", "# note\nkey=value\n\n", {{"key", "value"}}},
        {"the key ends at the first \"=\"", "url=http://x/?a=b", {{"url", "http://x/?a=b"}}},
        {"a later line wins", "k=old\nk=new", {{"k", "new"}}},
        {"empty key and value", "=\n", {{"", ""}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ClassroomPropertiesReply::read(c.text);
        // The size is compared as well as the values, so that an extra key, such as one made from
        // a comment line, is noticed.
        EXPECT_EQ(read.size(), c.expected.size());
        // The default tells a missing key from one with an empty value, which the "=" case needs:
        // there both key and value are empty but the entry must exist.
        for (const auto &[key, value] : c.expected)
            EXPECT_EQ(read.value(key, "(missing)"), value) << key.toStdString();
    }

    // No value means the text cannot be used as sections at all, while 0 means a usable object
    // without a list of descriptions. The screen treats them differently: the first ends in the
    // failure message, the second still gives sections, with empty names. A closing carriage
    // return is whitespace to JSON and does no harm.
    const struct {
        const char *name;
        QString value;
        std::optional<int> descriptions;
    } values[] = {
        {"seven names", QString::fromUtf8(classroomSevenNames().mid(23)), 7},
        {"closed by a carriage return", QString::fromUtf8(classroomSevenNames().mid(23)) + "\r", 7},
        {"descriptions not a list", R"({"cate_info_details":{"cate_name":"x"}})", 0},
        {"no descriptions", R"({"other":1})", 0},
        {"an empty object", "{}", std::nullopt},
        {"a list", R"([{"cate_name":"x"}])", std::nullopt},
        {"not JSON", "cate", std::nullopt},
    };
    for (const auto &v : values) {
        SCOPED_TRACE(v.name);
        const auto descriptions = ClassroomPropertiesReply::sectionDescriptions(v.value);
        // Leaves the test on a mismatch, so past this line either both have a value or neither
        // has, and one check is enough before reading both.
        ASSERT_EQ(descriptions.has_value(), v.descriptions.has_value());
        if (descriptions) {
            EXPECT_EQ(descriptions->size(), *v.descriptions);
        }
    }
}

TEST_F(ClassroomScreensTest, SectionsAreNamedAndFilledFromTheTwoReplies)
{
    auto *screen = openSections();
    ASSERT_TRUE(waitForSections(screen, 5));
    EXPECT_EQ(sectionNames(screen), (QStringList{"语言", "数学", "科学", "艺术", "英语"}));
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(screen->squareCollectionView()->numberOfItems(s), 2) << s;
    // 504 points on its own; inside a host the same grid is expected to be 76 points shorter.
    EXPECT_EQ(screen->squareCollectionView()->frame().height(), 568 - 64);
    testsupport::screenshot(window.get(), QStringLiteral("classroom-sections"));

    // Both properties calls (load and first appearance), each followed by its video call:
    // plain POSTs with nothing in them.
    ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(first, "/rvq/client_video").size() == 2; }));
    const QList<RecordedRequest> properties = callsTo(first, "/GetRURUProperties.ashx");
    EXPECT_EQ(properties.size(), 2);
    for (const RecordedRequest &r : properties) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_TRUE(r.body.isEmpty());
    }
    ASSERT_FALSE(callsTo(first, "/rvq/client_video").isEmpty());
    const QJsonObject info = jsonInfoObject(callsTo(first, "/rvq/client_video").first());
    for (const auto &[key, value] : QList<std::pair<const char *, const char *>>{
             {"Video_num", "4"}, {"Aspect", "1"}, {"Column_id", "05"}, {"Res_defination", "1"}})
        EXPECT_EQ(info.value(key).toString(), value) << key;
    // Only the length is checked, not the value itself.
    EXPECT_EQ(info.value("StreamingNo").toString().size(), 32);

    // Another appearance with sections in place asks for nothing.
    testsupport::waitForRequestsToEnd();
    // Counted only after the earlier calls have ended, so that a late one is not taken for a call
    // of the new appearance. The wait after popScreen gives an unwanted call time to arrive before
    // the counts are compared.
    const int before = first.requestCount();
    pushScreen(new platform::ViewController);
    popScreen();
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(first.requestCount(), before);
}

TEST_F(ClassroomScreensTest, SectionCountFollowsTheVideoReplysKeys)
{
    // The number of sections is the number of keys less "Column_id" and "Total", and at most five:
    // 9 keys give 5, 7 give 5, 5 give 3 and 2 give none. Which sections they are does not follow
    // the codes: without 0503 the third is still 科学, with no items, and the videos of 0504 are not
    // shown.
    const struct {
        const char *name;
        QStringList codes; // plus "Column_id" and "Total"
        QStringList names;
        QList<int> items;
    } cases[] = {
        {"nine keys still give five", {"0501", "0502", "0503", "0504", "0505", "0506", "0507"},
         {"语言", "数学", "科学", "艺术", "英语"}, {2, 2, 2, 2, 2}},
        {"a missing code keeps its header", {"0501", "0502", "0504", "0506", "0507"},
         {"语言", "数学", "科学", "艺术", "英语"}, {2, 2, 0, 2, 2}},
        {"three sections", {"0501", "0502", "0503"}, {"语言", "数学", "科学"}, {2, 2, 2}},
        {"two keys give none", {}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setReplies(FakeReply::text(""), FakeReply::text(classroomProperties(classroomSevenNames())),
                   FakeReply::json(classroomVideos(c.codes)));
        first.clearRequests();
        auto *screen = openSections();
        // Waits for the reply itself and not for a section count, because a count of 0 is already
        // true before anything has arrived.
        ASSERT_TRUE(testsupport::waitFor([&] { return !screen->classDictionary().isEmpty(); }));
        EXPECT_EQ(screen->squareCollectionView()->numberOfSections(), c.names.size());
        EXPECT_EQ(sectionNames(screen), c.names);
        QList<int> items;
        for (int s = 0; s < screen->squareCollectionView()->numberOfSections(); ++s)
            items << screen->squareCollectionView()->numberOfItems(s);
        EXPECT_EQ(items, c.items);
        popScreen();
    }
    // Fewer descriptions than sections: a section without one has an empty name.
    setReplies(FakeReply::text(""), FakeReply::text(classroomProperties(R"(cate_05_sub_property={"cate_info_details":[{"cate_name":"语言"},{"cate_name":"数学"}]})")),
               FakeReply::json(classroomVideos(kClassroomSevenKeys)));
    auto *screen = openSections();
    ASSERT_TRUE(waitForSections(screen, 5));
    // Only the first two places have a description. The other three sections look for theirs past
    // the end of the list and must get an empty name.
    EXPECT_EQ(sectionNames(screen), (QStringList{"语言", "数学", "", "", ""}));
}

TEST_F(ClassroomScreensTest, SecondProvinceAsksTheSecondSoapHost)
{
    // Set before the screen is opened, since the screen makes its first properties call as it
    // loads.
    SettingData::sharedSettingData().provinceCode = QStringLiteral("62000000");
    auto *screen = openSections();
    ASSERT_TRUE(waitForSections(screen, 5));
    EXPECT_TRUE(callsTo(first, "/GetRURUProperties.ashx").isEmpty());
    EXPECT_FALSE(callsTo(second, "/GetRURUProperties.ashx").isEmpty());
}

TEST_F(ClassroomScreensTest, OnItsOwnTheScreenPlaysRecordsOnceAndOpensTheSpeciesList)
{
    auto *screen = openSections();
    ASSERT_TRUE(waitForSections(screen, 5));
    // The same video is played twice and the history must still hold one entry. Item {3, 1} is the
    // second video of the fourth section, 艺术, whose code is 0506, hence "0506-2.mp4" below.
    for (int round = 0; round < 2; ++round) {
        tapItem(screen->squareCollectionView(), {3, 1});
        auto *player = qobject_cast<VideoViewController *>(nav->topViewController());
        ASSERT_NE(player, nullptr);
        // The player gets "Res_address" even though this video has an m3u8 address too.
        EXPECT_EQ(player->videoUrl(), QStringLiteral("http://127.0.0.1:9/v/0506-2.mp4"));
        popScreen();
    }
    // Read back from the file, so the checks below see what was saved and not just what is in
    // memory. A null in the reply comes back as the text "(null)".
    SettingData::sharedSettingData().reloadFromFile();
    const QVariantList history = SettingData::sharedSettingData().historyArray;
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().toMap().value("Res_address_m3u8").toString(), QStringLiteral("http://127.0.0.1:9/v/x.m3u8"));
    EXPECT_EQ(history.first().toMap().value("Res_image_m3u8").toString(), QStringLiteral("(null)"));

    SquareHeaderView *h = header(screen, 1);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return h->nextButton(); }));
    testsupport::spin();
    auto *species = qobject_cast<SquareListViewController *>(nav->topViewController());
    ASSERT_NE(species, nullptr);
    EXPECT_EQ(species->nextStringData(), QStringLiteral("T11,T012;"));
    EXPECT_EQ(species->title(), QStringLiteral("数学"));
    popScreen();

    // The search and history notifications reach the screen only while it shows.
    platform::NotificationCenter::defaultCenter().post(SquareMoreViewController::kSearchNotification);
    testsupport::spin();
    ASSERT_NE(qobject_cast<SearchHisstoryViewController *>(nav->topViewController()), nullptr);
    // With the search screen on top, the history notification must change nothing. The same
    // notification is posted again after the pop and does open its screen, which shows that the
    // unchanged depth was not due to a dead notification.
    const int depth = int(nav->viewControllers().size());
    platform::NotificationCenter::defaultCenter().post(SquareMoreViewController::kSequreNotification);
    testsupport::spin();
    EXPECT_EQ(int(nav->viewControllers().size()), depth);
    popScreen();
    platform::NotificationCenter::defaultCenter().post(SquareMoreViewController::kSequreNotification);
    testsupport::spin();
    EXPECT_NE(qobject_cast<SquareHistoryViewController *>(nav->topViewController()), nullptr);
}

TEST_F(ClassroomScreensTest, InsideAHostTapsGoToTheDelegateAndNothingIsPushed)
{
    RecordingHost host;
    auto *screen = openSections(true, &host);
    ASSERT_TRUE(waitForSections(screen, 5));
    // 428 points, 76 fewer than when the screen stands on its own.
    EXPECT_EQ(screen->squareCollectionView()->frame().height(), 568 - 64 - 76);
    const int depth = int(nav->viewControllers().size());

    // The first video is the one with a null "Res_address_m3u8", so the host is expected to
    // receive "(null)" for it.
    tapItem(screen->squareCollectionView(), {0, 0});
    SquareHeaderView *h = header(screen, 3);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return h->nextButton(); }));
    testsupport::spin();
    EXPECT_EQ(int(nav->viewControllers().size()), depth);
    EXPECT_EQ(nav->topViewController(), screen);

    ASSERT_EQ(host.videos.size(), 1);
    EXPECT_EQ(host.videos.first().value("ResourceName").toString(), QStringLiteral("课堂 0501-1"));
    EXPECT_EQ(host.videos.first().value("Res_address_m3u8").toString(), QStringLiteral("(null)"));
    ASSERT_EQ(host.buttons.size(), 1);
    // The host gets the section's name and its species code, the same two things the species list
    // gets as title and parent when the screen is on its own.
    EXPECT_EQ(host.buttons.first(), (QVariantMap{{"title", "艺术"}, {"sectionNum", "T11,T017;"}}));
    SettingData::sharedSettingData().reloadFromFile();
    // The tap is recorded in the history even though the host, and not this screen, is left to
    // play the video.
    EXPECT_EQ(SettingData::sharedSettingData().historyArray.size(), 1);
}

TEST_F(ClassroomScreensTest, BadRepliesSayTheyFailedOrStaySilentAsTheyShould)
{
    const QByteArray seven = classroomVideos(kClassroomSevenKeys);
    // The cases fall into two kinds. Properties without a sections line, or with an empty one,
    // leave the screen empty and silent, and an error page counts as such even with status 500. A
    // sections value or video reply that is there but unusable, or a call that fails, must show
    // the message; for the videos a 503 is such a failure.
    const struct {
        const char *name;
        FakeReply properties;
        FakeReply videos;
        bool error;
        int sections;
    } cases[] = {
        {"properties as an HTML page", FakeReply::html("<html><body>维护中</body></html>", 500), FakeReply::json(seven), false, 0},
        {"no sections line", FakeReply::text("refresh_minutes=30\n"), FakeReply::json(seven), false, 0},
        {"an empty sections line", FakeReply::text("cate_05_sub_property = \n"), FakeReply::json(seven), false, 0},
        {"sections not an object", FakeReply::text(R"(cate_05_sub_property=[{"cate_name":"语言"}])"), FakeReply::json(seven), true, 0},
        {"sections an empty object", FakeReply::text("cate_05_sub_property={}"), FakeReply::json(seven), true, 0},
        {"properties call dropped", FakeReply::dropped(), FakeReply::json(seven), true, 0},
        {"videos not an object", FakeReply::text(classroomProperties(classroomSevenNames())), FakeReply::json("[1,2]"), true, 0},
        {"videos an empty object", FakeReply::text(classroomProperties(classroomSevenNames())), FakeReply::json("{}"), true, 0},
        {"videos empty body", FakeReply::text(classroomProperties(classroomSevenNames())), FakeReply::text(""), true, 0},
        {"videos call fails", FakeReply::text(classroomProperties(classroomSevenNames())), FakeReply::html("<html></html>", 503), true, 0},
        {"a description list that is no list", FakeReply::text(R"(cate_05_sub_property={"cate_info_details":"x"})"),
         FakeReply::json(seven), false, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setReplies(FakeReply::text(""), c.properties, c.videos);
        first.clearRequests();
        platform::ProgressHUD::dismiss();
        auto *screen = openSections();
        if (c.error) {
            EXPECT_TRUE(waitForHud(kClassroomFailed)) << hud().toStdString();
        } else {
            // Both properties replies have come back.
            ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(first, "/GetRURUProperties.ashx").size() == 2; }));
            // A request is in the log before its reply has been dealt with, so the check for
            // silence has to wait for the end of the calls. Made earlier, it would pass before
            // anything could have failed.
            testsupport::waitForRequestsToEnd();
            EXPECT_FALSE(platform::ProgressHUD::isVisible()) << hud().toStdString();
        }
        // No wait for 0 sections, which would succeed at once. Those cases rely on the waits above
        // and on the check that follows.
        if (c.sections) {
            EXPECT_TRUE(waitForSections(screen, c.sections));
        }
        EXPECT_EQ(screen->squareCollectionView()->numberOfSections(), c.sections);
        popScreen();
    }
}

TEST_F(ClassroomScreensTest, AFailedVideoReplyLeavesTheGridAsItWas)
{
    auto *screen = openSections();
    ASSERT_TRUE(waitForSections(screen, 5));
    setReplies(FakeReply::text(""), FakeReply::text(classroomProperties(classroomSevenNames())), FakeReply::json("[]"));
    platform::ProgressHUD::dismiss();
    // Called directly, because a screen that already has its sections asks for nothing when it
    // appears again.
    screen->getDataToService();
    EXPECT_TRUE(waitForHud(kClassroomFailed));
    EXPECT_EQ(screen->squareCollectionView()->numberOfSections(), 5);
    // The last section is checked as well as the count, so that a grid which kept its sections but
    // lost their videos would fail.
    EXPECT_EQ(screen->squareCollectionView()->numberOfItems(4), 2);
}

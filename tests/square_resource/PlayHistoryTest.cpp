/*
 * Checks how plays are added to and removed from the saved history, working on the shared settings
 * object and the file behind it. Items go in as the JSON the service would send, through the add
 * function for their kind, and the result is compared in memory, after a reload and as Python's
 * plistlib reads the file. The settings object outlives a test, so the fixture reloads it on both
 * sides of the sandbox and the table tests reset the history for each case.
 */
#include "support/TestSupport.h"

#include "core/SettingData.h"
#include "square/SquarePlayHistory.h"

#include <QJsonDocument>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The first three choose which add function gets the item; Restart stands for closing and
// reopening the app by reloading the settings file.
enum class HistoryAdd { Resource, Classroom, Section, Restart };

struct HistoryStep {
    HistoryAdd add;
    // Left empty for Restart, which does not read it.
    const char *json;  // the item as the service sent it
};

QVariantMap historyItem(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).toVariant().toMap();
}

void runHistoryStep(const HistoryStep &step)
{
    switch (step.add) {
    case HistoryAdd::Resource:
        SquarePlayHistory::addResourceEntry(historyItem(step.json));
        break;
    case HistoryAdd::Classroom:
        SquarePlayHistory::addClassroomEntry(historyItem(step.json));
        break;
    case HistoryAdd::Section:
        SquarePlayHistory::addSectionEntry(historyItem(step.json));
        break;
    case HistoryAdd::Restart:
        SettingData::sharedSettingData().reloadFromFile();
        break;
    }
}

// The "history" arrays of settings files as Python's plistlib reads them, as JSON, one
// line per file (one interpreter for all of them).
QList<QByteArray> historiesByPlistlib(const QStringList &paths)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"),
                             QStringLiteral("import json,plistlib,sys\n"
                                            "for p in sys.argv[1:]:\n"
                                            "  d=plistlib.load(open(p,'rb'))\n"
                                            "  print(json.dumps(d.get('history'), ensure_ascii=False, sort_keys=True, separators=(',',':')))")}
                     + paths);
    // Waits without a time limit; the call also returns false when python3 cannot be started.
    // Either way the test is marked as failed and the caller gets an empty list.
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    // The last newline is trimmed first, as split would otherwise return one empty entry more than
    // there are files.
    return python.readAllStandardOutput().trimmed().split('\n');
}

QByteArray historyByPlistlib(const QString &path)
{
    // value(0) gives an empty array when the interpreter failed, where at(0) would be out of
    // range.
    return historiesByPlistlib({path}).value(0);
}

// Passes the expected text through Qt's own writer, so that both sides of the comparison have the
// same key order and number format.
QByteArray canonicalJson(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).toJson(QJsonDocument::Compact);
}

} // namespace

class PlayHistoryTest : public testsupport::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // Comes after the base set-up, so the shared object takes its content from the sandbox and
        // drops what an earlier test left in memory.
        SettingData::sharedSettingData().reloadFromFile();
    }
    void TearDown() override
    {
        SandboxTest::TearDown();
        // Reloads once the sandbox is torn down, so this test's history does not stay in memory
        // for the next one.
        SettingData::sharedSettingData().reloadFromFile();
    }
};

// A resource is known by its id as text, so 5 and "5" are one and a changed count is ignored. A
// classroom video is compared as a whole after nulls are dropped: {"a":null,"b":[1,null]} is
// stored as {"b":[1]}, 3 equals 3.0, but a count of 4 makes a new entry. Section entries turn a
// null or missing streaming member into the text "(null)".
TEST_F(PlayHistoryTest, AddRulesHoldAcrossARestartAsTheFileHoldsThem)
{
    using enum HistoryAdd;
    const struct {
        const char *name;
        std::vector<HistoryStep> steps;
        const char *history;  // as plistlib reads the file, keys sorted
    } cases[] = {
        {"the same resource twice keeps its first place and content",
         {{Resource, R"({"ResourceId":"7","ResourceName":"小星星","Browse_count":10})"},
          {Resource, R"({"ResourceId":"8","ResourceName":"月亮船"})"},
          {Restart, ""},
          {Resource, R"({"ResourceId":"7","ResourceName":"小星星","Browse_count":11})"}},
         R"([{"Browse_count":10,"ResourceId":"7","ResourceName":"小星星"},{"ResourceId":"8","ResourceName":"月亮船"}])"},
        {"two ids with one title are both kept",
         {{Resource, R"({"ResourceId":"1","ResourceName":"小星星"})"}, {Resource, R"({"ResourceId":"2","ResourceName":"小星星"})"}},
         R"([{"ResourceId":"1","ResourceName":"小星星"},{"ResourceId":"2","ResourceName":"小星星"}])"},
        {"an id as number and as text is one resource",
         {{Resource, R"({"ResourceId":5,"ResourceName":"A"})"}, {Restart, ""}, {Resource, R"({"ResourceId":"5","ResourceName":"B"})"}},
         R"([{"ResourceId":5,"ResourceName":"A"}])"},
        {"resources without an id never match",
         {{Resource, R"({"ResourceName":"无编号"})"}, {Resource, R"({"ResourceName":"无编号"})"},
          {Resource, R"({"ResourceId":null,"ResourceName":"空编号"})"}, {Resource, R"({"ResourceId":null,"ResourceName":"空编号"})"}},
         R"([{"ResourceName":"无编号"},{"ResourceName":"无编号"},{"ResourceName":"空编号"},{"ResourceName":"空编号"}])"},
        {"the same classroom video twice, with nulls, across a restart",
         {{Classroom, R"({"ResourceName":"洗手","Browse_count":3,"Res_address_m3u8":null,"x":{"a":null,"b":[1,null]}})"},
          {Restart, ""},
          {Classroom, R"({"ResourceName":"洗手","Browse_count":3.0,"Res_address_m3u8":null,"x":{"a":null,"b":[1,null]}})"}},
         R"([{"Browse_count":3,"ResourceName":"洗手","x":{"b":[1]}}])"},
        {"a classroom video whose count changed is added again",
         {{Classroom, R"({"ResourceName":"洗手","Browse_count":3})"}, {Classroom, R"({"ResourceName":"洗手","Browse_count":4})"}},
         R"([{"Browse_count":3,"ResourceName":"洗手"},{"Browse_count":4,"ResourceName":"洗手"}])"},
        {"a resource and a classroom entry of one video are both kept",
         {{Resource, R"({"ResourceId":"9","ResourceName":"龟兔赛跑"})"}, {Classroom, R"({"ResourceName":"龟兔赛跑"})"}},
         R"([{"ResourceId":"9","ResourceName":"龟兔赛跑"},{"ResourceName":"龟兔赛跑"}])"},
        {"section entries keep the streaming members as text",
         {{Section, R"({"ResourceName":"认识钟表","Res_image_m3u8":"http://h/p.png","Res_address_m3u8":null})"},
          {Restart, ""},
          {Section, R"({"ResourceName":"认识钟表","Res_image_m3u8":"http://h/p.png"})"},
          {Section, R"({"ResourceName":"量一量","Res_address_m3u8":12})"}},
         R"j([{"Res_address_m3u8":"(null)","Res_image_m3u8":"http://h/p.png","ResourceName":"认识钟表"},)j"
         R"j({"Res_address_m3u8":"12","Res_image_m3u8":"(null)","ResourceName":"量一量"}])j"},
    };
    QStringList savedFiles;
    QList<QByteArray> expectedFiles;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SettingData::sharedSettingData().upDateHistoryArray({});
        for (const HistoryStep &step : c.steps)
            runHistoryStep(step);
        // Taken before the reload, so the next comparison shows whether saving and loading changed
        // a value or its type.
        const QByteArray inMemory = QJsonDocument::fromVariant(SettingData::sharedSettingData().historyArray).toJson(QJsonDocument::Compact);
        runHistoryStep({Restart, ""});
        const QByteArray afterRestart = QJsonDocument::fromVariant(SettingData::sharedSettingData().historyArray).toJson(QJsonDocument::Compact);
        EXPECT_EQ(afterRestart, inMemory);
        EXPECT_EQ(afterRestart, canonicalJson(c.history));
        // The next case overwrites the settings file, so a copy is kept under a running number,
        // starting with history-0.plist.
        savedFiles << homePath() + QStringLiteral("/history-%1.plist").arg(savedFiles.size());
        ASSERT_TRUE(QFile::copy(SettingData::settingFilePath(), savedFiles.last()));
        expectedFiles << QByteArray(c.history);
    }
    // Compares raw bytes, so the expected texts must follow the script's output: no spaces,
    // unescaped Chinese and keys in code order, where "Res_image_m3u8" comes before "ResourceName"
    // because "_" sorts before "o".
    EXPECT_EQ(historiesByPlistlib(savedFiles), expectedFiles);
}

TEST_F(PlayHistoryTest, TheFirstPlayCreatesTheSavedArray)
{
    EXPECT_TRUE(SettingData::sharedSettingData().historyArray.isEmpty());
    QFile::remove(SettingData::settingFilePath());
    SettingData::sharedSettingData().reloadFromFile();  // the seed file holds an empty one
    EXPECT_TRUE(SettingData::sharedSettingData().historyArray.isEmpty());
    // Returns true for an entry that was added. The null "Duration" is dropped and does not appear
    // in the file.
    EXPECT_TRUE(SquarePlayHistory::addResourceEntry(historyItem(R"({"ResourceId":"1","Duration":null})")));
    EXPECT_EQ(historyByPlistlib(SettingData::settingFilePath()), QByteArray(R"([{"ResourceId":"1"}])"));
}

TEST_F(PlayHistoryTest, RemovalWritesGroupByKindOrKeepTheGridsOrder)
{
    const QVariantMap v1{{"ResourceId", "1"}, {"ExtensionName", "MP4"}};
    const QVariantMap a1{{"ResourceId", "2"}, {"ExtensionName", "MP3"}};
    const QVariantMap v2{{"ResourceId", "3"}, {"ExtensionName", "MP4"}};
    const QVariantMap c1{{"ResourceName", "洗手"}};  // a classroom entry counts as audio
    const QVariantMap v3{{"ResourceId", "4"}, {"ExtensionName", "MP4"}};
    const struct {
        const char *name;
        // Tells which kind `remaining` replaces: true for the videos, false for the audio entries.
        bool videos;
        QVariantList remaining;
        QVariantList expected;
    } cases[] = {
        {"one video deleted", true, {v1, v3}, {v1, v3, a1, c1}},
        {"videos cleared", true, {}, {a1, c1}},
        {"one audio deleted", false, {c1}, {c1, v1, v2, v3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SettingData::sharedSettingData().upDateHistoryArray({v1, a1, v2, c1, v3});
        // Writes the given entries first and then those of the other kind in their stored order.
        // From v1, a1, v2, c1, v3 with v1 and v3 remaining, v2 disappears and the file holds v1,
        // v3, a1, c1.
        SquarePlayHistory::writeRemainingOfKind(c.videos, c.remaining);
        SettingData::sharedSettingData().reloadFromFile();
        EXPECT_EQ(SettingData::sharedSettingData().historyArray, c.expected);
    }
    // Unlike the call above, this replaces the whole history and keeps the given order without
    // grouping, so v3 and c1 are all that is left.
    SquarePlayHistory::writeList({v3, c1});
    SettingData::sharedSettingData().reloadFromFile();
    EXPECT_EQ(SettingData::sharedSettingData().historyArray, (QVariantList{v3, c1}));
}

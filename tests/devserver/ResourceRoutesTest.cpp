/*
 * Checks the resource host's catalogue, search, species texts and media files, and the classroom
 * properties on the two SOAP hosts. Catalogue queries travel as a JSON object inside one form
 * field, "JsonInfo", and come back as a list, an object or a text, depending on the path. Some
 * replies are also run through the app's own readers, so a change of format on either side shows
 * up here. The expected counts and titles rest on the seeded catalogue and have to change with it.
 */
#include "DevServerFixture.h"

#include "square/ClassroomPropertiesReply.h"
#include "square/ResourceItems.h"
#include "square/SquareSpeciesCut.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

class ResourceRoutesTest : public DevServerFixture {
protected:
    // The JSON reply of a call with that "JsonInfo"; fails the test unless it is 200.
    QJsonValue call(const std::string &path, const QJsonObject &info) const
    {
        const auto res = postForm(QStringLiteral("RESOURCE"), path, {{"JsonInfo", QJsonDocument(info).toJson().toStdString()}});
        // A null res means that no answer came, which the message shows as -1.
        if (!res || res->status != 200) {
            ADD_FAILURE() << path << " answered " << (res ? res->status : -1);
            // The null value turns into an empty array or object in the callers. They run on
            // without a crash, and the failure is already recorded.
            return {};
        }
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(res->body));
        // resources_share answers with a bare list and client_video with an object, so both forms
        // are passed on. A body that is not JSON ends up as an empty object.
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    QJsonArray share(const QJsonObject &info) const { return call("/rvq/resources_share", info).toArray(); }
};

// Walks one category page by page, then checks filters that leave few items or none.
TEST_F(ResourceRoutesTest, ResourcesPageByCategoryAgeGroupAndKind)
{
    const QJsonObject bedtime{{"ResourceSpeciesId", "T11,T028,T0113;"}, {"GradeId", "G02"}, {"ExtensionName", "MP4|SWF"},
                              {"IsCount_size", "1"}, {"Limit", "9"}};
    QSet<QString> ids;
    QSet<QString> endings;
    // 9 + 9 + 5 makes the 23 items of this query. The fourth page lies past the end and must be an
    // empty list, not an error.
    const int pageSizes[] = {9, 9, 5, 0};
    for (int page = 1; page <= 4; ++page) {
        QJsonObject info = bedtime;
        info.insert("Page_num", QString::number(page));
        const QJsonArray items = share(info);
        EXPECT_EQ(items.size(), pageSizes[page - 1]) << "page " << page;
        for (const QJsonValue &value : items) {
            const QJsonObject item = value.toObject();
            // Collected over all pages: 23 different ids for 23 items mean that no page repeats an
            // item of another.
            ids.insert(item.value("ResourceId").toString());
            EXPECT_TRUE(QSet<QString>({"MP4", "SWF"}).contains(item.value("ExtensionName").toString()));
            // The count has to be a JSON number; digits in a string would fail here.
            EXPECT_TRUE(item.value("Browse_count").isDouble());
            EXPECT_EQ(item.value("Duration").toString().size(), 5);
            EXPECT_TRUE(item.value("ResourceIcon").toString().startsWith(server.baseUrl("RESOURCE") + "/pictures/"));
            // Keeps the case of the ending, so that ".mp4" and ".MP4" count as two and both can be
            // asked for below.
            endings.insert(item.value("ResourceUrl").toString().right(4));
        }
    }
    EXPECT_EQ(ids.size(), 23);
    EXPECT_TRUE(endings.contains(".mp4") && endings.contains(".MP4"));

    const struct {
        const char *name;
        QJsonObject info;
        int count;
    } cases[] = {
        {"an empty age group", {{"ResourceSpeciesId", "T11,T028,T0100;"}, {"GradeId", "G17"}, {"ExtensionName", "MP4|SWF"}, {"Limit", "9"}, {"Page_num", "1"}}, 0},
        {"audio of one group", {{"ResourceSpeciesId", "T11,T028,T0112;"}, {"GradeId", "G03"}, {"ExtensionName", "MP3"}, {"Limit", "9"}, {"Page_num", "1"}}, 3},
        {"an unknown category", {{"ResourceSpeciesId", "T11,T999;"}, {"GradeId", "G02"}, {"ExtensionName", "MP4"}, {"Limit", "9"}, {"Page_num", "1"}}, 0},
    };
    // An unknown category or an empty age group still answers 200 with an empty list, since call()
    // fails the test on any other status.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(share(c.info).size(), c.count);
    }
}

// Ties the app's list of categories to the served catalogue: the codes must agree in content and
// order, and each code must bring titles that belong to its tile.
TEST_F(ResourceRoutesTest, EachEarlyEducationTileListsItsOwnCategory)
{
    // The home's grid in its order: the tile's title, the code it sends and one title of its own.
    const struct {
        const char *tile;
        const char *code;
        const char *ownTitle;
    } tiles[] = {
        {"睡前故事", "T11,T028,T0112;", "月亮船"},   {"儿歌童谣", "T11,T028,T0113;", "小星星"},
        {"故事王国", "T11,T028,T0101;", "龟兔赛跑"}, {"国学启蒙", "T11,T028,T0095;", "三字经"},
        {"唐诗宋词", "T11,T028,T0096;", "静夜思"},   {"儿童绘本", "T11,T028,T0114;", "小熊过生日"},
        {"宝宝英语", "T11,T028,T0115;", "Hello Song"}, {"科普益智", "T11,T028,T0116;", "种子发芽了"},
        {"学前课堂", "T11,T028,T0100;", "认识钟表"},
    };
    QStringList codes, tileNames;
    for (const auto &t : tiles) {
        codes << QString::fromUtf8(t.code);
        tileNames << QString::fromUtf8(t.tile);
    }
    // Compares in order, so swapping two tiles in the app fails even when the codes are the same.
    EXPECT_EQ(ResourceSpeciesList::earlyEducationCategories(), codes);
    for (const auto &t : tiles) {
        SCOPED_TRACE(t.tile);
        QStringList names;
        // Four age groups times two kinds make eight calls per tile. The titles are gathered over
        // all of them, because a tile's own title need only appear in one.
        for (const char *grade : {"G02", "G03", "G16", "G17"}) {
            for (const char *kind : {"MP4|SWF", "MP3"}) {
                const QJsonArray items = share({{"ResourceSpeciesId", t.code}, {"GradeId", grade}, {"ExtensionName", kind},
                                                {"Limit", "100"}, {"Page_num", "1"}});
                for (const QJsonValue &item : items) {
                    names << item.toObject().value("ResourceName").toString();
                    // The call asks for "MP4|SWF", yet only MP4 may come back in these categories.
                    if (QLatin1String(kind) != QLatin1String("MP3")) {
                        EXPECT_EQ(item.toObject().value("ExtensionName").toString(), "MP4") << "no Flash item plays";
                    }
                }
            }
        }
        ASSERT_FALSE(names.isEmpty());
        EXPECT_TRUE(names.contains(QString::fromUtf8(t.ownTitle)));
        // A title that names a category names this tile's.
        for (const QString &name : std::as_const(names)) {
            // The part before the first space, or the whole title when it has none. "Hello Song"
            // gives "Hello", which is no tile name and is passed over; a title that starts with
            // another tile's name fails.
            const QString prefix = name.section(QLatin1Char(' '), 0, 0);
            if (tileNames.contains(prefix)) {
                EXPECT_EQ(prefix, QString::fromUtf8(t.tile)) << name.toStdString();
            }
        }
    }
}

TEST_F(ResourceRoutesTest, SearchMatchesTitlesAcrossTheJoinedCategories)
{
    // The nine codes are joined by "|", and each keeps its closing ";".
    const QString nine = "T11,T028,T0112;|T11,T028,T0113;|T11,T028,T0101;|T11,T028,T0095;|T11,T028,T0096;|"
                         "T11,T028,T0114;|T11,T028,T0115;|T11,T028,T0116;|T11,T028,T0100;";
    // No GradeId is sent, so the search is not tied to one age group.
    const QJsonArray found = share({{"ResourceSpeciesId", nine}, {"ResourceName", "月亮"}, {"ExtensionName", "MP4"},
                                    {"Limit", "9"}, {"Page_num", "1"}});
    // Without this the loop below would pass on an empty result.
    ASSERT_FALSE(found.isEmpty());
    for (const QJsonValue &value : found) {
        EXPECT_TRUE(value.toObject().value("ResourceName").toString().contains("月亮"));
        EXPECT_EQ(value.toObject().value("ExtensionName").toString(), "MP4");
    }
    // These characters have a meaning in form data or in search patterns. They must arrive as
    // plain text and match no title, and the call must still answer 200. It also does without a
    // limit and a page number.
    EXPECT_TRUE(share({{"ResourceSpeciesId", nine}, {"ResourceName", "a+b&c=d 中%"}, {"ExtensionName", "MP4"}}).isEmpty());
}

// One path gives two kinds of answer: a page of videos under "res" for species codes, and lists by
// section for a column id.
TEST_F(ResourceRoutesTest, ClassroomVideosPageWithATotalAndTheColumnAnswersBySection)
{
    // Codes are joined by "*" here, not by "|" as in resources_share. No limit is sent, so the
    // service picks the page size.
    const QJsonObject page = call("/rvq/client_video", {{"Resource_species_id", "T11,T011;*T11,T012;"}, {"Aspect", "1"},
                                                        {"Page_num", "1"}, {"Res_defination", "1"}}).toObject();
    const QJsonArray res = page.value("res").toArray();
    ASSERT_EQ(res.size(), 12);  // the service's own page size
    // The total is read from the first item and not from the page object. 28 videos in pages of 12
    // give 12, 12 and 4, which is why page 3 must hold four.
    EXPECT_EQ(res.first().toObject().value("Total").toInt(), 28);
    EXPECT_TRUE(res.first().toObject().value("Res_address").toString().endsWith(".mp4"));
    const QJsonArray third = call("/rvq/client_video", {{"Resource_species_id", "T11,T011;*T11,T012;"}, {"Page_num", "3"}})
                                 .toObject().value("res").toArray();
    EXPECT_EQ(third.size(), 4);

    const QJsonArray washing = call("/rvq/client_video", {{"Resource_species_id", "T11,T011;*T11,T012;*T11,T021;*T11,T028;*T11,T017;"},
                                                          {"Key_word", "洗手"}, {"Limit", "8"}, {"Page_num", "1"}})
                                   .toObject().value("res").toArray();
    ASSERT_FALSE(washing.isEmpty());
    for (const QJsonValue &value : washing)
        EXPECT_TRUE(value.toObject().value("ResourceName").toString().contains("洗手"));

    const QJsonObject column = call("/rvq/client_video", {{"Video_num", "4"}, {"Aspect", "1"}, {"Column_id", "05"}}).toObject();
    const QStringList keys = column.keys();
    // The key set is compared whole, so a further section fails the test just as a missing one
    // does. Each section then has to hold the four videos that "Video_num" asked for.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              QSet<QString>({"0501", "0502", "0503", "0506", "0507", "Column_id", "Total"}));
    for (const char *section : {"0501", "0502", "0503", "0506", "0507"})
        EXPECT_EQ(column.value(section).toArray().size(), 4) << section;
}

// The text is made of a lead-in of 94 characters ending in " [", then the groups, then "]}". The
// lead-in contains the code, and all five codes have nine characters, so its length stays the
// same.
TEST_F(ResourceRoutesTest, SpeciesTextsHaveTheirFixedLeadInAndClose)
{
    for (const char *code : {"T11,T011;", "T11,T012;", "T11,T021;", "T11,T017;", "T11,T028;"}) {
        SCOPED_TRACE(code);
        // Posts directly instead of through call(), because the exact characters of the body
        // matter and not its parsed value.
        const auto res = postForm("RESOURCE", "/rvq/resource_species",
                                  {{"JsonInfo", QJsonDocument(QJsonObject{{"Resource_species_id", code}}).toJson().toStdString()}});
        ASSERT_TRUE(res);
        const QString text = QString::fromStdString(res->body);
        // 94 for the lead-in and 2 for the close make 96. Anything longer has at least one
        // character of groups between them.
        ASSERT_GT(text.size(), 96);
        EXPECT_TRUE(text.left(94).endsWith(" ["));
        EXPECT_TRUE(text.left(94).contains(QLatin1String(code)));
        EXPECT_TRUE(text.endsWith("]}"));
        // The groups between the lead-in and the close read as JSON objects.
        EXPECT_TRUE(QJsonDocument::fromJson(("[" + text.mid(94).chopped(2) + "]").toUtf8()).isArray());
    }
}

// Feeds a served text to the app's own cutter, which must find the groups and their items in
// catalogue order.
TEST_F(ResourceRoutesTest, SpeciesTextsCutIntoTheCataloguesGroups)
{
    // "T11,T011;": two groups with items, then two without.
    const auto res = postForm("RESOURCE", "/rvq/resource_species",
                              {{"JsonInfo", QJsonDocument(QJsonObject{{"Resource_species_id", "T11,T011;"}}).toJson().toStdString()}});
    ASSERT_TRUE(res);
    const auto groups = SquareSpeciesCut::groups(QString::fromStdString(res->body));
    ASSERT_TRUE(groups);
    // Each group starts with its own code and name, and its items follow with codes one part
    // longer, as T01111 under T0111. A group without items holds just its own entry.
    const QList<SquareSpeciesGroup> expected{
        {{"T11,T011,T0111;", "音乐"}, {"T11,T011,T0111,T01111;", "儿歌"}, {"T11,T011,T0111,T01112;", "律动"},
         {"T11,T011,T0111,T01113;", "音乐游戏"}},
        {{"T11,T011,T0112;", "舞蹈"}, {"T11,T011,T0112,T01121;", "民族舞"}, {"T11,T011,T0112,T01122;", "韵律操"}},
        {{"T11,T011,T0113;", "歌曲欣赏"}},
        {{"T11,T011,T0114;", "乐器"}},
    };
    EXPECT_EQ(*groups, expected);
}

// The reply is plain text that the app reads in two steps: first into properties, then the value
// under kSectionsKey into descriptions. Both hosts must give the same seven names in the same
// order.
TEST_F(ResourceRoutesTest, ClassroomPropertiesNameTheSevenSectionsOnBothSoapHosts)
{
    for (const char *service : {"SOAP", "SOAP2"}) {
        SCOPED_TRACE(service);
        // The request carries no data; the path alone asks for the properties.
        const auto res = client(service).Post("/GetRURUProperties.ashx", std::string(), "text/plain");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        const QString text = QString::fromStdString(res->body);
        EXPECT_TRUE(text.contains("\r\n"));
        const auto properties = ClassroomPropertiesReply::read(text);
        EXPECT_EQ(properties.value("refresh_minutes"), "30");
        const auto descriptions = ClassroomPropertiesReply::sectionDescriptions(properties.value(ClassroomPropertiesReply::kSectionsKey));
        ASSERT_TRUE(descriptions);
        QStringList names;
        for (const QVariant &description : *descriptions)
            names << ClassroomPropertiesReply::descriptionName(description);
        EXPECT_EQ(names, (QStringList{"语言", "数学", "科学", "社会", "健康", "艺术", "英语"}));
    }
}

// Three bad inputs on three paths: the field is absent, its text does not parse, or it parses to a
// list where an object is needed. All nine calls must get the same kind of page.
TEST_F(ResourceRoutesTest, CallsWithoutAJsonObjectGetABadRequestPage)
{
    const struct {
        const char *name;
        httplib::Params params;
    } cases[] = {
        {"no field", {{"Other", "{}"}}},
        {"not JSON", {{"JsonInfo", "ResourceName=x"}}},
        {"a list", {{"JsonInfo", "[]"}}},
    };
    for (const char *path : {"/rvq/resources_share", "/rvq/client_video", "/rvq/resource_species"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(path) + " " + c.name);
            const auto res = postForm("RESOURCE", path, c.params);
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 400);
            // Searches within the header, so a charset after the type does no harm.
            EXPECT_NE(res->get_header_value("Content-Type").find("text/html"), std::string::npos);
        }
    }
}

TEST_F(ResourceRoutesTest, MediaFilesServeVideoAndAudioWithRanges)
{
    // Both endings play the lesson, long enough for the app's download to start playing it.
    httplib::Client media = client("RESOURCE");
    // Both ends of a byte range are included, so this asks for the first 65536 bytes.
    const auto lower = media.Get("/media/10026.mp4", {{"Range", "bytes=0-65535"}});
    const auto upper = media.Get("/media/10027.MP4", {{"Range", "bytes=0-65535"}});
    const auto lesson = media.Get("/video/lesson-01", {{"Range", "bytes=0-65535"}});
    ASSERT_TRUE(lower && upper && lesson);
    EXPECT_EQ(lower->status, 206);
    EXPECT_EQ(lower->get_header_value("Content-Type"), "video/mp4");
    // The two catalogue addresses and the lesson must give the same bytes, which also shows that
    // ".MP4" in capitals is served like ".mp4".
    EXPECT_EQ(lower->body, upper->body);
    EXPECT_EQ(lower->body, lesson->body);
    // An MP4 file opens with a box whose first four bytes are its size and whose next four are its
    // type, here "ftyp".
    EXPECT_EQ(lower->body.substr(4, 4), "ftyp");
    const std::string range = lower->get_header_value("Content-Range");
    // The header reads like "bytes 0-65535/total". The number after the slash is the length of the
    // whole file, not of the part sent.
    EXPECT_GT(std::stoll(range.substr(range.find('/') + 1)), 2000000);
    const auto part = media.Get("/media/10026.mp4", {{"Range", "bytes=100-199"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    // Bytes 100 to 199 are 100 bytes and must equal the same stretch of the first answer, so an
    // offset wrong by one shows.
    EXPECT_EQ(part->body, lower->body.substr(100, 100));
    const auto audio = get("RESOURCE", "/media/10030.mp3");
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->get_header_value("Content-Type"), "audio/mpeg");
    EXPECT_GT(audio->body.size(), 1000u);
    // The number 10030 is served as mp3, but the ending counts too: with ".txt" there is no such
    // file.
    EXPECT_EQ(get("RESOURCE", "/media/10030.txt")->status, 404);
}

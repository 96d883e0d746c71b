/*
 * Checks the routes for pick-up persons and for a child's face photo. Each test puts a picture
 * straight into the upload store, passes its id to a JSON route and then looks in the recognize
 * store for the stored file's name. Ids that name no upload are tried first, so that a refusal is
 * seen before the accepted call.
 */
#include "DevServerFixture.h"

#include "tools/devserver/RecognizeStore.h"
#include "tools/devserver/UploadStore.h"

#include <QJsonArray>

// Child 71002 starts with one person, goes to two after the accepted call and is back at one after
// the deletion. The two persons of 71001 show that the seeds are kept per child.
TEST_F(DevServerFixture, PickUpPersonsAreAddedFromAnUploadAndDeletedByPkid)
{
    const QString json = QStringLiteral("JSON");
    EXPECT_EQ(server.recognize().persons("71001").size(), 2);
    EXPECT_EQ(server.recognize().persons("71002").size(), 1);
    const auto stored = server.uploads().store(QByteArray("jpeg"), "picture.jpg", "image/jpeg", "10002$11000000", 195, 147);
    ASSERT_TRUE(stored);
    httplib::Params add{{"provinceCode", "11000000"}, {"transactionID", "AB"}, {"studentId", "71002"},
                        {"name", "舅舅"},              {"timeStamp", "x"},      {"phtoId", "nope"}};
    // The refused call must add nobody. If it did, the count after the accepted call would be
    // three and not two.
    EXPECT_EQ(getJson(json, "/babySafely/addBabyIdentification", add), (QJsonObject{{"code", 500}, {"msg", "照片不存在"}}));
    // Params is a multimap, so emplace would add a second "phtoId" beside the old one. The old
    // value has to be erased first.
    add.erase("phtoId");
    add.emplace("phtoId", stored->id.toStdString());
    EXPECT_EQ(getJson(json, "/babySafely/addBabyIdentification", add).value("code").toInt(), 200);
    const QJsonArray persons = server.recognize().persons("71002");
    ASSERT_EQ(persons.size(), 2);
    EXPECT_EQ(persons.last().toObject().value("name").toString(), QStringLiteral("舅舅"));
    EXPECT_TRUE(persons.last().toObject().value("bigPhotoUrl").toString().endsWith(stored->fileName));
    // The pkid is read from the stored person and goes back to the server as "identificationId".
    const std::string pkid = persons.last().toObject().value("pkid").toString().toStdString();

    const httplib::Params del{{"provinceCode", "11000000"}, {"studentId", "71002"}, {"identificationId", pkid}};
    EXPECT_EQ(getJson(json, "/babySafely/delBabyIdentification", del).value("code").toInt(), 200);
    // The same call again finds no such person, so a deletion that is repeated answers 500.
    EXPECT_EQ(getJson(json, "/babySafely/delBabyIdentification", del), (QJsonObject{{"code", 500}, {"msg", "接送人不存在"}}));
    EXPECT_EQ(server.recognize().persons("71002").size(), 1);
}

TEST_F(DevServerFixture, FacePhotosAnswerOnlyTheChildsParent)
{
    const QString json = QStringLiteral("JSON");
    const auto student = [](const char *userId) {
        return httplib::Params{{"provinceCode", "11000000"}, {"classId", "61001"}, {"studentId", "71001"}, {"userId", userId}};
    };
    const QJsonObject head = getJson(json, "/personcenter/getStudentHeader", student("10002"));
    EXPECT_EQ(head.value("code").toInt(), 200);
    EXPECT_TRUE(head.value("result").toString().endsWith(QStringLiteral("/pictures/recognize-head-71001.png")));
    // The request stays the same but for the userId, so nothing else can cause the refusal.
    for (const char *stranger : {"10001", "10004", "99999"})
        EXPECT_EQ(getJson(json, "/personcenter/getStudentHeader", student(stranger)).value("code").toInt(), 500) << stranger;

    const auto stored = server.uploads().store(QByteArray("jpeg"), "picture.jpg", "image/jpeg", "10002$11000000", 195, 147);
    ASSERT_TRUE(stored);
    httplib::Params update = student("10002");
    update.emplace("photoId", "nope");
    EXPECT_EQ(getJson(json, "/personcenter/updateStudentHeader", update).value("code").toInt(), 500);
    update.erase("photoId");
    update.emplace("photoId", stored->id.toStdString());
    EXPECT_EQ(getJson(json, "/personcenter/updateStudentHeader", update).value("code").toInt(), 200);
    EXPECT_TRUE(server.recognize().headPhoto("71001").endsWith(stored->fileName));
}

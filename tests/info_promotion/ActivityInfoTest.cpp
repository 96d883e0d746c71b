// The activity record against the devserver's activity list, and against odd values.
#include "support/SharedDevServerTest.h"

#include "core/requests/GetActivityInfoListRequest.h"
#include "info/QXAppModelActivityInfo.h"

#include <QJsonDocument>

// Adds nothing to the shared devserver's set-up. The record test below is a plain TEST because
// reading a literal needs no server.
class ActivityInfoTest : public testsupport::SharedDevServerTest {};

TEST_F(ActivityInfoTest, FilledFromEachActivityOfTheDevserversList)
{
    auto request = GetActivityInfoListRequest::initRequest();
    // Holds -1 while the request runs, then 1 for finished or 0 for failed. The callbacks share
    // ownership, so one that comes after an early end of the test still writes to live memory.
    auto done = std::make_shared<int>(-1);
    request->setFinishBlock([done](TolvaneRequest &) { *done = 1; });
    request->setFailedBlock([done](TolvaneRequest &) { *done = 0; });
    request->startRun();
    // Either outcome ends the wait, so a failed request shows up at the next assertion and not as
    // a timeout.
    ASSERT_TRUE(testsupport::waitFor([&] { return *done >= 0; }));
    ASSERT_EQ(*done, 1);
    ASSERT_FALSE(request->resultArray.isEmpty());

    const QVariantMap first = request->resultArray.first().toMap();
    const auto info = HXJModel::initWithJsonDict<QXAppModelActivityInfo>(first);
    EXPECT_EQ(info->PKID, QStringLiteral("801"));
    // Only the end of each address is compared, as the part before it depends on where the
    // devserver runs.
    EXPECT_TRUE(info->PictureUrl.endsWith(QStringLiteral("/pictures/activity-sports.png"))) << info->PictureUrl.toStdString();
    EXPECT_TRUE(info->BtnPicUrl.endsWith(QStringLiteral("/pictures/activity-button.png"))) << info->BtnPicUrl.toStdString();
    EXPECT_TRUE(info->URL.endsWith(QStringLiteral("/activity/801.html"))) << info->URL.toStdString();
    EXPECT_EQ(info->Params, QStringLiteral("userId;userName;userSchoolName"));
    // Every activity maps key for key.
    for (const QVariant &value : request->resultArray) {
        // Each record is compared with the map it was read from, so further activities in the list
        // need no change here.
        const QVariantMap activity = value.toMap();
        const auto record = HXJModel::initWithJsonDict<QXAppModelActivityInfo>(activity);
        EXPECT_EQ(record->PKID, activity.value(QStringLiteral("PKID")).toString());
        EXPECT_EQ(record->PictureUrl, activity.value(QStringLiteral("PictureUrl")).toString());
        EXPECT_EQ(record->URL, activity.value(QStringLiteral("URL")).toString());
        EXPECT_EQ(record->Params, activity.value(QStringLiteral("Params")).toString());
        EXPECT_EQ(record->BtnPicUrl, activity.value(QStringLiteral("BtnPicUrl")).toString());
    }
}

TEST(ActivityInfoRecord, OddValuesReadAsTexts)
{
    // The number 802 becomes the text "802". A null, an empty text and a missing key all compare
    // equal to QString(), and the title key, which has no field, does no harm.
    const auto info = HXJModel::initWithJsonDict<QXAppModelActivityInfo>(
        QJsonDocument::fromJson(R"({"PKID": 802, "PictureUrl": null, "URL": "http://a.example/x?y=1",
                                    "Params": "", "title": "not a field"})")
            .toVariant());
    EXPECT_EQ(info->PKID, QStringLiteral("802"));
    EXPECT_EQ(info->PictureUrl, QString());
    EXPECT_EQ(info->URL, QStringLiteral("http://a.example/x?y=1"));
    EXPECT_EQ(info->Params, QString());
    EXPECT_EQ(info->BtnPicUrl, QString()); // missing
    // The five fields checked above are all there are; a field added to the record has to be
    // counted here too.
    EXPECT_EQ(QXAppModelActivityInfo::staticModelClass().propertyTable().size(), 5);
}

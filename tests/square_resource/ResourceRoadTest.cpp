#include "support/SharedDevServerTest.h"

#include "core/SettingData.h"
#include "square/ResourceItems.h"
#include "square/ResourceServiceRequest.h"
#include "square/SquarePlayHistory.h"

#include <gtest/gtest.h>

// The request class against the devserver's resource service, as the square's screens
// will use it: a page of resources, the classroom column, the species text, then a play.
class ResourceRoadTest : public testsupport::SharedDevServerTest {
protected:
    static QVariant fetch(const std::shared_ptr<ResourceServiceRequest> &request)
    {
        auto result = std::make_shared<std::optional<QVariant>>();
        request->setFinishBlock([result](TolvaneRequest &r) { *result = static_cast<ResourceServiceRequest &>(r).result(); });
        request->setFailedBlock([result](TolvaneRequest &) { *result = QVariant(QStringLiteral("failed")); });
        request->startRun();
        EXPECT_TRUE(testsupport::waitFor([&] { return result->has_value(); }, std::chrono::milliseconds(20000)));
        return result->value_or(QVariant());
    }
};

TEST_F(ResourceRoadTest, PagesColumnsSpeciesAndAPlayGoThroughTheService)
{
    const QString bedtime = ResourceSpeciesList::category({"T11", "T028", "T0113"});
    const QVariantList third = ResourceServiceRequest::resourceList(
        fetch(ResourceServiceRequest::resourcesByAgeGroup(bedtime, "G02", "MP4|SWF", 3)));
    ASSERT_EQ(third.size(), 5);
    const SquareResourceItem first(third.first().toMap());
    EXPECT_FALSE(first.resourceName().isEmpty());
    EXPECT_EQ(first.duration().size(), 5);

    const QVariant column = fetch(ResourceServiceRequest::classroomSections());
    EXPECT_EQ(ResourceServiceRequest::classroomReply(column).size(), 7);

    const QVariant search = fetch(ResourceServiceRequest::keywordVideoSearch(QStringLiteral("洗手"), 1));
    const QVariantList videos = ResourceServiceRequest::classroomVideos(search);
    ASSERT_FALSE(videos.isEmpty());
    EXPECT_EQ(ResourceServiceRequest::classroomTotal(search).toInt(), videos.size());

    const QVariant species = fetch(ResourceServiceRequest::speciesOf(QStringLiteral("T11,T012;")));
    ASSERT_EQ(species.typeId(), QMetaType::QString);  // handed on as text, never as JSON
    EXPECT_GT(species.toString().size(), 96);
    EXPECT_TRUE(species.toString().endsWith(QStringLiteral("]}")));

    // A classroom video with null streaming members goes into the history and stays one entry.
    for (const QVariant &video : videos) {
        SquarePlayHistory::addClassroomEntry(video.toMap());
        SquarePlayHistory::addClassroomEntry(video.toMap());
    }
    SettingData::sharedSettingData().reloadFromFile();
    EXPECT_EQ(SettingData::sharedSettingData().historyArray.size(), videos.size());
}

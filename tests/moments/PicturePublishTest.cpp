// "家园圈" driven as a person would: pictures from the library or the camera, each uploaded
// as it is picked, then "发布" with the text.

#include "moments/PicturePublishFixture.h"

#include "core/foundation/BwkUIKit.h"
#include "moments/HappyTimePicesPublishViewController.h"
#include "moments/MomentNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "support/HudShown.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using platform::ProgressHUD;
using testsupport::FakeReply;

// Runs the moment publish screen against a fake server whose answers each test lays down
// beforehand. Picking pictures starts their uploads; the ids that come back gather in
// imageStringArray, next to the pictures in imageGridArray, and "发布" sends them with the text. The
// tests follow that path through good answers, failed uploads, the limits of the grid, the camera,
// failed publishes and a screen that goes away halfway. Answers have to be registered before the
// step that calls for them, and waitForUploads() comes before the results are read.
constexpr const char *kMomentPublishPath = "/babyHappyMoment/happyMomentsPublish";

class PicturePublishTest : public PicturePublishFixture {
protected:
    void SetUp() override
    {
        // The base logs in and shows the navigation controller that open() pushes onto, so it has
        // to run first.
        PicturePublishFixture::SetUp();
        // The observer belongs to the fixture, not to the screen, so a publish is counted even
        // after its screen was deleted.
        countPublished(MomentNotifications::HappyTimePublishSuccess);
        open<HappyTimePicesPublishViewController>();
    }
};

TEST_F(PicturePublishTest, PicturesUploadOneAtATimeAndThePublishNamesThoseThatGotAnId)
{
    testsupport::screenshot(window.get(), QStringLiteral("picture-moment-empty"));
    const QStringList files{picture(QStringLiteral("red.png"), Qt::red), picture(QStringLiteral("green.png"), Qt::green),
                            picture(QStringLiteral("blue.png"), Qt::blue)};
    // Answers go out in the order of arrival: red gets F1, green an empty body, blue F3.
    answerUploads({FakeReply::text("F1"), FakeReply::text(""), FakeReply::text("F3")});
    first.on("POST", kMomentPublishPath, FakeReply::json(R"({"code":200,"msg":"发布成功"})"));

    // With no picture yet, the picker allows all 6.
    EXPECT_EQ(pickFromLibrary(files), 6);
    EXPECT_EQ(SettingData::sharedSettingData().maxSelectNumber, 6);
    ASSERT_TRUE(waitForUploads());
    const QList<testsupport::RecordedRequest> sent = uploads();
    ASSERT_EQ(sent.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent.at(i).header("Content-Type"), QByteArray("multipart/form-data; boundary=******"));
        // Built from the same file through the same steps: full screen image, turned upright, JPEG
        // at quality 20. One different byte fails the comparison.
        const QByteArray expected =
            expectedUpload(jpeg(platform::MultiImagePicker::fullScreenImage(files.at(i)).uprightBitmap()));
        // Compared inside EXPECT_TRUE so that a failure prints a short line and not two binary
        // bodies.
        EXPECT_TRUE(sent.at(i).body == expected) << "upload body differs";
    }
    // The empty answer stored nothing: that picture is out, the others keep their order.
    EXPECT_EQ(screen->imageStringArray, QStringList({QStringLiteral("F1"), QStringLiteral("F3")}));
    ASSERT_EQ(screen->imageGridArray.size(), 2);
    // Blue in second place proves that green was the one removed.
    EXPECT_EQ(screen->imageGridArray.at(1).bitmap().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(screen->imageGridView->frame().height(), 70);
    // Two pictures and the add cell; three cells fit in one row of four, hence the height of 70.
    EXPECT_EQ(screen->numberOfCells(*screen->imageGridView), 3);
    EXPECT_TRUE(screen->uploadImageArray.isEmpty());
    // Only a busy HUD would be wrong here: the message about the failed upload may still be
    // showing.
    EXPECT_FALSE(ProgressHUD::isVisible() && ProgressHUD::kind() == ProgressHUD::Kind::Busy);

    write(QStringLiteral("秋游😊"));
    testsupport::screenshot(window.get(), QStringLiteral("picture-moment-two-pictures"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("发布")));
    ASSERT_TRUE(waitForHud(QStringLiteral("发布成功")));
    const testsupport::RecordedRequest form = first.lastRequest();
    // The ids are joined with ";" in the order of the pictures, and the failed one leaves no gap.
    EXPECT_EQ(form.formField(QStringLiteral("attId")), QStringLiteral("F1;F3"));
    EXPECT_EQ(form.formField(QStringLiteral("creater")), QStringLiteral("10086"));
    EXPECT_EQ(form.formField(QStringLiteral("userId")), QStringLiteral("STU7"));
    // The emoji leaves as text that opens with a bracket; only that beginning is checked.
    EXPECT_TRUE(form.formField(QStringLiteral("content")).startsWith(QStringLiteral("秋游[")));
    EXPECT_EQ(published, 1);
    EXPECT_TRUE(onTop());   // the pop waits a second, and no longer
    // Leaving the screen is the last step of a publish that went through.
    ASSERT_TRUE(testsupport::waitFor([&] { return !onTop(); }, std::chrono::seconds(3)));
    EXPECT_LE(testsupport::msSinceHudShown(QStringLiteral("发布成功")), 1000 + testsupport::scaled(3000));
    EXPECT_EQ(uploads().size(), 3);   // nothing went twice
}

TEST_F(PicturePublishTest, AnUploadThatBringsNoIdDropsItsPictureAndSaysSo)
{
    const QString red = picture(QStringLiteral("red.png"), Qt::red);
    struct Case {
        const char *name;
        FakeReply reply;
    };
    // An upload never answered while the test runs: only the app's time-out ends it.
    const testsupport::ReplyGate never;
    // Each case must end the same way. "markup body" even contains an id, which must not be picked
    // out of the tags.
    const QList<Case> cases = {
        {"error page", FakeReply::html("<html><body>Server Error</body></html>", 500)},
        {"empty body", FakeReply::text("")},
        {"markup body", FakeReply::text("<b>F9</b>")},
        {"dropped", FakeReply::dropped()},
        {"time-out", FakeReply::text("F9").heldBy(never)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // uploads() counts what the server recorded, so each case starts from zero.
        first.clearRequests();
        answerUploads({c.reply, c.reply});   // a dropped connection is tried once more
        ProgressHUD::dismiss();
        // Taken before the pick, so that only an error shown after it counts and not one left by
        // the case before.
        const auto picked = std::chrono::steady_clock::now();
        pickFromLibrary({red});
        ASSERT_TRUE(waitForUploads());
        // At least one and not exactly one, because of the second try after a dropped connection.
        EXPECT_GE(uploads().size(), 1);
        EXPECT_EQ(testsupport::waitForHudError(picked).text, QStringLiteral("网络错误"));
        // Picture and id must both be gone, which also gives the next case an empty grid again.
        EXPECT_TRUE(screen->imageGridArray.isEmpty());
        EXPECT_TRUE(screen->imageStringArray.isEmpty());
    }
    // Nothing uploaded, nothing to publish.
    ProgressHUD::dismiss();
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("发布")));
    EXPECT_TRUE(waitForHud(PicturePublishViewController::kNoPictureText));
    // The missing picture is noticed on the screen itself; no publish request leaves.
    EXPECT_EQ(callsTo(first, kMomentPublishPath), 0);
}

TEST_F(PicturePublishTest, TheGridOverZeroToSixPictures)
{
    struct Row {
        int pictures;
        int cells;
        qreal height;
        int pickerMaximum;
    };
    // Cells are the pictures plus the add cell, at most 6. Each row of four is 70 high: 3 pictures
    // make 4 cells and 70, 4 make 5 cells and 140. At 6 the add cell is gone and the picker's
    // maximum would be 0.
    const QList<Row> rows = {{0, 1, 70, 6}, {1, 2, 70, 5}, {3, 4, 70, 3}, {4, 5, 140, 2}, {5, 6, 140, 1}, {6, 6, 140, 0}};
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files << picture(QStringLiteral("p%1.png").arg(i), QColor::fromHsv(i * 50, 200, 200));
    // With an empty list, each upload gets the fixture's fallback id "FX".
    answerUploads({});
    int have = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.pictures);
        if (row.pictures > have) {
            // Only the missing pictures are added. Going from 1 to 3 picks files 1 and 2, and the
            // picker allows 6 - 1 = 5. The first row has nothing to pick.
            EXPECT_EQ(pickFromLibrary(files.mid(have, row.pictures - have)), 6 - have);
            EXPECT_EQ(SettingData::sharedSettingData().maxSelectNumber, 6 - have);
            ASSERT_TRUE(waitForUploads());
            have = row.pictures;
        }
        ASSERT_EQ(screen->imageGridArray.size(), row.pictures);
        EXPECT_EQ(screen->numberOfCells(*screen->imageGridView), row.cells);
        EXPECT_EQ(screen->imageGridView->frame().height(), row.height);
        // Worked out from the constant, since no picker is open at this point.
        EXPECT_EQ(PicturePublishViewController::kMaxPictures - screen->imageGridArray.size(), row.pickerMaximum);
        // The add cell shows while there is room, and only it opens the sheet.
        const bool room = row.pictures < 6;
        EXPECT_EQ(screen->numberOfCells(*screen->imageGridView) > row.pictures, room);
        if (row.pictures == 4) {
            testsupport::screenshot(window.get(), QStringLiteral("picture-moment-four"));
            // Cell (0, 1) holds the second picture, not the add cell.
            ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->imageGridView->cellAt(0, 1); }));
            // Gives a sheet the time to appear; without it the check below could pass too early.
            testsupport::spin();
            EXPECT_TRUE(platform::ActionSheet::visibleSheets().isEmpty());
        }
    }
    testsupport::screenshot(window.get(), QStringLiteral("picture-moment-six"));
    // One upload for each picture: adding more does not send the earlier ones again.
    EXPECT_EQ(uploads().size(), 6);
}

TEST_F(PicturePublishTest, CameraPicturesComeUprightAndRefusalsStopBeforeTheCamera)
{
    using Picker = platform::ImagePicker;
    // A camera picture stored sideways: its pixels lie 60 wide, its EXIF orientation 6
    // says turn it.
    QImage sideways(60, 20, QImage::Format_RGB32);
    sideways.fill(Qt::blue);
    const QString path = library.filePath(QStringLiteral("camera.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Orientation 6 means a quarter turn, so the stored 60 x 20 should come out as 20 x 60.
    file.write(testsupport::jpegWithExifOrientation(sideways, 6));
    file.close();
    answerUploads({FakeReply::text("C1")});
    // The file is queued before the tap, as the camera takes it when it opens.
    Picker::injectNextChoice(path);
    tapAddCell(0);
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->imageGridArray.size() == 1; }));
    ASSERT_TRUE(waitForUploads());
    ASSERT_EQ(uploads().size(), 1);
    ASSERT_EQ(screen->imageGridArray.size(), 1);
    // The grid's picture is already turned; the uploaded bytes are checked separately below.
    EXPECT_EQ(screen->imageGridArray.first().size(), QSizeF(20, 60));
    const QByteArray body = uploads().first().body;
    // The blank line alone is not enough, because the UserID part has one too. Together with FF
    // D8, the start of a JPEG, it marks the file part; the 4 skips the two line breaks.
    const qsizetype start = body.indexOf("\r\n\r\n\xff\xd8") + 4;
    // Cuts off the closing boundary, 12 bytes, so that only the JPEG is decoded.
    const QImage sent = QImage::fromData(body.mid(start, body.size() - start - int(strlen("\r\n--******\r\n"))), "JPEG");
    EXPECT_EQ(sent.size(), QSize(20, 60));

    // A cancelled camera queues nothing.
    Picker::injectNextChoice(QString());
    tapAddCell(0);
    // An upload started by mistake would have reached the server by the end of this wait, so the
    // count below is meaningful.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(uploads().size(), 1);

    struct Case {
        const char *name;
        std::function<void()> arrange;
        // The button of the sheet: 0 for the camera, 1 for the library.
        int button;
        QString hud;     // or empty: the camera alert
    };
    const QList<Case> cases = {
        {"no camera", [] { Picker::setSourceTypeAvailable(Picker::SourceType::Camera, false); }, 0,
         PicturePublishViewController::kNoCameraText},
        {"no library", [] { Picker::setSourceTypeAvailable(Picker::SourceType::PhotoLibrary, false); }, 1,
         PicturePublishViewController::kNoLibraryText},
        {"camera refused", [] {
             platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::Denied);
         }, 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHUD::dismiss();
        // Has to come before the tap, as the screen finds the refusal when the button is chosen.
        c.arrange();
        tapAddCell(c.button);
        if (c.hud.isEmpty()) {
            ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
            platform::AlertView *alert = platform::AlertView::visibleAlerts().first();
            EXPECT_TRUE(alert->title().isEmpty());
            EXPECT_EQ(alert->message(), PicturePublishViewController::kCameraRefusedText);
            EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("我知道了"));
            // Closed here, or the alert would stay over the screen for the steps that follow.
            alert->clickButtonAtIndex(0);
        } else {
            EXPECT_TRUE(waitForHud(c.hud)) << hud().toStdString() << " presented " << (screen->presentedViewController() != nullptr);
        }
        // Whatever the refusal, no picker may have opened.
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        // Everything is allowed again, so that the next case meets only its own refusal.
        Picker::setSourceTypeAvailable(Picker::SourceType::Camera, true);
        Picker::setSourceTypeAvailable(Picker::SourceType::PhotoLibrary, true);
        platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::Authorized);
    }

    // A cancelled library picker queues nothing either.
    platform::MultiImagePicker::setLibraryFiles(QStringList{path});
    tapAddCell(1);
    ASSERT_TRUE(testsupport::waitFor([&] { return libraryPicker() != nullptr && libraryPicker()->isAppeared(); }));
    // Cancelled only once the picker has appeared; the count of 1 below is still the first camera
    // picture.
    libraryPicker()->cancel();
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->presentedViewController(); }));
    EXPECT_EQ(uploads().size(), 1);
    EXPECT_EQ(screen->imageGridArray.size(), 1);
}

TEST_F(PicturePublishTest, PublishFailuresKeepPicturesIdsAndText)
{
    answerUploads({FakeReply::text("F1")});
    pickFromLibrary({picture(QStringLiteral("red.png"), Qt::red)});
    ASSERT_TRUE(waitForUploads());
    // 500 characters that take three bytes each in UTF-8. That this text goes through further down
    // shows the limit counts characters and not bytes.
    const QString ok500(500, QChar(0x5B57));
    struct Case {
        const char *name;
        FakeReply reply;
        QString text;
        QString hud;
        bool sent;
    };
    // Only the refusal carries a message of the server, which is shown as it came; the broken
    // answers share one general text. The text that is too long stops on the screen, so its good
    // reply is never used.
    const QList<Case> cases = {
        {"text of 501", FakeReply::json(R"({"code":200,"msg":"发布成功"})"), ok500 + "a", PicturePublishViewController::kTooLongText, false},
        {"error page", FakeReply::html("<html>502</html>", 502), "hi", "获取数据失败", true},
        {"cut", FakeReply::truncated(R"({"code":200,"msg":"发布成功"})", 9), "hi", "获取数据失败", true},
        {"not json", FakeReply::text("ok"), "hi", "获取数据失败", true},
        {"refused", FakeReply::json(R"({"code":500,"msg":"附件不存在"})"), "hi", "附件不存在", true},
        {"no reply", FakeReply::dropped(), "hi", "获取数据失败", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Also forgets the upload made above, so the zero uploads checked below mean that a failed
        // publish does not send the picture again.
        first.clearRequests();
        first.on("POST", kMomentPublishPath, c.reply);
        ProgressHUD::dismiss();
        write(c.text);
        // Marks the start of this attempt; two cases in a row expect the same text, and the older
        // HUD must not count for the newer.
        const auto since = std::chrono::steady_clock::now();
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("发布")));
        EXPECT_EQ(testsupport::waitForHudError(since).text, c.hud);
        // A dropped connection may be tried once more by the HTTP client.
        if (c.sent)
            EXPECT_GE(callsTo(first, kMomentPublishPath), 1);
        else
            EXPECT_EQ(callsTo(first, kMomentPublishPath), 0);
        EXPECT_EQ(callsTo(first, kUploadPath), 0);
        // Id and text stay as they were, so the user can tap "发布" again without picking or writing
        // anew.
        EXPECT_EQ(screen->imageStringArray, QStringList{QStringLiteral("F1")});
        EXPECT_EQ(screen->noticeContent->text(), c.text);
        EXPECT_TRUE(onTop());
    }
    EXPECT_EQ(published, 0);

    // Exactly 500 goes; an empty text goes too.
    for (const QString &text : {ok500, QString()}) {
        // The last case left a dropped connection on this path, so a good answer is registered
        // before trying the limits.
        first.on("POST", kMomentPublishPath, FakeReply::json(R"({"code":200,"msg":"发布成功"})"));
        write(text);
        ProgressHUD::dismiss();
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("发布")));
        ASSERT_TRUE(waitForHud(QStringLiteral("发布成功")));
        // The whole text has to arrive: all 500 characters, or an empty field.
        EXPECT_EQ(first.lastRequest().formField(QStringLiteral("content")), text);
    }
}

TEST_F(PicturePublishTest, UploadsAndAPublishOutliveTheScreenQuietly)
{
    // Each answer comes once its screen has gone.
    const testsupport::ReplyGate uploadsScreenGone, publishScreenGone;
    answerUploads({FakeReply::text("F1").heldBy(uploadsScreenGone), FakeReply::text("F2")});
    pickFromLibrary({picture(QStringLiteral("a.png"), Qt::red), picture(QStringLiteral("b.png"), Qt::green)});
    // The first upload must be on its way, with its answer held, before the screen goes; the
    // second picture is still waiting its turn.
    ASSERT_TRUE(first.waitForRequests(1));
    nav->popViewController(false);
    testsupport::spin();
    // screen is a QPointer and turns null here, so the checks below cannot touch the deleted
    // screen.
    delete screen.data();
    uploadsScreenGone.open();
    // The batch runs out without its screen and takes its HUD with it.
    ASSERT_TRUE(testsupport::waitFor([&] { return uploads().size() == 2 && !ProgressHUD::isVisible(); }));

    // A publish answered after the screen went still tells the feeds.
    open<HappyTimePicesPublishViewController>();
    // Registering anew starts the count of answers from the beginning, so this upload gets F3.
    answerUploads({FakeReply::text("F3")});
    pickFromLibrary({picture(QStringLiteral("c.png"), Qt::blue)});
    ASSERT_TRUE(waitForUploads());
    first.on("POST", kMomentPublishPath,
             FakeReply::json(R"({"code":200,"msg":"发布成功"})").heldBy(publishScreenGone));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("发布")));
    // The publish must have reached the server before the screen is removed, or there would be no
    // answer left to outlive it.
    ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(first, kMomentPublishPath) == 1; }));
    nav->popViewController(false);
    testsupport::spin();
    delete screen.data();
    publishScreenGone.open();
    // Exactly one: the first screen never published, and the second must report its success once
    // although it is gone.
    ASSERT_TRUE(testsupport::waitFor([&] { return published == 1; }));
}

} // namespace

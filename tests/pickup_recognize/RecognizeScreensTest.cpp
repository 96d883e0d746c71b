/*
 * Drives the add-person and face-photo screens against a scripted server, and checks the upload,
 * the refusals, the saving and the requests they send. A test pushes a screen over a plain root,
 * queues a picker choice, taps through the photo sheet and waits for the upload's answer before it
 * reads the panel's id and photo. Answers are set on `first` by method and path, and a later one
 * for the same path takes the place of the earlier. A save that worked shows in two ways: the
 * screen's notification is counted in `notified`, and the navigation stack is back to its root.
 */
#include "RecognizeFixture.h"

#include "core/UniversalViewController.h"
#include "pickup/AddRecognizePersonViewController.h"
#include "pickup/RecognizePhotoPanel.h"
#include "pickup/UpdataStudentHeaderViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchSimulator.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <QBuffer>
#include <QLineEdit>

using testsupport::FakeReply;
using testsupport::RecordedRequest;
using platform::ProgressHUD;
using platform::TouchSimulator;

// Adds to the base fixture a counter for the screen's notification and helpers that walk through
// the photo sheet. The helpers wait for each stage to end, so that a test can read the panel
// straight after them.
class RecognizeScreensTest : public RecognizeFixture {
protected:
    // Counts the posts of the notification named in `push`. GoogleTest builds a new fixture for
    // each test, so it starts at 0 every time.
    int notified = 0;
    // Has no behaviour of its own: its address identifies the registration, so that `TearDown` can
    // take it back.
    QObject observer;

    // The screen pushed over a root screen, as the parent's pick-up screen pushes it.
    template <class T>
    T *push(T *screen, const QString &notification)
    {
        show(new UniversalViewController);
        nav->pushViewController(screen, false);
        testsupport::spin();
        // The callback writes to this fixture, so the registration must not outlive it.
        platform::NotificationCenter::defaultCenter().addObserver(&observer, notification,
                                                                  [this](const platform::Notification &) { ++notified; });
        return screen;
    }

    void TearDown() override
    {
        // Comes before the base's own clean-up: a notification posted while the screens are being
        // closed must not be counted by a fixture that is on its way out.
        platform::NotificationCenter::defaultCenter().removeObserver(&observer);
        RecognizeFixture::TearDown();
    }

    // Opens the photo choice and taps one of its buttons.
    static void choose(RecognizePhotoPanel *panel, const QString &title)
    {
        // These ASSERTs return from the helper alone, and the calling test carries on after a
        // failure.
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return panel->photoButton(); }));
        ASSERT_TRUE(testsupport::waitFor([] { return !platform::ActionSheet::visibleSheets().isEmpty(); }));
        // The whole list is compared, so a button added, dropped or moved fails here. `first()`
        // needs the wait above, as it may not be called on an empty list.
        EXPECT_EQ(platform::ActionSheet::visibleSheets().first()->buttonTitles(),
                  (QStringList{QStringLiteral("拍照"), QStringLiteral("从相册选择"), QStringLiteral("取消")}));
        ASSERT_TRUE(testsupport::tapButtonWhenStill(title));
        // Waits until the sheet has left the screen, so that the next tap of the test does not
        // land on it.
        testsupport::waitFor([] { return platform::ActionSheet::visibleSheets().isEmpty(); });
    }

    // Picks `path` from the album and waits for the upload's answer.
    void pickFromAlbum(RecognizePhotoPanel *panel, const QString &path)
    {
        // Taken before the tap, so the wait below is for this very upload even when the panel
        // still holds the id of an earlier one.
        const int before = uploads();
        platform::ImagePicker::injectNextChoice(path);
        choose(panel, QStringLiteral("从相册选择"));
        ASSERT_TRUE(testsupport::waitFor([&] { return uploads() > before; }));
        // The server counts the request before the screen has handled the answer. Only when the
        // message is no longer busy are the id, the photo and the text final.
        ASSERT_TRUE(testsupport::waitFor([] { return ProgressHUD::kind() != ProgressHUD::Kind::Busy; }, std::chrono::seconds(15)));
    }

    // The pick-up photo form written out here: 195 and 147 without an empty line, the user
    // id with one, the JPEG, a last delimiter and no "--".
    static QByteArray pickUpForm(const QByteArray &jpeg)
    {
        // `d` both ends one part and starts the next: a line break, two dashes, the boundary
        // "******" named in the Content-Type header, and a line break.
        const QByteArray d = "\r\n--******\r\n";
        // The form is compared byte for byte, so the order of the parts and each line break count.
        // Building it here by hand keeps the check independent of the code that sends it.
        return d + "Content-Disposition: form-data; name=\"ThumbnailWidth\"\r\n195" + d
               + "Content-Disposition: form-data; name=\"UserID\"\r\n\r\n10086$11000000" + d
               + "Content-Disposition: form-data; name=\"ThumbnailHeight\"\r\n147" + d
               + "Content-Disposition: form-data; name=\"file\"; filename=\"picture.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n"
               + jpeg + d;
    }

    // The quality must be the 20 that the panel uses: the same picture at another quality gives
    // other bytes, and the comparison of the whole body would fail.
    static QByteArray jpegAt20(const QImage &image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 20);
        return bytes;
    }
};

TEST_F(RecognizeScreensTest, ThePhotoUploadsAtOnceAndItsAnswerDecidesTheShownPhotoAndId)
{
    auto *screen = push(new AddRecognizePersonViewController, AddRecognizePersonViewController::kSavedNotification);
    RecognizePhotoPanel *panel = screen->photoPanel();
    const QString wide = pictureFile(QStringLiteral("wide.png"), QColor(30, 140, 200), 120, 80);

    pickFromAlbum(panel, wide);
    EXPECT_EQ(hud(), QStringLiteral("用户头像上传成功"));
    // No upload answer has been scripted in this test so far, so PHOTO-1 is the one that the base
    // fixture gives.
    EXPECT_EQ(panel->uploadImageIdString(), QStringLiteral("PHOTO-1"));
    EXPECT_EQ(panel->headImage()->image().size(), QSizeF(80, 80));
    const RecordedRequest upload = first.lastRequest();
    EXPECT_EQ(upload.header("Content-Type"), "multipart/form-data; boundary=******");
    // The panel sends the middle square of the picture. For 120 x 80 the side is 80 and the left
    // edge is (120 - 80) / 2 = 20, with nothing cut at the top or bottom.
    QImage square = QImage(wide).copy(20, 0, 80, 80);
    EXPECT_EQ(upload.body, pickUpForm(jpegAt20(square)));

    // The cases build on each other, so their order matters. The error page clears PHOTO-1 but
    // leaves the 80 x 80 photo; PHOTO-2 brings the 60 x 60 one; the dropped connection keeps both;
    // the blank body clears the id and leaves the photo. An answer without an id thus drops the
    // old id, while no answer at all keeps it.
    const struct {
        const char *what;
        FakeReply reply;
        QString hud;
        QString id;      // kept afterwards
        QSizeF shown;    // the photo shown afterwards
    } cases[] = {
        {"error page: no id", FakeReply::html("<html><body>Server Error</body></html>", 500), RecognizePhotoPanel::kUploadFailed, "",
         QSizeF(80, 80)},
        {"a new id", FakeReply::text("PHOTO-2"), "用户头像上传成功", "PHOTO-2", QSizeF(60, 60)},
        {"closed port: the last id and photo stay", FakeReply::dropped(), RecognizePhotoPanel::kNetworkFailed, "PHOTO-2",
         QSizeF(60, 60)},
        {"blank body: no id", FakeReply::text(" \r\n"), RecognizePhotoPanel::kUploadFailed, "", QSizeF(60, 60)},
    };
    // Its middle square is 60 x 60, unlike the 80 x 80 of the first picture, so the size alone
    // tells which of the two is shown.
    const QString tall = pictureFile(QStringLiteral("tall.png"), QColor(200, 90, 60), 60, 90);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        first.on("POST", kUpload, c.reply);
        pickFromAlbum(panel, tall);
        EXPECT_EQ(hud(), c.hud);
        EXPECT_EQ(panel->uploadImageIdString(), c.id);
        EXPECT_EQ(panel->headImage()->image().size(), c.shown);
    }

    // Cancelling the picker keeps the earlier upload.
    first.on("POST", kUpload, FakeReply::text("PHOTO-3"));
    // The last case left no id. A fresh one is needed here, or cancelling could not be seen to
    // keep it.
    pickFromAlbum(panel, tall);
    const int before = uploads();
    platform::ImagePicker::injectNextChoice(QString());
    choose(panel, QStringLiteral("从相册选择"));
    // There is no event to wait for when nothing is sent, so the count is compared only after any
    // request under way has ended.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(uploads(), before);
    EXPECT_EQ(panel->uploadImageIdString(), QStringLiteral("PHOTO-3"));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("recognize-add-person"));
}

TEST_F(RecognizeScreensTest, CameraAndAlbumRefusalsSayWhy)
{
    auto *screen = push(new AddRecognizePersonViewController, AddRecognizePersonViewController::kSavedNotification);
    RecognizePhotoPanel *panel = screen->photoPanel();

    // The setting stays in force for later camera choices until it is set again, as is done below.
    platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::Denied);
    choose(panel, QStringLiteral("拍照"));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    platform::AlertView *alert = platform::AlertView::visibleAlerts().first();
    EXPECT_EQ(alert->message(), QStringLiteral("Brightwick需要访问您的照相机，请启用照相机-设置/隐私/相机/Brightwick"));
    EXPECT_EQ(alert->buttonTitles(), QStringList{QStringLiteral("我知道了")});
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("我知道了")));
    // The alert has to be gone before the photo button under it can be tapped again.
    testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); });

    // A camera granted takes the photo.
    platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::Authorized);
    platform::ImagePicker::injectNextChoice(pictureFile(QStringLiteral("cam.png"), Qt::darkGreen, 50, 50));
    choose(panel, QStringLiteral("拍照"));
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->uploadImageIdString() == QStringLiteral("PHOTO-1"); }));

    // The camera is still authorised at this point, so the message checked next comes from the
    // missing device and not from the refusal tested above.
    platform::ImagePicker::setSourceTypeAvailable(platform::ImagePicker::SourceType::Camera, false);
    choose(panel, QStringLiteral("拍照"));
    EXPECT_TRUE(waitForHud(QStringLiteral("设备不支持拍照功能")));
    platform::ImagePicker::setSourceTypeAvailable(platform::ImagePicker::SourceType::PhotoLibrary, false);
    choose(panel, QStringLiteral("从相册选择"));
    EXPECT_TRUE(waitForHud(QStringLiteral("设备不允许读取本地相册")));
    // The only upload is the photo taken with the camera granted. None of the three refused
    // choices sent anything.
    EXPECT_EQ(uploads(), 1);
}

TEST_F(RecognizeScreensTest, SavingChecksPhotoAndNameThenPopsAndTells)
{
    auto *screen = push(new AddRecognizePersonViewController, AddRecognizePersonViewController::kSavedNotification);
    // Counts the save requests that reached the server, so that a refusal made on the screen
    // itself can be told from one made by the server.
    const auto saves = [&] { return callsTo(first, "/babySafely/addBabyIdentification"); };

    // Here the name is filled and the photo missing; further down it is the other way round. Each
    // of the two checks is thereby the only one that can stop the save.
    screen->recognizeNameField()->setText(QStringLiteral("爷爷"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->submitButton(); }));
    // Read without a wait: the check is made on the screen, in answer to the tap, with no request
    // behind it.
    EXPECT_EQ(hud(), QStringLiteral("您还没有上传接送人照片"));
    EXPECT_EQ(hudKind(), ProgressHUD::Kind::Error);

    pickFromAlbum(screen->photoPanel(), pictureFile(QStringLiteral("p.png"), Qt::darkYellow, 40, 40));
    screen->recognizeNameField()->setText(QString());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->submitButton(); }));
    EXPECT_EQ(hud(), QStringLiteral("请输入接送人名称!"));
    EXPECT_EQ(saves(), 0);

    // The server's own text is shown when the answer has one. An answer without a text, and a page
    // that is not JSON at all, both fall back to the same general message.
    const struct {
        const char *what;
        FakeReply reply;
        QString hud;
    } refusals[] = {
        {"refused with a text", FakeReply::json(R"({"code":500,"msg":"照片不存在"})"), "照片不存在"},
        {"refused without one", FakeReply::json(R"({"code":500})"), "保存失败，请您重试"},
        {"html page", FakeReply::html("<html>502</html>", 502), "保存失败，请您重试"},
    };
    // The space at the end is deliberate test data: it must still be there in the field and in the
    // request, which shows that the name is not trimmed.
    testsupport::typeText(screen->recognizeNameField()->editor(), QStringLiteral("外婆 "));
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.what);
        first.on("GET", "/babySafely/addBabyIdentification", r.reply);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->submitButton(); }));
        EXPECT_TRUE(waitForHud(r.hud));
        // After a refusal the screen keeps the name and the upload id, so the next tap can save
        // again without a new photo.
        EXPECT_EQ(screen->recognizeNameField()->text(), QStringLiteral("外婆 "));
        EXPECT_EQ(screen->photoPanel()->uploadImageIdString(), QStringLiteral("PHOTO-1"));
        EXPECT_EQ(notified, 0);
    }

    first.on("GET", "/babySafely/addBabyIdentification", FakeReply::json(R"({"code":200,"msg":"添加成功"})"));
    const QPointer<AddRecognizePersonViewController> guard(screen);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->submitButton(); }));
    // Exactly 1, because the three refusals before it posted nothing.
    ASSERT_TRUE(testsupport::waitFor([&] { return notified == 1; }));
    EXPECT_TRUE(waitForHud(QStringLiteral("保存成功")));
    const RecordedRequest save = first.lastRequest();
    EXPECT_EQ(save.queryItem("name"), QStringLiteral("外婆 "));
    // The request spells this key "phtoId", so the check has to use the same spelling.
    EXPECT_EQ(save.queryItem("phtoId"), QStringLiteral("PHOTO-1"));
    EXPECT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
}

// Goes through the three states of the url. With a url set, the photo is loaded from it and the
// server is not asked for another. An empty url makes the screen ask once and take over the url in
// the answer. A url never set asks nothing and leaves the default avatar.
TEST_F(RecognizeScreensTest, FacePhotoIsReadOnlyForAnEmptyUrl)
{
    FakeReply png = FakeReply::text(testsupport::imageBytes(QColor(240, 180, 90), QSize(64, 64)));
    png.contentType = "image/png";
    first.on("GET", "/head.png", png);
    // The answer is joined together by hand, as the address of the test server is known only at
    // run time.
    first.on("GET", "/personcenter/getStudentHeader",
             FakeReply::json(QByteArray(R"({"code":200,"msg":"ok","result":")") + first.url("/head.png").toUtf8() + "\"}"));
    const auto headCalls = [&] { return callsTo(first, "/personcenter/getStudentHeader"); };
    const auto shows64 = [](UpdataStudentHeaderViewController *s) {
        return testsupport::waitFor([s] { return s->photoPanel()->headImage()->image().size() == QSizeF(64, 64); });
    };

    auto *withUrl = new UpdataStudentHeaderViewController;
    // Set before `push`, because that shows the screen and lets it run, and the screen then acts
    // on the url it has.
    withUrl->setUserImagVUrl(first.url("/head.png"));
    push(withUrl, UpdataStudentHeaderViewController::kUpdatedNotification);
    EXPECT_TRUE(shows64(withUrl));
    EXPECT_EQ(headCalls(), 0);

    auto *empty = new UpdataStudentHeaderViewController;
    empty->setUserImagVUrl(QString());
    push(empty, UpdataStudentHeaderViewController::kUpdatedNotification);
    EXPECT_TRUE(shows64(empty));
    // The count runs through the whole test: 0 after the first screen, 1 after this one, and still
    // 1 after the third.
    EXPECT_EQ(headCalls(), 1);
    EXPECT_EQ(empty->userImagVUrl(), first.url("/head.png"));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("recognize-face-photo"));

    auto *none = new UpdataStudentHeaderViewController;
    push(none, UpdataStudentHeaderViewController::kUpdatedNotification);
    // That the screen asks for nothing can be judged only once no request is under way.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(headCalls(), 1);
    // The url stays without a value and does not turn into an empty text, which would mean "ask
    // the server".
    EXPECT_FALSE(none->userImagVUrl().has_value());
    EXPECT_EQ(none->photoPanel()->headImage()->image().size(), platform::Image::named(QStringLiteral("default_avatar_bg.png")).size());
}

TEST_F(RecognizeScreensTest, FacePhotoRegistersOnlyAStoredUpload)
{
    auto *screen = new UpdataStudentHeaderViewController;
    // Any url that is not empty will do: it keeps the screen from asking for the stored photo, and
    // the photo itself plays no part in this test.
    screen->setUserImagVUrl(QStringLiteral("http://127.0.0.1:1/none.png"));
    push(screen, UpdataStudentHeaderViewController::kUpdatedNotification);
    const auto updates = [&] { return callsTo(first, "/personcenter/updateStudentHeader"); };

    // Nothing has been uploaded yet. Submitting then counts as "not changed": a message of the
    // success kind, and no request.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->submitButton(); }));
    EXPECT_EQ(hud(), QStringLiteral("宝宝头像没有修改"));
    EXPECT_EQ(hudKind(), ProgressHUD::Kind::Success);
    EXPECT_EQ(updates(), 0);

    pickFromAlbum(screen->photoPanel(), pictureFile(QStringLiteral("face.png"), Qt::magenta, 90, 90));
    // The refusal must leave the upload id in place, as the next tap registers the same photo
    // without picking it again.
    first.on("GET", "/personcenter/updateStudentHeader", FakeReply::json(R"({"code":500})"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->submitButton(); }));
    EXPECT_TRUE(waitForHud(QStringLiteral("修改失败，请您重试")));
    EXPECT_EQ(notified, 0);

    first.on("GET", "/personcenter/updateStudentHeader", FakeReply::json(R"({"code":200,"msg":"修改成功"})"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->submitButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return notified == 1; }));
    EXPECT_EQ(first.lastRequest().queryItem("photoId"), QStringLiteral("PHOTO-1"));
    // Only the part of the login id before the "$" is sent here, 10086, whereas the upload form
    // carries the whole "10086$11000000".
    EXPECT_EQ(first.lastRequest().queryItem("userId"), QStringLiteral("10086"));
    EXPECT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
}

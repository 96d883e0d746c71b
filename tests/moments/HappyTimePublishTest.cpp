// "快乐瞬间" driven as a person would: record (a queued fixture movie), write, "发布";
// the upload handler and the JSON API on the fake server.

#include "app_account/AccountScreenFixture.h"
#include "support/HudShown.h"
#include "support/MovieFixture.h"
#include "support/StillTap.h"

#include "moments/HappyMomentsPublishRequest.h"
#include "moments/HappyTimePublishViewController.h"
#include "moments/MomentNotifications.h"
#include "platform/av/MovieExporter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using platform::ProgressHUD;
using platform::TouchSimulator;
using testsupport::FakeReply;

// The movie goes to the first path as a multipart body. The id that comes back travels as attId in
// the form sent to the second.
constexpr const char *kUploadPath = "/FileUploadHandler.ashx";
constexpr const char *kPublishPath = "/babyHappyMoment/happyMomentsPublish";

// Answers as a test says: "not compatible", a failure, or a conversion held until released.
class FakeMovieExporter : public platform::MovieExporter {
public:
    bool compatible = true;
    // Read when the finishing step runs, not when exportAsync is called, so a held conversion
    // takes the value set at its release.
    bool fails = false;
    // Read at the call itself: true parks the finishing step in release, false queues it on the
    // event loop.
    bool hold = false;
    // Empty until an export is held, which is what a test waits for. Another held export would
    // replace the parked step.
    std::function<void()> release;

    bool isCompatible(const QString &) override { return compatible; }
    // Builds one finishing step and either parks it or queues it, so done is not called before
    // this method returns. The step keeps a plain pointer to this fake, which therefore has to
    // outlive any step that has not run yet.
    void exportAsync(const QString &input, const QString &output, QObject *context, Completion done) override
    {
        // The context may be deleted while a conversion is held. The guard is null then, and done
        // is not called.
        const QPointer<QObject> guard(context);
        auto finish = [this, input, output, guard, done] {
            platform::MovieExportResult result;
            if (fails) {
                QFile partial(output);   // a failure may leave a cut file behind
                partial.open(QIODevice::WriteOnly);
                partial.write("cut");
                result.errorText = QStringLiteral("磁盘已满");
            } else {
                result = exportFile(input, output);
            }
            if (guard)
                done(result);
        };
        if (hold)
            release = finish;
        else
            QMetaObject::invokeMethod(qApp, finish, Qt::QueuedConnection);
    }
};

// Logs in a teacher, writes a movie for the camera to hand back and pushes the publish screen over
// a plain controller. The helpers are meant to be called in a person's order: record, write,
// publish.
class HappyTimePublishTest : public AccountScreenFixture {
protected:
    QString recording;
    FakeMovieExporter fake;
    // Turns null when the screen is deleted, which one test does itself while an answer is still
    // on its way.
    QPointer<HappyTimePublishViewController> screen;
    // Raised by the success notification, so a test can tell one publish from none or from two.
    int published = 0;
    QObject observer;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        logIn(QStringLiteral("10086"), QStringLiteral("11000000"));
        SettingData &data = SettingData::sharedSettingData();
        data.userType = UserTypeTeacher;
        // These values come out again in the publish form: C1 as classId, R1 as userId and S1 as
        // schoolId. The account number 10086 goes out separately, as creater.
        data.currentClassDict = {{QStringLiteral("classId"), QStringLiteral("C1")},
                                 {QStringLiteral("classRoleId"), QStringLiteral("R1")},
                                 {QStringLiteral("schoolId"), QStringLiteral("S1")}};
        recording = platform::Sandbox::home() + QStringLiteral("/tmp/capture.mkv");
        QDir().mkpath(platform::Sandbox::home() + QStringLiteral("/tmp"));
        ASSERT_TRUE(testsupport::writeTestMovie(recording, testsupport::MovieRecipe()));
        // Permission is settled beforehand, so a recording does not end at the alert shown for a
        // refused camera.
        platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::Authorized);
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, MomentNotifications::HappyTimePublishSuccess, [this](const platform::Notification &) { ++published; });

        // Publishing ends with a pop, so another controller has to lie beneath the screen for
        // onTop to turn false.
        show(new platform::ViewController);
        screen = new HappyTimePublishViewController;
        nav->pushViewController(screen, false);
        testsupport::spin();
    }

    // Exporter, media types, camera permission and injected choices are shared by the whole
    // process, so whatever a test changed is put back here for the next one.
    void TearDown() override
    {
        // The fake is a member of this fixture and dies with it, so the shared exporter must stop
        // pointing to it first.
        platform::MovieExporter::setShared(nullptr);
        platform::ImagePicker::setAvailableMediaTypes(platform::ImagePicker::SourceType::Camera,
                                                      {platform::ImagePicker::MediaType::Image,
                                                       platform::ImagePicker::MediaType::Movie});
        platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::Authorized);
        // A choice that was injected but never taken would be handed to the next test's camera. A
        // throwaway picker is presented for each one until none is pending.
        while (platform::ImagePicker::pendingInjectedChoices() > 0) {
            platform::ImagePicker picker;
            picker.present();
            testsupport::spin();
        }
        AccountScreenFixture::TearDown();
    }

    // Taps the cell, then "录制视频"; the camera hands back `file`.
    void record(const QString &file)
    {
        // Injected before the tap, so the choice is already waiting when the sheet's first button
        // opens the camera.
        platform::ImagePicker::injectNextChoice(file);
        ASSERT_TRUE(testsupport::tapTagWhenStill(HappyTimePublishViewController::kCellImageTag));
        ASSERT_TRUE(testsupport::waitFor([] { return !platform::ActionSheet::visibleSheets().isEmpty(); }));
        platform::ActionSheet *sheet = platform::ActionSheet::visibleSheets().first();
        EXPECT_TRUE(sheet->title().isEmpty());
        ASSERT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("录制视频"));
        EXPECT_EQ(sheet->buttonTitleAtIndex(1), QStringLiteral("取消"));
        sheet->clickButtonAtIndex(0);
    }
    // A failed ASSERT in these helpers ends only the helper; the test that called it runs on.
    void recordAndConvert()
    {
        record(recording);
        // Both conditions are needed, since a path alone does not show that the conversion has
        // ended. The long limit leaves room for a real export.
        ASSERT_TRUE(testsupport::waitFor([&] { return !screen->mp4Path.isEmpty() && !screen->isConverting(); },
                                         std::chrono::seconds(20)));
        ASSERT_FALSE(screen->firstFrame().isNull());
    }
    // The field is emptied before typing, because a failed publish keeps its text and the failure
    // cases write into the same field one after another.
    void write(const QString &text)
    {
        TouchSimulator::tap(screen->noticeContent);
        screen->noticeContent->setText(QString());
        testsupport::typeText(screen->noticeContent, text);
    }
    void publish() { ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("发布"))); }
    // The upload body built here by hand, as the handler reads it.
    static QByteArray expectedUpload(const QByteArray &mp4)
    {
        // The user is the account and the province joined by "$". The file name in the part is
        // always video.mp4, whatever the movie is called on disk, and the movie's bytes go in
        // unchanged.
        return QByteArray("\r\n--******\r\nContent-Disposition: form-data; name=\"UserID\"\r\n\r\n10086$11000000\r\n"
                          "--******\r\nContent-Disposition: form-data; name=\"file\"; filename=\"video.mp4\"\r\n"
                          "Content-Type: video/mp4\r\n\r\n")
            + mp4 + QByteArray("\r\n--******\r\n");
    }
    bool onTop() const { return nav && nav->topViewController() == screen.data(); }
};

// Follows one publish from end to end: the upload answers F9, the form carries F9 as attId, and
// success brings the HUD, one notification, the removal of the movie and the pop.
TEST_F(HappyTimePublishTest, PublishesTheConvertedRecordingWithTheEncodedText)
{
    testsupport::screenshot(window.get(), QStringLiteral("happy-time-publish-empty"));
    first.on("POST", kUploadPath, FakeReply::text("F9"));
    first.on("POST", kPublishPath, FakeReply::json(R"({"code":200,"msg":"发布成功"})"));
    recordAndConvert();
    const QString mp4 = screen->mp4Path;
    EXPECT_TRUE(mp4.startsWith(platform::Sandbox::home() + QStringLiteral("/Documents/")));
    // The name is the time down to the second: yyyyMMddHHmmss gives 4 + 2 + 2 + 2 + 2 + 2 = 14
    // digits.
    EXPECT_TRUE(QFileInfo(mp4).fileName().contains(QRegularExpression(QStringLiteral("^\\d{14}\\.mp4$"))));
    QFile file(mp4);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read before publishing, because success deletes the file and the upload is compared with
    // these bytes afterwards.
    const QByteArray mp4Bytes = file.readAll();
    write(QStringLiteral("今天种了向日葵😊"));
    screen->noticeContent->resignFirstResponder();
    testsupport::screenshot(window.get(), QStringLiteral("happy-time-publish-recorded"));

    publish();
    ASSERT_TRUE(waitForHud(QStringLiteral("发布成功")));
    ASSERT_EQ(callsTo(first, kUploadPath), 1);
    // Taking the first request also checks the order: the upload has to come before the form,
    // which needs the id it returns.
    const testsupport::RecordedRequest upload = first.requests().at(0);
    EXPECT_EQ(upload.header("Content-Type"), QByteArray("multipart/form-data; boundary=******"));
    // Compared as a plain condition, so a mismatch does not print a whole movie into the test's
    // output.
    EXPECT_TRUE(upload.body == expectedUpload(mp4Bytes)) << "upload body differs";

    ASSERT_EQ(callsTo(first, kPublishPath), 1);
    const testsupport::RecordedRequest form = first.lastRequest();
    const QList<QPair<QString, QString>> expected = {
        {"userRole", "3"}, {"userId", "R1"}, {"schoolId", "S1"}, {"provinceCode", "11000000"},
        {"classId", "C1"}, {"creater", "10086"}, {"attId", "F9"}};
    for (const auto &[name, value] : expected)
        EXPECT_EQ(form.formField(name), value) << name.toStdString();
    const QString content = form.formField(QStringLiteral("content"));
    // The emoji is sent as a code in square brackets, so a "[" follows the last ideograph and the
    // character itself is gone.
    EXPECT_TRUE(content.startsWith(QStringLiteral("今天种了向日葵[")));
    EXPECT_FALSE(content.contains(QStringLiteral("😊")));

    EXPECT_EQ(published, 1);
    EXPECT_FALSE(QFile::exists(mp4));
    EXPECT_TRUE(onTop());   // the pop waits a second, and no longer
    ASSERT_TRUE(testsupport::waitFor([&] { return !onTop(); }, std::chrono::seconds(3)));
    // Counted from the moment the HUD appeared: 1000 ms for the intended wait, plus a scaled 3000
    // ms of slack for a slow machine.
    EXPECT_LE(testsupport::msSinceHudShown(QStringLiteral("发布成功")), 1000 + testsupport::scaled(3000));
}

// One recording serves all nine cases. That works only because a failure leaves the path, the
// file, the text and the screen as they were, so the next case can publish again without filming.
TEST_F(HappyTimePublishTest, FailuresKeepTheRecordingAndTellWhy)
{
    struct Case {
        const char *name;
        FakeReply upload;
        FakeReply publish;
        QString text;        // the moment's text
        QString hud;
        // False when things end before the form is sent, true when it is the form's own answer
        // that fails.
        bool publishSent;
    };
    // The longest text that goes out. With "b" added it has 501 characters and is refused, but
    // only after the upload, as that case expects an upload call and no form.
    const QString ok500(500, QLatin1Char('a'));
    const FakeReply okPublish = FakeReply::json(R"({"code":200,"msg":"发布成功"})");
    // An upload answer that is empty or holds markup is not taken as an id, so no form follows. A
    // refused form shows the server's msg if there is one and a general text if not; a code given
    // as the string "300" is a refusal too.
    const QList<Case> cases = {
        {"upload error page", FakeReply::html("<html><body>Server Error</body></html>", 500), okPublish, "hi", "网络错误", false},
        {"upload empty body", FakeReply::text(""), okPublish, "hi", "网络错误", false},
        {"upload markup body", FakeReply::text("<b>F9</b>"), okPublish, "hi", "网络错误", false},
        {"upload dropped", FakeReply::dropped(), okPublish, "hi", "网络错误", false},
        {"text of 501", FakeReply::text("F9"), okPublish, ok500 + "b", "亲，字数已超过500汉字限制了哦!", false},
        {"publish error page", FakeReply::text("F9"), FakeReply::html("<html>502</html>", 502), "hi", "获取数据失败", true},
        {"publish cut", FakeReply::text("F9"), FakeReply::truncated(R"({"code":200,"msg":"发布成功"})", 9), "hi", "获取数据失败", true},
        {"publish refused", FakeReply::text("F9"), FakeReply::json(R"({"code":500,"msg":"附件不存在"})"), "hi", "附件不存在", true},
        {"publish refused silently", FakeReply::text("F9"), FakeReply::json(R"({"code":"300"})"), "hi", "获取数据失败", true},
    };
    recordAndConvert();
    const QString mp4 = screen->mp4Path;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below are per case, so the calls of the case before must be forgotten.
        first.clearRequests();
        first.on("POST", kUploadPath, c.upload);
        first.on("POST", kPublishPath, c.publish);
        ProgressHUD::dismiss();
        write(c.text);
        // Neighbouring cases expect the same text, so only an error shown after this moment may
        // answer the wait.
        const auto since = std::chrono::steady_clock::now();
        publish();
        EXPECT_EQ(testsupport::waitForHudError(since).text, c.hud);
        EXPECT_GE(callsTo(first, kUploadPath), 1);
        // The form is counted exactly, since a second one could publish the moment twice; for the
        // upload a lower bound is enough here.
        EXPECT_EQ(callsTo(first, kPublishPath), c.publishSent ? 1 : 0);
        EXPECT_EQ(screen->mp4Path, mp4);
        EXPECT_TRUE(QFile::exists(mp4));
        EXPECT_EQ(screen->noticeContent->text(), c.text);
        EXPECT_TRUE(onTop());
    }
    EXPECT_EQ(published, 0);

    // A text of exactly 500 goes out.
    first.on("POST", kPublishPath, okPublish);
    first.on("POST", kUploadPath, FakeReply::text("F9"));
    write(ok500);
    publish();
    ASSERT_TRUE(waitForHud(QStringLiteral("发布成功")));
    EXPECT_EQ(first.lastRequest().formField(QStringLiteral("content")), ok500);
}

// The screen is deleted while the form's answer is held back. The notification and the removal of
// the movie must still happen, so neither may depend on the screen object.
TEST_F(HappyTimePublishTest, PublishSucceedingAfterTheScreenWentStillTellsTheFeeds)
{
    first.on("POST", kUploadPath, FakeReply::text("F9"));
    const testsupport::ReplyGate screenGone;
    first.on("POST", kPublishPath, FakeReply::json(R"({"code":200,"msg":"发布成功"})").heldBy(screenGone));
    recordAndConvert();
    const QString mp4 = screen->mp4Path;
    publish();
    // The two requests are the upload and the form. Leaving any sooner would test a publish whose
    // form had not been sent.
    ASSERT_TRUE(first.waitForRequests(2));
    nav->popViewController(false);
    testsupport::spin();
    // If the pop has already deleted the screen, the pointer is null and this does nothing.
    delete screen.data();
    screenGone.open();
    ASSERT_TRUE(testsupport::waitFor([&] { return published == 1; }));
    EXPECT_FALSE(QFile::exists(mp4));
}

// One screen passes through these states in turn, and each step starts from what the one before
// left. The upload count at the end covers the whole test.
TEST_F(HappyTimePublishTest, RecordingsThatCannotBePublished)
{
    using Picker = platform::ImagePicker;
    platform::MovieExporter::setShared(&fake);

    // Nothing recorded yet.
    publish();
    EXPECT_TRUE(waitForHud(HappyTimePublishViewController::kNoVideoText));

    // A conversion still writing: nothing is read, nothing is sent.
    fake.hold = true;
    record(recording);
    ASSERT_TRUE(testsupport::waitFor([&] { return bool(fake.release); }));
    EXPECT_TRUE(screen->isConverting());
    ProgressHUD::dismiss();
    publish();
    EXPECT_TRUE(waitForHud(HappyTimePublishViewController::kNoVideoText));
    // Empties release first, then runs the parked step inside this statement, so the state can be
    // checked on the next line without waiting.
    std::exchange(fake.release, nullptr)();
    EXPECT_FALSE(screen->isConverting());
    const QString converted = screen->mp4Path;
    EXPECT_TRUE(QFile::exists(converted));

    // An export that fails: its text, no partial file, no recording. (Recordings are named
    // by the second; a person's next one is seconds later.)
    ASSERT_TRUE(testsupport::waitFor([&] {
        // Within the same second the failing export would get the same path. Opening it for
        // writing would cut the good recording short, and the check that the earlier file stays
        // would fail.
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) != QFileInfo(converted).completeBaseName();
    }));
    fake.hold = false;
    fake.fails = true;
    record(recording);
    ASSERT_TRUE(testsupport::waitFor([] { return ProgressHUD::kind() == ProgressHUD::Kind::Error && hud() == QStringLiteral("磁盘已满"); }));
    EXPECT_TRUE(screen->mp4Path.isEmpty());
    EXPECT_TRUE(screen->firstFrame().isNull());
    EXPECT_TRUE(QFile::exists(converted));   // an earlier recording stays in Documents

    // Not a movie: the current file goes, the recording with it.
    fake.fails = false;
    record(recording);
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->mp4Path.isEmpty() && !screen->isConverting(); }));
    const QString current = screen->mp4Path;
    // Switched only once a good recording exists, so there is a current file to lose. The failed
    // export above left the earlier file on disk; this refusal deletes it.
    fake.compatible = false;
    record(recording);
    ASSERT_TRUE(waitForHud(HappyTimePublishViewController::kConversionErrorText));
    EXPECT_TRUE(screen->mp4Path.isEmpty());
    EXPECT_FALSE(QFile::exists(current));

    // A camera that cannot film, and one the person refused.
    Picker::setAvailableMediaTypes(Picker::SourceType::Camera, {Picker::MediaType::Image});
    ProgressHUD::dismiss();
    // Called directly, past the cell and the sheet, because the checks of the camera and of the
    // permission are made in takeVideo.
    screen->takeVideo();
    EXPECT_TRUE(waitForHud(QStringLiteral("设备不支持摄像!")));
    // Filming is made possible again, so the refused permission is the only thing left in the way.
    Picker::setAvailableMediaTypes(Picker::SourceType::Camera, {Picker::MediaType::Image, Picker::MediaType::Movie});
    platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::Denied);
    screen->takeVideo();
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    platform::AlertView *alert = platform::AlertView::visibleAlerts().first();
    EXPECT_TRUE(alert->title().isEmpty());
    EXPECT_EQ(alert->message(), HappyTimePublishViewController::kCameraRefusedText);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("我知道了"));
    alert->clickButtonAtIndex(0);

    // Not asked yet: asking lets the camera open.
    platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::NotDetermined);
    // The question is settled before canCamera returns: it answers true, and the status has moved
    // from NotDetermined to Authorized.
    EXPECT_TRUE(HappyTimePublishViewController::canCamera());
    EXPECT_EQ(platform::CameraPicker::authorizationStatus(), platform::CameraPicker::Authorization::Authorized);
    EXPECT_EQ(callsTo(first, kUploadPath), 0);
}

// Runs without the fake exporter. The .mov ending does not help: five bytes of plain text are
// refused as no movie.
TEST_F(HappyTimePublishTest, RealExportRefusesAFileThatIsNoMovie)
{
    const QString text = platform::Sandbox::home() + QStringLiteral("/tmp/note.mov");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    record(text);
    ASSERT_TRUE(waitForHud(HappyTimePublishViewController::kConversionErrorText));
    EXPECT_TRUE(screen->mp4Path.isEmpty());
}

// This file is a movie and gets past the check that turns plain text away, so the failure comes
// from the export and has its own text. Publishing afterwards behaves as if nothing had been
// recorded.
TEST_F(HappyTimePublishTest, RealExportFailsARecordingWhoseSoundCannotBeKeptAndPublishesNothing)
{
    // Sound in nine channels of no known order cannot be mixed down for the movie.
    testsupport::MovieRecipe recipe;
    recipe.audioChannels = 9;
    const QString nine = platform::Sandbox::home() + QStringLiteral("/tmp/nine.mkv");
    ASSERT_TRUE(testsupport::writeTestMovie(nine, recipe));
    record(nine);
    ASSERT_TRUE(waitForHud(QStringLiteral("视频导出失败")));
    EXPECT_TRUE(screen->mp4Path.isEmpty());
    EXPECT_TRUE(screen->firstFrame().isNull());
    publish();
    EXPECT_TRUE(waitForHud(HappyTimePublishViewController::kNoVideoText));
    EXPECT_EQ(callsTo(first, kUploadPath), 0);
}

TEST_F(HappyTimePublishTest, RequestSendsTheRoleAndGoesToTheProvincesHost)
{
    struct Case {
        UserType type;
        const char *province;
        const char *role;
        bool secondHost;
    };
    // A parent is sent as role 4 and a teacher as role 3. Province 11000000 is served by the first
    // host and 62000000 by the second.
    for (const Case &c : {Case{UserTypeParent, "11000000", "4", false}, Case{UserTypeTeacher, "62000000", "3", true}}) {
        SCOPED_TRACE(c.province);
        SettingData &data = SettingData::sharedSettingData();
        data.userType = c.type;
        data.provinceCode = QString::fromLatin1(c.province);
        // Leaves the school out, so the request has to cope with a missing value.
        data.currentClassDict.remove(QStringLiteral("schoolId"));
        testsupport::FakeServer &server = c.secondHost ? second : first;
        server.clearRequests();
        server.on("POST", kPublishPath, FakeReply::json(R"({"code":200,"msg":"发布成功"})"));
        auto request = HappyMomentsPublishRequest::initRequest();
        // A semicolon can be read as a separator in form data, so the value must come back whole.
        request->attId = QStringLiteral("a;b");
        const Outcome outcome = run(request);
        EXPECT_EQ(outcome.finished, 1);
        EXPECT_EQ(request->ResultMsg(), QStringLiteral("发布成功"));
        ASSERT_EQ(callsTo(server, kPublishPath), 1);
        const testsupport::RecordedRequest form = server.lastRequest();
        EXPECT_EQ(form.formField(QStringLiteral("userRole")), QLatin1String(c.role));
        EXPECT_EQ(form.formField(QStringLiteral("provinceCode")), QLatin1String(c.province));
        EXPECT_EQ(form.formField(QStringLiteral("attId")), QStringLiteral("a;b"));
        // Missing values go out as empty texts.
        EXPECT_EQ(form.formFields.size(), 8);
        // The eight fields are the seven checked in the first publishing test and content. Their
        // count shows that these two were sent empty and not left out.
        EXPECT_TRUE(form.formField(QStringLiteral("schoolId")).isEmpty());
        EXPECT_TRUE(form.formField(QStringLiteral("content")).isEmpty());
    }
}

// Calls the hook that is asked before a change to the text; true lets the change in, false keeps
// it out.
TEST_F(HappyTimePublishTest, TextViewClosesOnReturnAndWarnsOnLongPastes)
{
    platform::TextView *text = screen->noticeContent;
    ASSERT_TRUE(text->shouldChangeText);
    EXPECT_FALSE(text->shouldChangeText(text, 0, 0, QStringLiteral("\n")));
    ProgressHUD::dismiss();
    EXPECT_TRUE(text->shouldChangeText(text, 0, 0, QString(500, QLatin1Char('x'))));
    EXPECT_FALSE(ProgressHUD::isVisible());
    // One character past the limit brings a warning, yet the paste is let in. The refusal comes at
    // publishing, as the case with 501 characters shows.
    EXPECT_TRUE(text->shouldChangeText(text, 0, 0, QString(501, QLatin1Char('x'))));
    EXPECT_TRUE(waitForHud(HappyTimePublishViewController::kTooLongText));
}

} // namespace

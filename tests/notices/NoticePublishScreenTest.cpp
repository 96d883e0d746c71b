/*
 * Drives the notices screen as a teacher would, by taps, typing, drags and held recordings, and
 * checks what reaches the test server, what the HUD and alerts say and where the list comes to
 * rest. Most tests follow one path: open the screen, wait for its first page, note the call
 * counts, act, then wait for the counts to rise or for the requests to end. A successful publish
 * is followed by a fresh fetch of the first page, so publish calls and page calls are counted
 * apart. HUD messages are read from the shared UI trace, which has to be cleared between cases.
 */
#include "notices/NoticeScreenFixture.h"

#include "core/UniversalViewController.h"
#include "media/composer/QVMessageInputView.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "notices/NoticePublisher.h"
#include "notices/NoticeRecordingFeed.h"
#include "support/HudShown.h"
#include "support/DrawnKeyboard.h"
#include "support/EmojiEditing.h"
#include "support/KeyboardGoing.h"
#include "support/RaisedComposer.h"
#include "widgets/NoticeShareChooser.h"
#include "platform/av/AudioSession.h"
#include "platform/av/FileFedRecorder.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GridView.h"
#include "platform/ui/MultiImagePicker.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/StopwatchLabel.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>

using platform::TouchSimulator;

namespace {
const QByteArray kNoticePublishPath = "/send/sendMessageV4";
const QByteArray kNoticeSharePath = "/BabyPhotoInterface.asmx";

// Gives the body of the first part of that name. A missing part and an empty one both come back as
// an empty string, so comparing with an empty text would not prove that the part was sent.
QString noticePartText(const testsupport::RecordedRequest &request, const QByteArray &name)
{
    for (const testsupport::RecordedPart &part : request.parts) {
        if (part.name == name)
            return QString::fromUtf8(part.body);
    }
    return {};
}
} // namespace

class NoticePublishScreenTest : public NoticeScreenFixture {
protected:
    void SetUp() override
    {
        NoticeScreenFixture::SetUp();
        // By default a publish succeeds; tests of failures register another reply for the same
        // path.
        first.on("POST", kNoticePublishPath, FakeReply::json(R"({"code":200,"msg":"发布成功","result":{"infoId":"N1"}})"));
        // The trace is shared by the process, and errors left by an earlier test would be counted
        // as this one's.
        platform::UiTrace::shared().clear();
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion may have left an alert open, which would take
        // the taps of the next test.
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->clickButtonAtIndex(0);
        // The photo library, the available sources and the camera permission are static settings.
        // They are put back here, before the base class takes its own part down, so that the next
        // test starts with a usable camera and album.
        platform::MultiImagePicker::setLibraryFiles(std::nullopt);
        platform::ImagePicker::setSourceTypeAvailable(platform::ImagePicker::SourceType::Camera, true);
        platform::ImagePicker::setSourceTypeAvailable(platform::ImagePicker::SourceType::PhotoLibrary, true);
        platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::Authorized);
        NoticeScreenFixture::TearDown();
    }

    // Returns only after the first page was asked for, so a later count of page calls starts from
    // a settled number. EXPECT is used because the ASSERT macros cannot return from a function
    // that gives a value.
    NotificationsViewController *openTeacherScreen()
    {
        auto *screen = openScreen();
        EXPECT_TRUE(fetched(screen, 1));
        return screen;
    }
    // The notices pushed over a root screen, as 消息 opens them, with their first page shown;
    // over the root they were left for when not `overANewRoot`.
    NotificationsViewController *openPushedTeacherScreen(bool overANewRoot = true)
    {
        if (overANewRoot)
            show(new UniversalViewController);
        auto *screen = new NotificationsViewController;
        // Counted before the push, because the push itself starts the fetch. Earlier rounds have
        // already added to the count, so a fixed number would not do.
        const int before = pageCalls();
        nav->pushViewController(screen, false);
        EXPECT_TRUE(fetched(screen, before + 1));
        return screen;
    }
    // The back button, and the notices opened again from the screen under them.
    NotificationsViewController *backAndAgain(NotificationsViewController *screen)
    {
        EXPECT_TRUE(testsupport::tapWhenStill([&] { return screen->navigationItem()->leftBarButtonItem()->customView(); }));
        // The pop has to be over before the notices are pushed again; otherwise the new screen
        // would land on top of the one that is leaving.
        EXPECT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
        return openPushedTeacherScreen(false);
    }
    // Days of `perDay` text notices each, the newest day last.
    static QJsonArray textDays(int days, int perDay)
    {
        // The array starts with 今天 and goes down to D1, and within a day from the highest notice
        // number to 1; the list shows it the other way up, with the newest at the bottom. An id is
        // the two numbers side by side, so textDays(6, 3) runs from "63" to "11". Ids stay
        // distinct while both numbers are below 10: day 1 notice 11 and day 11 notice 1 would both
        // be "111".
        QJsonArray list;
        for (int d = days; d >= 1; --d) {
            QJsonArray notices;
            for (int n = perDay; n >= 1; --n)
                notices.append(text(QStringLiteral("%1%2").arg(d).arg(n), QStringLiteral("第%1天第%2条通知").arg(d).arg(n)));
            list.append(day(d == days ? QStringLiteral("今天") : QStringLiteral("D%1").arg(d), notices));
        }
        return list;
    }
    int publishCalls() const { return callsTo(first, kNoticePublishPath); }
    // Gives the HUD errors in the order they were shown since the trace was last cleared, so a
    // case can check their number as well as their text.
    QStringList hudErrors() const
    {
        QStringList texts;
        for (const platform::UiTrace::Entry &entry : platform::UiTrace::shared().entries(QStringLiteral("hud.error")))
            texts << entry.text;
        return texts;
    }
    // Types into the composer and taps send, as a teacher would.
    void typeAndSend(NotificationsViewController *screen, const QString &text)
    {
        // A failed ASSERT here returns from this helper only, and the calling test goes on;
        // callers notice it through the counts and texts they check next.
        QVDismissiveTextView *field = screen->inputToolBarView()->textView();
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return field; }));
        // The text goes in through the editor and not through setComposerText, so that the
        // composer reacts to it as it does to real typing.
        testsupport::typeText(field->editor(), text);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->inputToolBarView()->sendButton(); }));
    }
    QString photo(const QString &name, const QColor &colour = Qt::darkGreen)
    {
        // The size of 300 by 200 is checked again on what the server receives. The file lies in
        // the temporary directory of the fixture and so lasts as long as the test.
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Opens the album through the plus button and marks the library's first `count` photos.
    bool pickFromAlbum(NotificationsViewController *screen, int count)
    {
        // Answers false as soon as a step cannot be done, so the caller's ASSERT stops the test.
        // It marks photos only: pressing the done button is left to the caller, which may first
        // have to deal with an alert.
        if (!TouchSimulator::tap(screen->inputToolBarView()->plusButton()))
            return false;
        testsupport::spin();
        if (!TouchSimulator::tapButton(QStringLiteral("从相册选择")))
            return false;
        if (!testsupport::waitFor([&] { return screen->presentedViewController() != nullptr; }))
            return false;
        auto *picker = screen->presentedViewController()->findChild<platform::MultiImagePicker *>();
        if (!picker)
            return false;
        testsupport::spin();
        for (int i = 0; i < count; ++i) {
            // The grid is addressed with four photos to a row, so the seventh, i = 6, is row 1,
            // column 2.
            platform::CollectionViewCell *cell = picker->gridView()->cellAt(i / 4, i % 4);
            if (!cell || !TouchSimulator::tap(cell))
                return false;
        }
        return true;
    }

    // Removed with all the photos in it when the fixture is destroyed.
    QTemporaryDir files;
};

TEST_F(NoticePublishScreenTest, OnlyATeacherGetsTheComposer)
{
    for (UserType type : {UserTypeParent, UserTypeGuest}) {
        signIn(type);
        auto *screen = openScreen();
        EXPECT_EQ(screen->inputToolBarView(), nullptr) << type;
        // Looking through the view tree as well catches a composer that was added to the screen
        // although the getter returns null.
        EXPECT_EQ(screen->view()->findChild<QVMessageInputView *>(), nullptr);
    }
    signIn(UserTypeTeacher);
    auto *screen = openScreen();
    ASSERT_NE(screen->inputToolBarView(), nullptr);
    const QRectF bar = screen->inputToolBarView()->frame();
    EXPECT_EQ(bar.bottom(), screen->view()->bounds().height());
    EXPECT_EQ(screen->tableSection()->frame().bottom(), bar.top()) << "the newest notice is not hidden under the bar";
}

TEST_F(NoticePublishScreenTest, TextLengthsDecideWarningRefusalAndWhatStaysInTheComposer)
{
    // These are the two edges of the length rule: below 200 nothing is said, from 200 to 499 the
    // text goes out with a warning, and from 500 on it is refused and stays in the composer.
    struct Case {
        int length;
        bool sent;
        QStringList errors;
        bool kept;
    } cases[] = {
        {199, true, {}, false},
        {200, true, {NoticePublisher::kLongWarningText}, false},
        {499, true, {NoticePublisher::kLongWarningText}, false},
        {500, false, {NoticePublisher::kTooLongText}, true},
    };
    auto *screen = openTeacherScreen();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        platform::UiTrace::shared().clear();
        // Both counts are taken before the tap, since the publish and the fetch that follows it
        // may come at once.
        const int before = publishCalls();
        const int pagesBefore = pageCalls();
        const QString text = QString(c.length, QChar(0x5b57));
        // Five blank characters surround the text, and the limits must not count them: 199 is 204
        // as typed and gives no warning, and 499 is 504 as typed and is still sent.
        typeAndSend(screen, QStringLiteral("  \n") + text + QStringLiteral(" \n"));
        if (c.sent) {
            ASSERT_TRUE(testsupport::waitFor([&] { return publishCalls() == before + 1; }));
            EXPECT_EQ(lastRequestTo(kNoticePublishPath).formField(QStringLiteral("content")), text) << "sent trimmed";
            ASSERT_TRUE(fetched(screen, pagesBefore + 1)) << "the first page is fetched again";
        } else {
            // A count that has not risen proves something only once no request is on its way.
            testsupport::waitForRequestsToEnd();
            EXPECT_EQ(publishCalls(), before);
        }
        EXPECT_EQ(hudErrors(), c.errors);
        EXPECT_EQ(screen->composerText().isEmpty(), !c.kept);
        // The refused text is still in the composer and would be joined to whatever is typed next.
        screen->setComposerText(QString());
    }
}

TEST_F(NoticePublishScreenTest, AFailedTextComesBackToTheComposerAndTheListStays)
{
    // A refusal shows the server's own words. The other replies carry no readable message, so the
    // fixed text has to appear.
    struct Case {
        const char *name;
        FakeReply reply;
        QString error;
    } cases[] = {
        {"refusal", FakeReply::json(R"({"code":500,"msg":"内容不能为空"})"), QStringLiteral("内容不能为空")},
        {"html page", FakeReply::html("<html><body>Service Unavailable</body></html>", 503), NoticePublisher::kSubmitFailedText},
        {"cut body", FakeReply::truncated(R"({"code":200,"msg":"发布成功"})", 12), NoticePublisher::kSubmitFailedText},
        {"closed connection", FakeReply::dropped(), NoticePublisher::kSubmitFailedText},
    };
    auto *screen = openTeacherScreen();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("POST", kNoticePublishPath, c.reply);
        platform::UiTrace::shared().clear();
        // A failed publish must not fetch the list again, and this count shows it.
        const int pagesBefore = pageCalls();
        typeAndSend(screen, QStringLiteral("明天 & 后天"));
        // The error marks the end of the attempt; before it the composer may not have its text
        // back yet.
        ASSERT_TRUE(testsupport::waitFor([&] { return !hudErrors().isEmpty(); }));
        EXPECT_EQ(hudErrors().last(), c.error);
        EXPECT_EQ(screen->composerText(), QStringLiteral("明天 & 后天"));
        EXPECT_EQ(pageCalls(), pagesBefore);
        screen->setComposerText(QString());
    }
}

// Keycaps, a flag and a family typed into the composer, then ⌫ pressed on a desktop keyboard
// or on the drawn one: what goes to the class is the characters left whole, never a flag's
// lone letter or a family cut short.
TEST_F(NoticePublishScreenTest, WhatIsSentAfterBackspacesHoldsOnlyWholeCharacters)
{
    // The string holds five characters as a reader sees them, yet some are made of several code
    // points: a flag is two letters, and the family is joined from four people.
    const QStringList typed = testsupport::typedClusters(QStringLiteral("键1️⃣#️⃣🇨🇳👨‍👩‍👧‍👦"));
    auto *screen = openTeacherScreen();
    QVDismissiveTextView *field = screen->inputToolBarView()->textView();
    for (const bool drawn : {false, true}) {
        // Stops one short of the full count, because with everything deleted there would be
        // nothing to send. After two presses on five characters the first three must arrive.
        for (qsizetype presses = 1; presses < typed.size(); ++presses) {
            SCOPED_TRACE(testing::Message() << (drawn ? "drawn keyboard, " : "desktop key, ") << presses << " presses");
            ASSERT_TRUE(testsupport::tapWhenStill([&] { return field; }));
            for (const QString &character : typed)
                field->insertText(character);
            // One press has to take away one whole character, however many code points it is made
            // of.
            for (qsizetype press = 0; press < presses; ++press) {
                if (drawn) {
                    ASSERT_TRUE(testsupport::tapDrawnKey(QStringLiteral("⌫")));
                } else {
                    testsupport::pressKey(Qt::Key_Backspace);
                }
            }
            const int before = publishCalls();
            const int pagesBefore = pageCalls();
            ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->inputToolBarView()->sendButton(); }));
            ASSERT_TRUE(testsupport::waitFor([&] { return publishCalls() == before + 1; }));
            EXPECT_EQ(lastRequestTo(kNoticePublishPath).formField(QStringLiteral("content")).toStdString(),
                      typed.mid(0, typed.size() - presses).join(QString()).toStdString());
            // Waits for the fetch after this notice, so that it cannot be counted as the next
            // round's.
            ASSERT_TRUE(fetched(screen, pagesBefore + 1));
        }
    }
}

TEST_F(NoticePublishScreenTest, SixAlbumPhotosAreSixNoticesSentTogetherThenOnePageFetch)
{
    // Seven photos, one more than may be chosen, each in a hue of its own.
    QStringList library;
    for (int i = 0; i < 7; ++i)
        library << photo(QStringLiteral("p%1.png").arg(i), QColor::fromHsv(i * 40, 200, 200));
    platform::MultiImagePicker::setLibraryFiles(library);
    setPage(1, {day("D1", {text("n-1", "早上好")})});
    // Held back so that the server sees how many are on their way at once.
    const testsupport::ReplyGate allSix;
    first.on("POST", kNoticePublishPath,
             FakeReply::json(R"({"code":200,"msg":"发布成功","result":{"infoId":"N1"}})").heldBy(allSix));
    auto *screen = openTeacherScreen();
    const int pagesBefore = pageCalls();
    // All seven taps land and the helper returns true; the refusal of the last shows only in the
    // alert.
    ASSERT_TRUE(pickFromAlbum(screen, 7));
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1) << "the seventh photo is refused";
    EXPECT_EQ(platform::AlertView::visibleAlerts().first()->message(), QStringLiteral("最多只能选择6张图片"));
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("notice-album-picker-full"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("我知道了")));
    // The alert has to be gone before the done button can be reached.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(platform::MultiImagePicker::kDoneTitle));

    // No answer is given yet, so the count can reach six only if the requests do not wait for one
    // another. Sent one by one, it would stop at 1.
    ASSERT_TRUE(testsupport::waitFor([&] { return publishCalls() == 6; }));
    EXPECT_EQ(pageCalls(), pagesBefore) << "all six are on their way before the first answer";
    EXPECT_EQ(platform::ProgressHUD::status(), NoticePublisher::kPhotoUploadingText);
    allSix.open();
    ASSERT_TRUE(fetched(screen, pagesBefore + 1));
    // Waiting until nothing is under way gives a second fetch time to appear, which the wait for
    // the first would have missed.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(pageCalls(), pagesBefore + 1) << "one page-1 fetch after the batch";
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // The server has recorded the page fetches as well, so other paths are skipped.
    for (const testsupport::RecordedRequest &r : first.requests()) {
        if (r.path != kNoticePublishPath)
            continue;
        EXPECT_EQ(noticePartText(r, "fileType"), QStringLiteral("1"));
        EXPECT_EQ(noticePartText(r, "content"), QStringLiteral("您有一条图片信息，请注意查收！"));
        EXPECT_EQ(noticePartText(r, "duration"), QStringLiteral("0"));
        ASSERT_EQ(r.parts.last().name, "photo");
        EXPECT_EQ(r.parts.last().fileName, "photo.jpeg");
        EXPECT_EQ(r.parts.last().contentType, "image/jpeg");
        // The library file is a PNG, so being readable as JPEG shows that the photo was encoded
        // anew, and its size that it was not scaled.
        const QImage sent = QImage::fromData(r.parts.last().body, "JPEG");
        EXPECT_EQ(sent.size(), QSize(300, 200));
    }
    EXPECT_TRUE(hudErrors().isEmpty());
}

TEST_F(NoticePublishScreenTest, AFailedPhotoCancelsTheRestAndTheListIsStillFetched)
{
    platform::MultiImagePicker::setLibraryFiles(QStringList{photo("a.png"), photo("b.png"), photo("c.png")});
    setPage(1, {day("D1", {text("n-1", "早上好")})});
    // Shared and atomic because the handler keeps its own copy of the pointer and may be called
    // while the test itself is running.
    const auto calls = std::make_shared<std::atomic<int>>(0);
    // The others are answered only once the first's failure has been told: by then they
    // should have been cancelled.
    const testsupport::ReplyGate failureTold;
    // The reply depends on the order of arrival and not on the photo, since requests sent together
    // may arrive in any order.
    first.on("POST", kNoticePublishPath, [calls, failureTold](const testsupport::RecordedRequest &) {
        // The first to arrive breaks off (a cut reply is not sent again); the others wait
        // and are cancelled.
        if ((*calls)++ == 0)
            return FakeReply::truncated(R"({"code":200,"msg":"发布成功"})", 10);
        return FakeReply::json(R"({"code":200})").heldBy(failureTold);
    });
    auto *screen = openTeacherScreen();
    const int pagesBefore = pageCalls();
    ASSERT_TRUE(pickFromAlbum(screen, 3));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(platform::MultiImagePicker::kDoneTitle));
    ASSERT_TRUE(testsupport::waitFor([&] { return !hudErrors().isEmpty(); }));
    // Opened only after the first error was seen. Opened earlier, the other two could be answered
    // before they are cancelled.
    failureTold.open();
    ASSERT_TRUE(fetched(screen, pagesBefore + 1));
    // The cut reply gives one error and the two cancelled requests one each, which makes three.
    EXPECT_EQ(hudErrors(), QStringList(3, NoticePublisher::kPhotoFailedText)) << "once for each request of the batch";

    // Answers the screen reads: a refusal shows its text, a page that is no JSON the fixed one.
    struct Case {
        FakeReply reply;
        QString error;
    } cases[] = {
        {FakeReply::json(R"({"code":500,"msg":"班级不存在"})"), QStringLiteral("班级不存在")},
        {FakeReply::json(R"({"code":500})"), NoticePublisher::kPhotoFailedText},
        {FakeReply::text("<html>OK</html>"), NoticePublisher::kPhotoFailedText},
    };
    for (const Case &c : cases) {
        first.on("POST", kNoticePublishPath, c.reply);
        platform::UiTrace::shared().clear();
        // Handed straight to the publisher, without the album, since only the reading of the
        // answer is tested here.
        screen->publisher()->UploadImageData({platform::Image(QImage(10, 10, QImage::Format_RGB32))});
        ASSERT_TRUE(testsupport::waitFor([&] { return !hudErrors().isEmpty(); }));
        EXPECT_EQ(hudErrors().first(), c.error);
    }
}

TEST_F(NoticePublishScreenTest, CameraAndAlbumAnswerWhenTheyCannotBeUsed)
{
    using Source = platform::ImagePicker::SourceType;
    using Auth = platform::CameraPicker::Authorization;
    // Each case fills in either error or alert: a source that does not exist is told by the HUD, a
    // refused camera by an alert that has to be closed.
    struct Case {
        const char *button;
        bool camera, library;
        Auth auth;
        QString error;
        QString alert;
    } cases[] = {
        {"拍照", false, true, Auth::Authorized, NotificationsViewController::kNoCameraText, {}},
        {"从相册选择", true, false, Auth::Authorized, NotificationsViewController::kNoLibraryText, {}},
        {"拍照", true, true, Auth::Denied, {}, NotificationsViewController::kCameraRefusedText},
        {"拍照", true, true, Auth::Restricted, {}, NotificationsViewController::kCameraRefusedText},
    };
    auto *screen = openTeacherScreen();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // All three settings are written for each case, so none is carried over from the case
        // before.
        platform::ImagePicker::setSourceTypeAvailable(Source::Camera, c.camera);
        platform::ImagePicker::setSourceTypeAvailable(Source::PhotoLibrary, c.library);
        platform::CameraPicker::setAuthorizationStatus(c.auth);
        platform::UiTrace::shared().clear();
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->inputToolBarView()->plusButton(); }));
        testsupport::spin();
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QString::fromUtf8(c.button)));
        testsupport::spin();
        if (!c.error.isEmpty()) {
            EXPECT_EQ(hudErrors(), QStringList{c.error});
        }
        if (!c.alert.isEmpty()) {
            ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1);
            EXPECT_EQ(platform::AlertView::visibleAlerts().first()->message(), c.alert);
            ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("我知道了")));
            // An alert still closing would cover the plus button of the next case.
            ASSERT_TRUE(testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); }));
        }
        // In none of these cases may a picker have opened.
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }
    EXPECT_EQ(publishCalls(), 0);

    // A camera that may be used: the photo goes out as one notice; not yet asked counts as yes.
    platform::ImagePicker::setSourceTypeAvailable(Source::Camera, true);
    platform::CameraPicker::setAuthorizationStatus(Auth::NotDetermined);
    // The choice has to be in place before the camera is opened, because the picker takes it from
    // there instead of from a user.
    platform::ImagePicker::injectNextChoice(photo("camera.jpg"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->inputToolBarView()->plusButton(); }));
    testsupport::spin();
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("拍照")));
    // Nothing was published by the cases above, so the total itself is this photo's count.
    ASSERT_TRUE(testsupport::waitFor([&] { return publishCalls() == 1; }));
    EXPECT_EQ(noticePartText(lastRequestTo(kNoticePublishPath), "fileType"), QStringLiteral("1"));
}

TEST_F(NoticePublishScreenTest, AVoiceNoteGoesOutWhenTheFingerLiftsAndTypedTextIsDiscarded)
{
    NoticeRecordingFeed microphone;
    auto *screen = openTeacherScreen();
    QVDismissiveTextView *field = screen->inputToolBarView()->textView();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return field; }));
    // Typed first, so that the empty composer at the end shows that sending a voice note drops the
    // text.
    testsupport::typeText(field->editor(), QStringLiteral("还没发的字"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->inputToolBarView()->voiceButton(); }));
    ASSERT_TRUE(screen->isInVoiceMode());
    testsupport::spin(std::chrono::milliseconds(100));
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("notice-voice-panel"));

    VoiceNoteRecorder *voice = screen->voiceNoteRecorder();
    // The calls are the running total after each hold, not the number for that hold: 1.5 seconds
    // is too short and sends nothing, 7.3 seconds sends the first.
    const struct {
        double seconds;
        int calls;
    } holds[] = {{1.5, 0}, {7.3, 1}};
    for (const auto &hold : holds) {
        microphone.hold(voice, hold.seconds);
        // For the short hold this is what makes the unchanged count meaningful.
        testsupport::waitForRequestsToEnd();
        if (hold.calls > 0) {
            ASSERT_TRUE(testsupport::waitFor([&] { return publishCalls() == hold.calls; })) << hold.seconds;
        }
        EXPECT_EQ(publishCalls(), hold.calls) << hold.seconds;
    }
    const testsupport::RecordedRequest sent = lastRequestTo(kNoticePublishPath);
    EXPECT_EQ(noticePartText(sent, "fileType"), QStringLiteral("2"));
    // A length of 7.3 seconds is rounded up to 8; rounding to the nearest would give 7.
    EXPECT_EQ(noticePartText(sent, "duration"), QStringLiteral("8"));
    EXPECT_EQ(noticePartText(sent, "content"), QStringLiteral("您有一条音频信息，请注意查收！"));
    ASSERT_EQ(sent.parts.last().name, "voice");
    EXPECT_EQ(sent.parts.last().fileName, "video.mp3");
    EXPECT_EQ(sent.parts.last().contentType, "audio/mpeg");
    // The bytes sent must be those of the recorded file as it lies in the documents folder, so the
    // two are compared whole.
    QFile mp3(QDir(platform::Sandbox::documents()).filePath(QStringLiteral("downloadFile.mp3")));
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.parts.last().body, mp3.readAll());
    EXPECT_TRUE(screen->composerText().isEmpty());
    EXPECT_FALSE(screen->isInVoiceMode());
}

TEST_F(NoticePublishScreenTest, SharingSendsTheChosenClassesOfTheNoticeWhoseMenuOpened)
{
    setPage(1, {day("D1", {text("n-7", "今天下午开家长会")})});
    // This value comes back in the type element of the envelope checked below.
    SettingData::sharedSettingData().oldType = QStringLiteral("10");
    first.on("POST", kNoticeSharePath,
             FakeReply::xml(testsupport::soapReplyBody("share", R"({"result":"success","msg":"分享成功"})")));
    auto *screen = openTeacherScreen();
    // A copy of the shared class list. Marking classes in the chooser must not change the list
    // itself, which is compared again at the end.
    const QVariantList classesBefore = SettingData::sharedSettingData().classesArray;
    ChatViewCell *cell = cellOf(screen, "n-7");
    ASSERT_NE(cell, nullptr);
    // Held for 0.7 seconds, so that it counts as a long press and opens the menu of this notice.
    TouchSimulator::longPress(TouchSimulator::centerOf(cell->messageConent()), 0.7);
    testsupport::spin();
    EXPECT_EQ(screen->shareInfoId(), QStringLiteral("n-7"));
    // Closing the menu must keep the id, because the share action that follows takes no notice as
    // an argument.
    screen->dismissNoticeWindow();

    screen->selectChildButtonAction();
    testsupport::spin();
    NoticeShareChooser *chooser = screen->childSelectView();
    // Nothing chosen (a mark taken back counts as none): nothing is sent.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->selectAllButton(); }));
    // Select all has marked both classes; this tap and the one on the first cell take the marks
    // away again, and confirming then finds none.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->gridView()->cellAt(0, 1); }));
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("notice-share-chooser"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->gridView()->cellAt(0, 0); }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->confirmButton(); }));
    EXPECT_EQ(platform::UiTrace::shared().last(QStringLiteral("hud.error")).text, NoticeShareChooser::kNoClassText);
    EXPECT_EQ(callsTo(first, kNoticeSharePath), 0);

    // Select all, then one tap takes 中二班 out and a second puts it back.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->selectAllButton(); }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->gridView()->cellAt(0, 1); }));
    EXPECT_TRUE(chooser->isChosen(0));
    EXPECT_FALSE(chooser->isChosen(1));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->gridView()->cellAt(0, 1); }));
    // Noted before the tap, so a message that appears at once still counts as later than this
    // moment.
    const auto confirmed = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->confirmButton(); }));
    // The refused attempt above sent nothing, so this is the first share call of the test.
    ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(first, kNoticeSharePath) == 1; }));
    EXPECT_EQ(testsupport::waitForHudShown(confirmed, [](const testsupport::HudShowing &s) {
                  return s.kind == platform::ProgressHUD::Kind::Success;
              }).text,
              QStringLiteral("分享成功"));
    // Reads the last request of the server, so it relies on a share not being followed by a fetch
    // of the list.
    const QByteArray envelope = first.lastRequest().body;
    // Compared byte for byte, line breaks and order of elements included. Only this fragment is
    // looked for, since the SOAP envelope stands around it. The chosen classes are joined by a
    // comma.
    const QByteArray expected = "<share xmlns=\"http://tempuri.org/\">\n<userId>67890</userId>\n<messageId>n-7</messageId>\n"
                                "<messageType>003</messageType>\n<type>10</type>\n<id>C1,C2</id>\n</share>";
    EXPECT_TRUE(envelope.contains(expected)) << envelope.constData();
    EXPECT_EQ(first.lastRequest().header("SOAPAction"), "http://tempuri.org/share");
    EXPECT_EQ(screen->classString(), QStringLiteral("C1,C2"));
    EXPECT_FALSE(chooser->isChosen(0) || chooser->isChosen(1)) << "no class is marked afterwards";
    EXPECT_EQ(SettingData::sharedSettingData().classesArray, classesBefore);
    // A top edge at the full height of the view puts the panel just below what can be seen.
    EXPECT_EQ(chooser->frame().top(), screen->view()->bounds().height()) << "the panel went out of sight";

    // Answers that say nothing readable, and a refusal.
    struct Case {
        const char *name;
        FakeReply reply;
        QString error;
    } cases[] = {
        {"refusal", FakeReply::xml(testsupport::soapReplyBody("share", R"({"result":"fail","msg":"通知不存在"})")),
         QStringLiteral("通知不存在")},
        {"no shareResult", FakeReply::xml("<soap:Envelope><soap:Body/></soap:Envelope>"), NotificationsViewController::kShareFailedText},
        {"html", FakeReply::html("<html>error</html>", 500), NotificationsViewController::kShareFailedText},
        {"closed connection", FakeReply::dropped(), NotificationsViewController::kShareFailedText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("POST", kNoticeSharePath, c.reply);
        platform::UiTrace::shared().clear();
        // One toggle marks the class only if no mark is left. Were marks kept after a failed
        // share, the second case would take its mark away and get the message for no class
        // instead.
        chooser->toggle(0);
        chooser->confirmButtonAction();
        ASSERT_TRUE(testsupport::waitFor([&] { return !hudErrors().isEmpty(); }));
        EXPECT_EQ(hudErrors(), QStringList{c.error});
    }
}

TEST_F(NoticePublishScreenTest, AfterAListDragSnapsBackSendGoesByTheText)
{
    NoticeRecordingFeed microphone;
    setPage(1, {day("D1", {text("11", "一号晚"), text("10", "一号早")})});
    // Each case tells the text expected in the composer after the drag and whether it may be sent;
    // a screen of its own keeps the cases apart.
    for (const testsupport::SnapBackCase &c : testsupport::snapBackCases()) {
        SCOPED_TRACE(c.name);
        auto *screen = openTeacherScreen();
        QVMessageInputView *bar = screen->inputToolBarView();
        ASSERT_TRUE(testsupport::typeThenSnapBack(bar, screen->tableSection(), c));
        // The snap back is kept: it leaves voice input.
        EXPECT_FALSE(screen->isInVoiceMode());
        EXPECT_EQ(screen->composerText(), c.text);
        EXPECT_EQ(bar->sendButton()->isEnabled(), c.sends);
        // The typed text is still unsent, so the count rises only through the tap below.
        const int before = publishCalls();
        // The button is tapped even when it is disabled, to show that such a tap sends nothing.
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->sendButton(); }));
        if (c.sends) {
            ASSERT_TRUE(testsupport::waitFor([&] { return publishCalls() == before + 1; }));
            EXPECT_EQ(lastRequestTo(kNoticePublishPath).formField(QStringLiteral("content")), c.text);
        } else {
            testsupport::waitForRequestsToEnd();
            EXPECT_EQ(publishCalls(), before);
        }
        bar->textView()->resignFirstResponder();
        // The next case opens another screen and has to begin with the keyboard down.
        ASSERT_TRUE(testsupport::composerSettled([] { return !platform::Keyboard::shared().isVisible(); }));
    }
}

TEST_F(NoticePublishScreenTest, TheNewestNoticeStandsAboveTheRaisedBar)
{
    NoticeRecordingFeed microphone;
    // One day of two notices beside six days of three, which makes 18: the room under the list has
    // to be right for a short list as well as for one that scrolls.
    const QJsonArray shortList{day("今天", {text("11", "今天的通知"), text("10", "早上的通知")})};
    QJsonArray longList;
    for (int d = 6; d >= 1; --d) {
        QJsonArray notices;
        for (int n = 3; n >= 1; --n)
            notices.append(text(QStringLiteral("%1%2").arg(d).arg(n), QStringLiteral("第%1天第%2条通知").arg(d).arg(n)));
        longList.append(day(d == 6 ? QStringLiteral("今天") : QStringLiteral("D%1").arg(d), notices));
    }
    for (const QJsonArray &days : {shortList, longList}) {
        for (const testsupport::BarRaise raise :
             {testsupport::BarRaise::Keyboard, testsupport::BarRaise::VoicePanel, testsupport::BarRaise::GrownText}) {
            SCOPED_TRACE(testing::Message() << days.size() << " days, " << testsupport::barRaiseName(raise));
            setPage(1, days);
            auto *screen = openTeacherScreen();
            QVMessageInputView *bar = screen->inputToolBarView();
            platform::TableView *list = screen->tableSection();
            // The newest notice is the last row of the last section. An empty list would give
            // section -1, which the assertion below stops before a row is asked for.
            const int section = list->numberOfSections() - 1;
            ASSERT_GE(section, 0);
            const platform::IndexPath newest{section, list->numberOfRows(section) - 1};
            ASSERT_TRUE(testsupport::raiseComposer(bar, raise));
            // The bar and the list are still moving after the raise, so the position is awaited
            // and not read at once.
            EXPECT_TRUE(testsupport::composerSettled([&] { return testsupport::seenAboveBar(list, newest, bar); }))
                << "newest bottom " << testsupport::rowInSuperview(list, newest).bottom() << ", bar top "
                << bar->frame().top();
            // The room at the bottom must equal what the bar and all below it cover: less would
            // hide the newest notice, more would leave a blank under it.
            EXPECT_DOUBLE_EQ(list->contentInset().bottom, testsupport::coveredByBar(list, bar));
            // The voice panel is left out, since the checks inside expect the keyboard to be up
            // after the drag.
            if (raise != testsupport::BarRaise::VoicePanel) {
                // A drag that snaps the keyboard back keeps the list's room; dragged up to its
                // end the list shows today's newest notice right above the bar.
                testsupport::dragListSlowly(list, QPointF(160, 40), -30);
                ASSERT_TRUE(testsupport::composerSettled());
                EXPECT_TRUE(platform::Keyboard::shared().isVisible());
                EXPECT_DOUBLE_EQ(list->contentInset().bottom, testsupport::coveredByBar(list, bar));
                // The room must still include the keyboard's height; one point is allowed for
                // rounding.
                EXPECT_GT(list->contentInset().bottom, platform::Keyboard::kHeight - 1);
                // The finger starts at 150 or, if the bar is higher, 8 above it, so that the drag
                // begins on the list and not on the bar. It ends at y = 5 either way: with the bar
                // at 100 it goes from 92 by -87.
                const double from = std::min(bar->frame().top() - 8, 150.0);
                testsupport::dragListSlowly(list, QPointF(160, from), 5 - from);
                // The list runs on after the finger lifts, so its end position counts only when it
                // has slowed to a stop.
                ASSERT_TRUE(testsupport::composerSettled([&] { return !list->isDecelerating(); }));
                EXPECT_TRUE(testsupport::seenAboveBar(list, newest, bar));
            }
            platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(),
                                                  QStringLiteral("notices-raised-%1-%2").arg(days.size()).arg(int(raise)));
            bar->textView()->resignFirstResponder();
            ASSERT_TRUE(testsupport::composerSettled([] { return !platform::Keyboard::shared().isVisible(); }));
        }
    }
}

// However the keyboard or the voice panel goes, the list ends where its newest notice ends,
// right on the bar: no blank of the keyboard's height is left under it, and a list shorter
// than what the bar leaves clear stands at its top. Where the bar comes down on the keyboard's
// slide (a tap on a notice, a tap in the list after typing, or a drag), a long list comes with it, frame by
// frame, not after it.
TEST_F(NoticePublishScreenTest, TheListEndsAtTheNewestNoticeWhicheverWayTheKeyboardGoes)
{
    using testsupport::KeyboardGoes;
    NoticeRecordingFeed microphone;
    // Two, four and eighteen notices. The middle length matters most when the keyboard goes:
    // scrolled up while the bar is raised, the list has to come back to its top.
    const struct {
        const char *name;
        QJsonArray days;
        bool longerThanTheScreen;
    } lengths[] = {
        {"fits above the raised bar", textDays(1, 2), false},
        {"fits only with the bar down", textDays(1, 4), false},
        {"longer than the screen", textDays(6, 3), true},
    };
    for (const auto &length : lengths) {
        // Eight ways for each of three lengths, 24 rounds in all, each on a newly pushed screen.
        for (const KeyboardGoes way :
             {KeyboardGoes::TapInList, KeyboardGoes::Send, KeyboardGoes::DragDown, KeyboardGoes::PhotoSheet,
              KeyboardGoes::VoiceButton, KeyboardGoes::VoiceThenKeyboard, KeyboardGoes::VoiceNoteKept,
              KeyboardGoes::BackAndAgain}) {
            SCOPED_TRACE(testing::Message() << length.name << ", " << testsupport::keyboardGoesName(way));
            setPage(1, length.days);
            NotificationsViewController *screen = openPushedTeacherScreen();
            ASSERT_TRUE(testsupport::typeAWord(screen->inputToolBarView(), screen->tableSection()));
            // Taken after the screen has opened and before the keyboard goes, because sending is
            // itself one of the ways.
            const int published = publishCalls();
            const int pages = pageCalls();
            // Frames are recorded only where the list is long enough to move and the bar comes
            // down with the keyboard; elsewhere there is no common movement to compare.
            const bool watched = length.longerThanTheScreen && testsupport::barRidesTheKeyboard(way);
            std::vector<testsupport::SlideFrame> slide;
            if (way == KeyboardGoes::BackAndAgain) {
                // The old screen is gone after this, so the pointer has to be replaced; the checks
                // below then look at the reopened screen.
                screen = backAndAgain(screen);
            } else {
                // A null slide means that no frames are wanted. The hold of 7.3 seconds is long
                // enough for the voice note to be sent, which one of 1.5 seconds would not be.
                ASSERT_TRUE(testsupport::takeKeyboardAway(
                    way, screen->inputToolBarView(), screen->tableSection(), watched ? &slide : nullptr,
                    [&](VoiceNoteRecorder *voice) { microphone.hold(voice, 7.3); }, screen->voiceNoteRecorder()));
            }
            if (watched) {
                EXPECT_TRUE(testsupport::movesWithTheBar(slide));
            }
            // Only these two ways publish a notice. The fetch that follows loads the list again,
            // so it has to be over before the resting place is judged.
            if (way == KeyboardGoes::Send || way == KeyboardGoes::VoiceNoteKept) {
                ASSERT_TRUE(testsupport::waitFor([&] { return publishCalls() > published; }));
                ASSERT_TRUE(fetched(screen, pages + 1));
            }
            // This way ends with the keyboard back up, so the settled state is a different one;
            // waiting for it to hide would fail.
            const bool keyboardStays = way == KeyboardGoes::VoiceThenKeyboard;
            ASSERT_TRUE(testsupport::composerSettled([&] { return platform::Keyboard::shared().isVisible() == keyboardStays; }));
            // Checked after the keyboard, the bar and any reload have come to rest, since a
            // position read on the way would prove nothing.
            EXPECT_TRUE(testsupport::comesToRestAtItsEnd(screen->tableSection(), screen->inputToolBarView()));
            if (watched && way == KeyboardGoes::TapInList)
                platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("notices-keyboard-gone"));
            // Needed above all after the way that leaves the keyboard up; the next round must
            // begin with it down.
            screen->inputToolBarView()->resignFirstResponder();
            ASSERT_TRUE(testsupport::composerSettled([] { return !platform::Keyboard::shared().isVisible(); }));
            // The HUD belongs to the whole application, so a message left by this round would
            // still stand over the next screen.
            platform::ProgressHUD::dismiss();
        }
    }
}

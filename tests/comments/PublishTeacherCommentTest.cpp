/*
 * Tests the teacher's publish-comment screen, and a few list cells, with a fake server in place of
 * the real services. The fixture answers SOAP calls and file uploads from one shared, locked
 * script, which a test rewrites before the action it wants to affect. A test opens the publisher,
 * ticks children, attaches photos or a recorded clip, submits, and then reads three things: the
 * recorded requests, the screen's own state and the traced HUD errors. Uploads must have ended
 * before their ids are checked, and the children must be in before any can be ticked.
 */
#include "comments/CommentListFixture.h"

#include "comments/FouthCell.h"
#include "comments/FouthFooterCell.h"
#include "comments/FouthHeaderCell.h"
#include "comments/PublishTeacherCommentViewController.h"
#include "media/voice/CustomVoiceView.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "notices/NoticeRecordingFeed.h"
#include "platform/av/RecordingSoundPlayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/MultiImagePicker.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "support/HudShown.h"
#include "support/StillTap.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <mutex>

using platform::TouchSimulator;

namespace {

const QByteArray kPublishCommentUpload = "/FileUploadHandler.ashx";

// The fields of a SOAP call's operation element, in order.
QList<QPair<QString, QString>> publishCommentFields(const QByteArray &envelope)
{
    QList<QPair<QString, QString>> fields;
    QXmlStreamReader xml(envelope);
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // Depth counts open elements: envelope 1, body 2, operation 3, its fields 4.
            // readElementText() also consumes the field's end tag, so the branch for end elements
            // never sees it and the depth is taken back here. Otherwise the second field would
            // count as depth 5 and be skipped.
            if (depth == 4)
                fields.append({xml.name().toString(), xml.readElementText()}), --depth;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return fields;
}

// What the fake services answer, changed by the tests.
struct PublishCommentScript {
    // Taken by the request handlers and by tests that change an answer once the screen is running.
    std::mutex lock;
    // The order matters: the tests tick children by index, so 0 is S1 and 2 is S3.
    QByteArray children = R"({"result":"success","msg":[{"id":"S1","name":"小明","headUrl":""},{"id":"S2","name":"小红","headUrl":""},{"id":"S3","name":"小刚","headUrl":""}]})";
    QList<testsupport::FakeReply> uploads; // in order; then ids "F<n>"
    // Counts scripted answers too. After one scripted upload the next unscripted one is answered
    // "F2", not "F1".
    int uploadCount = 0;
    QByteArray publish = R"({"result":"success","msg":"发布成功"})";
    // The comments list's page; each publish adds a post on top of it.
    QByteArray page = R"({"result":"success","msg":[{"id":"P1","userid":"12345","content":"早上好"}]})";
};

} // namespace

// Adds to the list fixture the answers the publisher needs and the helpers that work its children
// panel, photo picker and upload queue. The helpers stop at the first step that fails; those
// returning bool leave the assertion to the test.
class PublishTeacherCommentTest : public CommentListFixture {
protected:
    // Held by shared pointer because the handlers keep a copy of their own, so the script stays
    // valid for as long as a handler can still be called.
    std::shared_ptr<PublishCommentScript> script = std::make_shared<PublishCommentScript>();
    QTemporaryDir files;

    void SetUp() override
    {
        CommentListFixture::SetUp();
        const auto s = script;
        first.on("POST", kPath, [s](const testsupport::RecordedRequest &r) {
            const std::lock_guard lock(s->lock);
            // Cuts off as many characters as the namespace has, leaving the bare operation name.
            const QByteArray op = r.header("SOAPAction").mid(QByteArray("http://tempuri.org/").size());
            // An operation other than the two named here gets the publish answer, so a changed
            // `publish` reaches neither the children nor the list page.
            const QByteArray json = op == "getAllStudentByClassId" ? s->children : op == "theComments" ? s->page : s->publish;
            return testsupport::FakeReply::xml(testsupport::soapReplyBody(op, json));
        });
        first.on("POST", kPublishCommentUpload, [s](const testsupport::RecordedRequest &) {
            const std::lock_guard lock(s->lock);
            // Counted before the scripted answers are looked at, so that a scripted reply uses up
            // a number as well.
            const int n = ++s->uploadCount;
            if (!s->uploads.isEmpty())
                return s->uploads.takeFirst();
            return testsupport::FakeReply::text(QByteArray("F") + QByteArray::number(n));
        });
        // The trace is shared by the whole process. Without clearing it, lastHudError() could
        // return an error from an earlier test.
        platform::UiTrace::shared().clear();
    }
    void TearDown() override
    {
        // The library override is static and would otherwise carry over into the next test,
        // pointing at files whose temporary folder is gone.
        platform::MultiImagePicker::setLibraryFiles(std::nullopt);
        CommentListFixture::TearDown();
    }

    // Shows the publisher and waits for the children to arrive. A timeout is recorded as a
    // failure, but the screen is still returned, so the caller runs on.
    PublishTeacherCommentViewController *openPublisher()
    {
        auto *screen = new PublishTeacherCommentViewController;
        show(screen);
        EXPECT_TRUE(testsupport::waitFor([&] { return !screen->childArray().isEmpty(); }));
        return screen;
    }
    // Requests recorded so far for a path, in recorded order. An empty operation takes them all;
    // otherwise the SOAPAction header must end with it.
    QList<testsupport::RecordedRequest> callsTo(const QByteArray &path, const QByteArray &operation = {}) const
    {
        QList<testsupport::RecordedRequest> calls;
        for (const testsupport::RecordedRequest &r : first.requests()) {
            if (r.path == path && (operation.isEmpty() || r.header("SOAPAction").endsWith(operation)))
                calls << r;
        }
        return calls;
    }
    // Text of the latest error in the trace, not of what is on screen now. A test that waits for a
    // new error clears the trace first, or an old one would satisfy the wait.
    QString lastHudError() const { return platform::UiTrace::shared().last(QStringLiteral("hud.error")).text; }
    // Opens the panel, taps the given children and confirms. Marks left from an earlier visit
    // stay, so an empty list confirms just those. A failed ASSERT leaves this helper only; the
    // test itself goes on.
    void chooseChildren(PublishTeacherCommentViewController *screen, const QList<int> &indexes)
    {
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->selectChildButton(); }));
        testsupport::spin();
        // The grid has four heads to a row: index 5 would be row 1, column 1.
        for (int i : indexes)
            ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->childGridView()->cellAt(i / 4, i % 4); }));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->confirmButton(); }));
    }
    // Writes a plain picture into the test's temporary folder and returns its path. The file
    // name's extension decides the format.
    QString photo(const QString &name, const QSize &size = QSize(200, 150))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Picks the library's first `count` photos through the add cell.
    bool pickFromAlbum(PublishTeacherCommentViewController *screen, int count)
    {
        // The add cell follows the last photo: with 3 photos it is row 0, column 3, with 4 it is
        // row 1, column 0. At six photos there is no such cell, so the helper needs a grid with
        // room left.
        const int photos = int(screen->imageGridArray().size());
        if (!TouchSimulator::tap(screen->imageGridView()->cellAt(photos / 4, photos % 4)))
            return false;
        // Lets the sheet with the photo sources come up before its button is looked for.
        testsupport::spin();
        if (!TouchSimulator::tapButton(QStringLiteral("从相册选择")))
            return false;
        auto *picker = screen->presentedViewController() ? screen->presentedViewController()->findChild<platform::MultiImagePicker *>() : nullptr;
        if (!picker)
            return false;
        testsupport::spin();
        for (int i = 0; i < count; ++i) {
            if (!TouchSimulator::tap(picker->gridView()->cellAt(i / 4, i % 4)))
                return false;
        }
        return TouchSimulator::tapButton(platform::MultiImagePicker::kDoneTitle);
    }
    // Waits for the upload queue to go idle. A queue that has not started also counts as idle, so
    // call it after the pick that starts the uploads.
    bool uploadsDone(PublishTeacherCommentViewController *screen)
    {
        return testsupport::waitFor([&] { return !screen->networkQueue()->isRunning(); });
    }
};

// Follows a comment from the form to the list: ticked children, three picked photos of which one
// gets no id, a text with XML characters, then the notification, the list's reload and the pop.
TEST_F(PublishTeacherCommentTest, ChosenChildrenPhotosAndTextArePublishedAndTheListHearsOfIt)
{
    QStringList library{photo("a.png"), photo("b.png"), photo("c.png")};
    platform::MultiImagePicker::setLibraryFiles(library);
    {
        const std::lock_guard lock(script->lock);
        // Answers go out in the order the uploads arrive; the second, empty one stands for a photo
        // the server gave no id. The lock sits in its own block so that it is free again when the
        // handler needs it.
        script->uploads = {testsupport::FakeReply::text("F1"), testsupport::FakeReply::text(""), testsupport::FakeReply::text("F3")};
    }
    int sent = 0, homePage = 0;
    auto &center = platform::NotificationCenter::defaultCenter();
    QObject watcher;
    center.addObserver(&watcher, PublishTeacherCommentViewController::kSentNotification, [&](const platform::Notification &) { ++sent; });
    center.addObserver(&watcher, PublishTeacherCommentViewController::kHomePageNotification, [&](const platform::Notification &) { ++homePage; });

    // The real list under the publisher: it reloads page 0 on the notification.
    auto *list = show(new TeacherCommentViewController);
    // The first load has to be over before publishing. The count of two list requests further down
    // then proves that the second came from the notification.
    ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(kPath, "theComments").size() == 1 && !list->isFetching(); }));
    auto *screen = new PublishTeacherCommentViewController;
    nav->pushViewController(screen, false);
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->childArray().isEmpty(); }));
    const auto children = callsTo(kPath, "getAllStudentByClassId");
    ASSERT_EQ(children.size(), 1);
    // Compares names, values and order of the fields together, so a reordered envelope fails as
    // well.
    EXPECT_EQ(publishCommentFields(children.first().body),
              (QList<QPair<QString, QString>>{{"userId", "12345$11000000"}, {"type", "10"}, {"classId", "C1"}}));

    chooseChildren(screen, {0, 1});
    // Three spaces follow each name, the last one included.
    EXPECT_EQ(screen->childsLabel()->text(), QStringLiteral("小明   小红   "));
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("comment-publish-children"));

    ASSERT_TRUE(pickFromAlbum(screen, 3));
    ASSERT_TRUE(uploadsDone(screen));
    const auto uploads = callsTo(kPublishCommentUpload);
    ASSERT_EQ(uploads.size(), 3);
    for (const testsupport::RecordedRequest &upload : uploads) {
        const QByteArray &body = upload.body;
        // A part that is not found gives -1, which breaks the rising chain checked below. One
        // condition thus proves that the four parts are there and in this order, with the file
        // last.
        const qsizetype user = body.indexOf("name=\"UserID\""), width = body.indexOf("name=\"ThumbnailWidth\"\r\n160"),
                        height = body.indexOf("name=\"ThumbnailHeight\"\r\n160"), file = body.indexOf("filename=\"picture.jpg\"");
        EXPECT_TRUE(user >= 0 && user < width && width < height && height < file) << body.left(400).constData();
        EXPECT_TRUE(body.contains("Content-Type: image/jpeg"));
    }
    EXPECT_EQ(screen->imageGridArray().size(), 2) << "the photo answered without an id is dropped";
    EXPECT_EQ(screen->imageStringArray(), (QStringList{"F1", "F3"}));
    // A HUD with a message may still be up; just the busy one must be gone once the uploads are
    // over.
    EXPECT_FALSE(platform::ProgressHUD::isVisible() && platform::ProgressHUD::kind() == platform::ProgressHUD::Kind::Busy);

    // The ampersand and angle brackets would break the envelope if they were not escaped. The
    // parsed "content" field below must give back the same text.
    testsupport::typeText(screen->noticeContent()->editor(), QStringLiteral("今天 & 明天 <都很棒>"));
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("comment-publish-form"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(PublishTeacherCommentViewController::kPublishTitle));
    ASSERT_TRUE(testsupport::waitFor([&] { return sent == 1; }));
    const auto published = callsTo(kPath, "publishTheComments");
    ASSERT_EQ(published.size(), 1);
    // Ids are joined with commas, "F1,F3" skipping the dropped photo, and "videotime" is "0"
    // because no clip is attached.
    EXPECT_EQ(publishCommentFields(published.first().body),
              (QList<QPair<QString, QString>>{{"userId", "12345$11000000"}, {"content", "今天 & 明天 <都很棒>"}, {"classId", "C1"},
                                              {"student", "S1,S2"}, {"file", "F1,F3"}, {"videotime", "0"}}));
    EXPECT_EQ(homePage, 0);
    // What a person sees: the list underneath reloads at once, and "发布成功" stays its time
    // over it and over the pop a second later.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == QStringLiteral("发布成功"); }));
    // Sampling ends 200 ms before the message is due to go, so a slightly early end does not fail
    // the test. The expected -1 means no sample showed anything else.
    const int shownFor = platform::ProgressHUD::displayDurationMs(QStringLiteral("发布成功"));
    EXPECT_EQ(testsupport::firstFailingSample(testsupport::hudShownAt(QStringLiteral("发布成功")), shownFor - 200,
                                              [](qint64) { return platform::ProgressHUD::status() == QStringLiteral("发布成功"); }),
              -1)
        << platform::ProgressHUD::status().toStdString() << " instead";
    EXPECT_EQ(callsTo(kPath, "theComments").size(), 2) << "the list asked for page 0 again";
    EXPECT_FALSE(list->isFetching());
    EXPECT_EQ(nav->topViewController(), list);
    EXPECT_TRUE(testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }, std::chrono::milliseconds(2000)));
    // And went when its time was up, by the HUD's own record.
    EXPECT_LE(testsupport::hudShownForMs(testsupport::hudShownAt(QStringLiteral("发布成功"))), shownFor + testsupport::scaled(3000));
    // The observers capture this test's local counters by reference, so they are removed before
    // those go out of scope.
    center.removeObserver(&watcher);
}

// Walks through the refusals in the order the screen checks: no confirmed child, nothing to send,
// text too long.
TEST_F(PublishTeacherCommentTest, ChecksBeforePublishingAndWhatTheyLeave)
{
    auto *screen = openPublisher();
    // Marked but closed with the children button: nothing is confirmed.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->selectChildButton(); }));
    testsupport::spin();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->childGridView()->cellAt(0, 2); }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->selectChildButton(); }));
    EXPECT_TRUE(screen->childsLabel()->text().isEmpty());
    EXPECT_TRUE(screen->confirmedChildIds().isEmpty());
    // A child is marked at this point but not confirmed, and that still counts as no child.
    screen->submitDataToServer();
    EXPECT_EQ(lastHudError(), PublishTeacherCommentViewController::kNoChildText);

    // Opens the panel and confirms without a tap; S3 is the child at index 2 marked above.
    chooseChildren(screen, {});
    EXPECT_EQ(screen->confirmedChildIds(), QStringList{"S3"}) << "the mark made before still counts at confirm";
    screen->submitDataToServer();
    EXPECT_EQ(lastHudError(), PublishTeacherCommentViewController::kNothingText);

    const struct {
        int length;
        bool published;
    } cases[] = {{501, false}, {500, true}};
    // The limit is 500 inclusive. It counts characters, not bytes: this character takes three
    // bytes in UTF-8, so the accepted text is 1500 bytes long.
    for (const auto &c : cases) {
        platform::UiTrace::shared().clear();
        screen->noticeContent()->setText(QString(c.length, QChar(0x597d)));
        const qsizetype before = callsTo(kPath, "publishTheComments").size();
        screen->submitDataToServer();
        if (c.published) {
            ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(kPath, "publishTheComments").size() == before + 1; }));
        } else {
            EXPECT_EQ(lastHudError(), PublishTeacherCommentViewController::kTooLongText);
        }
    }

    // The Return key ends editing without a line break.
    screen->noticeContent()->setText(QString());
    ASSERT_TRUE(screen->noticeContent()->becomeFirstResponder());
    screen->noticeContent()->returnKeyPressed();
    EXPECT_TRUE(screen->noticeContent()->text().isEmpty());
}

// Both answers are tried on one form without refilling it, so the second round also shows that the
// first refusal left the form able to publish.
TEST_F(PublishTeacherCommentTest, ARefusedOrFailedPublishKeepsEverythingForAnotherTry)
{
    auto *screen = openPublisher();
    chooseChildren(screen, {0});
    screen->noticeContent()->setText(QStringLiteral("表现很好"));
    const struct {
        QByteArray answer;
        QString error;
    } cases[] = {
        {R"({"result":"fail","msg":"学生不存在"})", QStringLiteral("学生不存在")},
        {"not json", PublishTeacherCommentViewController::kNetworkErrorText},
    };
    for (const auto &c : cases) {
        {
            const std::lock_guard lock(script->lock);
            script->publish = c.answer;
        }
        // Drops the first round's error; otherwise the wait below would end at once on the old
        // text.
        platform::UiTrace::shared().clear();
        screen->submitDataToServer();
        ASSERT_TRUE(testsupport::waitFor([&] { return !lastHudError().isEmpty(); }));
        EXPECT_EQ(lastHudError(), c.error);
        EXPECT_EQ(screen->noticeContent()->text(), QStringLiteral("表现很好"));
        EXPECT_EQ(screen->confirmedChildIds(), QStringList{"S1"});
    }
}

// Takes a clip through recording, playback, a broken upload and a retry, all on the same screen,
// so later steps rely on the clip attached earlier.
TEST_F(PublishTeacherCommentTest, AVoiceClipUploadsOnPublishAndARetryCarriesOneClipId)
{
    NoticeRecordingFeed microphone;
    platform::RecordingSoundPlayer::install();
    platform::RecordingSoundPlayer::setDecodablePrefix(QByteArray());
    auto *screen = openPublisher();
    chooseChildren(screen, {1});
    EXPECT_TRUE(screen->voiceView()->isHidden());
    // A recording slid away, or whose press the page's scroll took over, stops and keeps
    // nothing: with no clip attached the voice view stays hidden.
    for (const auto end : {platform::Control::Event::TouchUpOutside, platform::Control::Event::TouchCancel}) {
        SCOPED_TRACE(int(end));
        screen->voiceButton()->sendActions(platform::Control::Event::TouchDown);
        ASSERT_NE(screen->recorder()->recorder(), nullptr);
        EXPECT_TRUE(screen->recorder()->recorder()->isRecording());
        screen->voiceButton()->sendActions(end);
        EXPECT_FALSE(screen->recorder()->recorder()->isRecording());
        EXPECT_TRUE(screen->voiceView()->isHidden());
    }
    // Too short to attach: 1.5 seconds leaves no clip, while 2.4 seconds below does and is shown
    // and sent as 3, rounded up to whole seconds.
    microphone.hold(screen->recorder(), 1.5);
    EXPECT_FALSE(screen->hasClip());
    EXPECT_TRUE(screen->voiceView()->isHidden());
    microphone.hold(screen->recorder(), 2.4);
    ASSERT_TRUE(screen->hasClip());
    EXPECT_FALSE(screen->voiceView()->isHidden());
    EXPECT_EQ(screen->voiceView()->timeLabel()->text(), QStringLiteral("3\""));
    microphone.hold(screen->recorder(), 1.5);
    EXPECT_TRUE(screen->hasClip()) << "a short recording leaves the attached clip";
    EXPECT_EQ(screen->publishTime(), 3);
    // A tap plays the clip, the next pauses it, the one after goes on from there.
    const struct {
        bool playing;
    } taps[] = {{true}, {false}, {true}};
    // The clip's player exists before the first tap. The count must be the same after three taps,
    // so playing and pausing reuse that player instead of making new ones.
    const qsizetype playersBefore = platform::RecordingSoundPlayer::made().size();
    for (const auto &tap : taps) {
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->voiceView(); }));
        ASSERT_NE(platform::RecordingSoundPlayer::last(), nullptr);
        EXPECT_EQ(platform::RecordingSoundPlayer::last()->isPlaying(), tap.playing);
        EXPECT_EQ(screen->voiceView()->playImage()->isAnimating(), tap.playing);
    }
    EXPECT_EQ(platform::RecordingSoundPlayer::made().size(), playersBefore) << "the clip's own player";
    EXPECT_GT(platform::RecordingSoundPlayer::last()->startedAt(), 0) << "resumed where it paused";
    // Stands in for the clip reaching its end; the wave picture has to stop by itself, without
    // another tap.
    platform::RecordingSoundPlayer::last()->finish();
    EXPECT_TRUE(testsupport::waitFor([&] { return !screen->voiceView()->playImage()->isAnimating(); }));
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("comment-publish-voice"));

    // First try: the clip's upload breaks off; nothing is published.
    {
        const std::lock_guard lock(script->lock);
        // The broken reply still raises the upload count to 1, which is why the retry's clip is
        // answered with "F2".
        script->uploads = {testsupport::FakeReply::truncated("F9", 1)};
    }
    screen->submitDataToServer();
    ASSERT_TRUE(testsupport::waitFor([&] { return lastHudError() == PublishTeacherCommentViewController::kNetworkErrorText; }));
    EXPECT_TRUE(callsTo(kPath, "publishTheComments").isEmpty());

    // Second try: one clip id, at the end of "file".
    screen->submitDataToServer();
    ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(kPath, "publishTheComments").size() == 1; }));
    const auto uploads = callsTo(kPublishCommentUpload);
    // One upload per try. The clip goes out again because the first answer never came through
    // whole.
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_TRUE(uploads.last().body.contains("name=\"SoundDuration\"\r\n3"));
    EXPECT_TRUE(uploads.last().body.contains("filename=\"downloadFile.mp3\""));
    const auto fields = publishCommentFields(callsTo(kPath, "publishTheComments").first().body);
    ASSERT_EQ(fields.size(), 6);
    // Exactly one id: anything kept from the failed try would show up here as a second one.
    EXPECT_EQ(fields.at(4), (QPair<QString, QString>{"file", "F2"}));
    EXPECT_EQ(fields.at(5), (QPair<QString, QString>{"videotime", "3"}));
    // The prefix and the installed player are static, and TearDown() does not touch them, so the
    // test sets them itself before it ends.
    platform::RecordingSoundPlayer::setDecodablePrefix("ID3");
    platform::RecordingSoundPlayer::uninstall();
}

// Covers a new recording that destroys the old clip without giving a new one: the view, hasClip()
// and the published fields must all agree that there is none.
TEST_F(PublishTeacherCommentTest, AReRecordingThatCannotBeConvertedLeavesNoClipShown)
{
    NoticeRecordingFeed microphone;
    platform::RecordingSoundPlayer::install();
    platform::RecordingSoundPlayer::setDecodablePrefix(QByteArray());
    auto *screen = openPublisher();
    chooseChildren(screen, {0});
    microphone.hold(screen->recorder(), 2.4);
    ASSERT_FALSE(screen->voiceView()->isHidden());
    ASSERT_EQ(screen->voiceView()->timeLabel()->text(), QStringLiteral("3\""));

    // The second recording's MP3 cannot be written (a folder stands in its place), and the
    // conversion has removed the first clip's file.
    const QString mp3 = screen->recorder()->mp3PathString();
    ASSERT_TRUE(QFile::remove(mp3));
    // The inner folder keeps the one at the MP3's path from being empty, so a plain file or folder
    // removal cannot clear the way for the new recording.
    ASSERT_TRUE(QDir().mkpath(mp3 + QStringLiteral("/x")));
    microphone.hold(screen->recorder(), 4.5);
    EXPECT_TRUE(screen->voiceView()->isHidden());
    EXPECT_FALSE(screen->hasClip());
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("comment-publish-clip-lost"));

    // With nothing else the form is empty; with a text it goes out without a clip.
    platform::UiTrace::shared().clear();
    // A child is confirmed already, so the check reached here is the one for content; a clip still
    // counted as attached would let the form go out.
    screen->submitDataToServer();
    EXPECT_EQ(lastHudError(), PublishTeacherCommentViewController::kNothingText);
    screen->noticeContent()->setText(QStringLiteral("表现很好"));
    screen->submitDataToServer();
    ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(kPath, "publishTheComments").size() == 1; }));
    EXPECT_TRUE(callsTo(kPublishCommentUpload).isEmpty());
    const auto fields = publishCommentFields(callsTo(kPath, "publishTheComments").first().body);
    ASSERT_EQ(fields.size(), 6);
    // Without photos or a clip the "file" field is still sent, just empty, and the operation keeps
    // its six fields.
    EXPECT_EQ(fields.at(4), (QPair<QString, QString>{"file", ""}));
    EXPECT_EQ(fields.at(5), (QPair<QString, QString>{"videotime", "0"}));
    // Clears the path the recorder writes to, which the test has blocked with a folder.
    QDir(mp3).removeRecursively();
    platform::RecordingSoundPlayer::setDecodablePrefix("ID3");
    platform::RecordingSoundPlayer::uninstall();
}

TEST_F(PublishTeacherCommentTest, TheGridGrowsToTwoRowsAndStopsOfferingMoreAtSix)
{
    // Four cells fit in a row of 70. Three photos and the add cell fill one row; a fourth photo
    // pushes the add cell onto a second, giving 140.
    EXPECT_EQ(PublishTeacherCommentViewController::photoGridHeight(3), 70);
    EXPECT_EQ(PublishTeacherCommentViewController::photoGridHeight(4), 140);
    QStringList library;
    for (int i = 0; i < 7; ++i)
        library << photo(QStringLiteral("p%1.png").arg(i));
    platform::MultiImagePicker::setLibraryFiles(library);
    auto *screen = openPublisher();
    EXPECT_EQ(static_cast<platform::CollectionView *>(screen->imageGridView())->numberOfItems(0), 1) << "only the add cell";
    ASSERT_TRUE(pickFromAlbum(screen, 3));
    ASSERT_TRUE(uploadsDone(screen));
    EXPECT_EQ(screen->imageGridView()->frame().height(), 70);
    // The number matches the grid as it was when the pick began: 6 - 0 = 6 here, and 6 - 3 = 3
    // after the next pick, although four photos are in by then.
    EXPECT_EQ(SettingData::sharedSettingData().maxSelectNumber, 6);
    ASSERT_TRUE(pickFromAlbum(screen, 1));
    ASSERT_TRUE(uploadsDone(screen));
    EXPECT_EQ(SettingData::sharedSettingData().maxSelectNumber, 3) << "6 minus the photos in the grid";
    EXPECT_EQ(screen->imageGridView()->frame().height(), 140);
    // The picker refuses a third photo now that four are in the grid.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->imageGridView()->cellAt(1, 0); }));
    testsupport::spin();
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("从相册选择")));
    auto *picker = screen->presentedViewController()->findChild<platform::MultiImagePicker *>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->maximumCount(), 2);
    picker->cancel();
    testsupport::spin();
    // Takes the album choice directly, without the sheet; 1 is the album, 0 the camera.
    screen->photoSourceChosen(1);
    picker = screen->presentedViewController()->findChild<platform::MultiImagePicker *>();
    ASSERT_NE(picker, nullptr);
    // Two photos are all the picker allows now, and 4 + 2 fills the grid to six.
    picker->toggle(0);
    picker->toggle(1);
    picker->done();
    ASSERT_TRUE(uploadsDone(screen));
    EXPECT_EQ(screen->imageGridArray().size(), 6);
    EXPECT_EQ(static_cast<platform::CollectionView *>(screen->imageGridView())->numberOfItems(0), 6) << "no add cell at six";
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("comment-publish-six"));
}

// The camera file stores its pixels sideways and carries a tag telling how to turn them; the
// uploaded JPEG must have the pixels themselves turned.
TEST_F(PublishTeacherCommentTest, ACameraPhotoIsSentUpright)
{
    QImage sideways(60, 20, QImage::Format_RGB32);
    sideways.fill(Qt::blue);
    const QString jpeg = files.filePath(QStringLiteral("camera.jpg"));
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // EXIF orientation 6 asks for a quarter turn clockwise on display, so the stored 60x20 picture
    // is meant to be seen as 20x60.
    file.write(testsupport::jpegWithExifOrientation(sideways, 6));
    file.close();
    EXPECT_EQ(platform::Image::fromFile(jpeg).orientation(), platform::Image::Orientation::Right);

    auto *screen = openPublisher();
    // Must come before the camera is chosen, since it supplies the picture that choice will
    // return.
    platform::ImagePicker::injectNextChoice(jpeg);
    screen->photoSourceChosen(0);
    ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(kPublishCommentUpload).size() == 1; }));
    const QByteArray body = callsTo(kPublishCommentUpload).first().body;
    // FF D8 opens a JPEG, so this finds where the picture starts behind the text parts of the
    // upload.
    const qsizetype start = body.indexOf("\xff\xd8");
    ASSERT_GE(start, 0);
    const QImage sent = QImage::fromData(body.mid(start), "JPEG");
    // QImage does not apply an EXIF tag by default; a size of 20x60 therefore comes from the
    // pixels and not from a tag passed along.
    EXPECT_EQ(sent.size(), QSize(20, 60));
}

// Needs no server or screen: the cells are built on their own and asked for their subviews' looks
// and frames.
TEST(CommentUnusedCellsTest, CellsBuildTheirViews)
{
    FouthHeaderCell header;
    EXPECT_EQ(header.publishCommentButton()->title(), QStringLiteral("  发布点评"));
    EXPECT_EQ(header.userImageView()->borderWidth(), 2);
    EXPECT_EQ(header.pictureImageView(5)->backgroundColor(), QColor(240, 240, 240));
    EXPECT_EQ(header.releaseTimeLabel()->frame().size(), QSizeF(60, 20));
    EXPECT_EQ(header.footImageView()->frame().size(), QSizeF(220, 15));
    FouthCell reply;
    EXPECT_TRUE(reply.voiceView()->isHidden());
    FouthFooterCell footer;
    // The back view and the side lines follow the screen's width; the buttons and the shadow have
    // fixed frames.
    const qreal w = platform::Screen::main().bounds().width();
    const struct {
        platform::View *view;
        QRectF frame;
    } frames[] = {
        {footer.backView(), QRectF(10, 0, w - 20, 42)},  {footer.leftLine(), QRectF(9, 0, 1, 42)},
        {footer.rightLine(), QRectF(w - 10, 0, 1, 42)},  {footer.commentButton(), QRectF(70, 5, 73, 29)},
        {footer.replyButton(), QRectF(153, 10, 79, 32)}, {footer.shadowImage(), QRectF(7, 36, 306, 10)},
    };
    for (const auto &f : frames)
        EXPECT_EQ(f.view->frame(), f.frame);
    EXPECT_TRUE(footer.replyButton()->isHidden());
}

// The 选择小孩 card stands off the page with a shadow that falls below it: the page just under
// the card is darker than the page's own colour, the page just above it is not, and the page
// further down is the page colour again.
TEST_F(PublishTeacherCommentTest, TheChildrenCardCastsItsShadowBelowIt)
{
    PublishTeacherCommentViewController *screen = openPublisher();
    // The card has no accessor of its own, so it is reached as the parent of the button on it.
    platform::View *card = screen->selectChildButton()->superview();
    ASSERT_NE(card, nullptr);
    testsupport::spin();
    // Two pixels per point, so that a spot 1.5 points off the card's edge falls on a whole pixel,
    // the third from the edge.
    const qreal scale = 2;
    const QImage shot = platform::Screenshot::grab(screen->view(), scale);
    const QRectF box = card->convertRectToView(card->bounds(), screen->view());
    const auto pixelAt = [&](qreal x, qreal y) { return shot.pixelColor(QPoint(int(x * scale), int(y * scale))); };
    // Twelve points below the card the shadow has faded out, so this sample serves as the page's
    // plain colour.
    const QColor page = pixelAt(box.center().x(), box.bottom() + 12);
    const QColor below = pixelAt(box.center().x(), box.bottom() + 1.5);
    const QColor above = pixelAt(box.center().x(), box.top() - 1.5);
    EXPECT_EQ(page, QColor(236, 246, 245));
    // The page colour has a lightness of 241 out of 255, halfway between its largest channel, 246,
    // and its smallest, 236. Just below the card it must be under 221; just above, at least 238,
    // which leaves room for a faint trace of shadow.
    EXPECT_LT(below.lightness(), page.lightness() - 20) << below.name().toStdString();
    EXPECT_GE(above.lightness(), page.lightness() - 3) << above.name().toStdString();
    platform::Screenshot::saveIfRequested(shot, QStringLiteral("publish-comment-children-card"));
}

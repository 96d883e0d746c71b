/*
 * Drives the reply thread screen against a fake server and checks both sides: the requests that go
 * out and what the screen shows for each answer. The post the server returns lives in one locked,
 * shared object; a test changes it before a send, because the thread reloads after a successful
 * write and shows whatever the post then holds. The usual path is setPost, openThread, loaded,
 * then sendText or record, and a look at the recorded requests. Replacing a service's handler
 * stands for failures, and gates hold answers back to fix the order in which they land. The
 * derived fixtures add a fake recorder for voice notes and helpers for the raised input bar.
 */
#include "ReplyFixtures.h"
#include "support/KeyboardGoing.h"
#include "support/RaisedComposer.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include "app_account/AccountScreenFixture.h"

#include "comments/reply/ReplyTableCell.h"
#include "comments/reply/ReplyViewController.h"
#include "core/SettingData.h"
#include "core/UniversalViewController.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "media/composer/QVMessagesView.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "platform/av/AudioSession.h"
#include "platform/av/FileFedRecorder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StopwatchLabel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TouchSimulator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>

#include <mutex>

using testsupport::FakeReply;
using testsupport::RecordedRequest;
using Children = QList<QPair<QString, QString>>;

namespace {

// The writer is also the answered name and the type is "001", so the row reads as a plain comment
// with no 回复 in front. A clip makes it a voice reply of 5 seconds; without one the length is "0".
QJsonObject threadReply(const QString &id, const QString &writer, const QString &text, const QString &clip = {})
{
    return {{"id", id}, {"topicid", id}, {"userid", "10002"}, {"topictname", writer}, {"followsname", writer},
            {"parentcontent", text}, {"parenttype", "001"}, {"vieopath", clip}, {"videotime", clip.isEmpty() ? "0" : "5"},
            {"headpicurl", ""}, {"parentdate", "2015-03-09 14:07"}};
}

// The replies sit in the "topic" of a single post, itself the only entry of "msg". An empty array
// still gives a valid post, one with no replies.
QByteArray loadJson(const QJsonArray &replies)
{
    const QJsonObject post{{"id", "P9"}, {"content", "今天的手工课"}, {"topic", replies}};
    return QJsonDocument(QJsonObject{{"result", "success"}, {"msg", QJsonArray{post}}}).toJson(QJsonDocument::Compact);
}

// The answer to a write, or a refusal of a load: here "msg" is a text for the user, not a list.
QByteArray resultJson(const char *result, const QString &msg)
{
    return QJsonDocument(QJsonObject{{"result", result}, {"msg", msg}}).toJson(QJsonDocument::Compact);
}


} // namespace

// Common ground of the thread tests: a logged-in teacher, three services answering from one post,
// and helpers to open the thread and send from it. The derived fixtures inherit all of it.
class ReplyThreadTest : public AccountScreenFixture {
protected:
    // Keeps text sizes independent of the installed fonts. A test that needs the real ones clears
    // the measure itself.
    replytest::ScopedReplyMeasure measure;
    // What the read operations answer; the test changes it as the server's post changes.
    struct Post {
        // Taken by the test when it changes the post and by the handlers when they answer, so no
        // answer is built from a half-written body.
        std::mutex lock;
        QByteArray json;
    };
    // Shared with the handlers, which keep their own reference, so a request answered late still
    // finds a live post.
    std::shared_ptr<Post> post = std::make_shared<Post>();
    // Becomes null when the controller is destroyed, for instance after it is popped; loaded()
    // tests for that before using it.
    QPointer<ReplyViewController> thread;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        // The two parts come back joined as the "userId" field of the requests, 10086$11000000.
        logIn(QStringLiteral("10086"), QStringLiteral("11000000"));
        SettingData &data = SettingData::sharedSettingData();
        data.userType = UserTypeTeacher;
        data.oldType = QStringLiteral("10");
        // The class id and the role id differ on purpose of the checks: a write by a teacher must
        // carry C1, an album comment by a parent S7, and the values show which one was taken.
        data.currentClassDict = {{"classId", "C1"}, {"classRoleId", "S7"}, {"className", "大一班"}};
        // The post must be filled before the handlers below can be asked for it.
        resetPost();
        for (const char *service : {"/TeacherCommentsInterface.asmx", "/BabyPhotoInterface.asmx", "/HappyMomentInterface.asmx"}) {
            // One handler serves all three services, so the thread's type decides only the path
            // and operation of a request, not the replies that come back. Capturing the post
            // rather than the fixture leaves the handler independent of the fixture's life.
            first.on("POST", service, [held = post](const RecordedRequest &r) {
                // Cuts the namespace off the SOAP action and leaves the operation's name, which
                // the answer has to repeat.
                const QByteArray action = r.header("SOAPAction").mid(int(strlen("http://tempuri.org/")));
                // Operations starting with "get" are reads and return the post as it is now. The
                // rest count as writes.
                if (action.startsWith("get")) {
                    const std::lock_guard lock(held->lock);
                    return soapReply(action, held->json);
                }
                // A write succeeds but adds nothing to the post. A test that expects a new row has
                // to call setPost with it before sending.
                return soapReply(action, resultJson("success", QStringLiteral("回复成功")));
            });
        }
    }

    void TearDown() override
    {
        // The HUD is shared by the whole process, so one left up would still be showing in the
        // next test.
        platform::ProgressHUD::dismiss();
        AccountScreenFixture::TearDown();
    }

    void setPost(const QJsonArray &replies) { setPostJson(loadJson(replies)); }
    // The post as each test starts with it: a text reply and a voice reply.
    void resetPost() { setPost({threadReply("1", "李妈妈", "谢谢老师"), threadReply("2", "王老师", "", first.url("/voice/a.mp3"))}); }
    // Swaps the complete body under the lock; the next read operation answers with it, while rows
    // already loaded stay until then.
    void setPostJson(const QByteArray &json)
    {
        const std::lock_guard lock(post->lock);
        post->json = json;
    }

    // The thread pushed over a root screen, as an opening list pushes it; over the root it
    // was left for when not `overANewRoot`.
    ReplyViewController *openThread(int type, bool isComment = false, bool overANewRoot = true)
    {
        if (overANewRoot)
            show(new UniversalViewController);
        // The identifying fields go in before the push, because the load that follows it is built
        // from them.
        thread = new ReplyViewController;
        thread->messageId = QStringLiteral("P9");
        thread->replyType = type;
        thread->isComment = isComment;
        // Comes back as "indexPath" in the notification posted on leaving, which lets the opening
        // list find its row.
        thread->replyIndexPath = platform::IndexPath{3, 0};
        // Used by the answer to a reply in an album post, where this goes out as "followid" and
        // the next field as "replyType".
        thread->followid = QStringLiteral("F5");
        thread->parenttype = QStringLiteral("002");
        nav->pushViewController(thread, false);
        testsupport::spin();
        return thread;
    }

    // Waits until the table has this many rows and at least one request was recorded. A count that
    // already matches can pass at once, so to prove a reload a test has to change the number of
    // replies.
    bool loaded(int rows)
    {
        return testsupport::waitFor([&] { return thread && thread->replyTable()->numberOfRows(0) == rows && !first.requests().isEmpty(); });
    }

    // Compares the complete action, so a load and a write to the same service are told apart by
    // operation although they share a path.
    QList<RecordedRequest> requestsFor(const QByteArray &operation) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &r : first.requests()) {
            if (r.header("SOAPAction") == "http://tempuri.org/" + operation)
                found << r;
        }
        return found;
    }

    QVDismissiveTextView *field() const { return thread->inputToolBarView()->textView(); }

    // Focus comes first so that the text arrives as typing with the keyboard up, and the event
    // loop then runs for the field to lay itself out and update the send button.
    void type(const QString &text)
    {
        field()->becomeFirstResponder();
        testsupport::typeText(field()->editor(), text);
        testsupport::spin();
    }

    // Types, taps send and waits for the write to go out.
    RecordedRequest sendText(const QString &text, const QByteArray &operation)
    {
        type(text);
        const int before = int(requestsFor(operation).size());
        EXPECT_TRUE(testsupport::tapWhenStill([&] { return thread->inputToolBarView()->sendButton(); }));
        EXPECT_TRUE(testsupport::waitFor([&] { return requestsFor(operation).size() > before; }));
        return requestsFor(operation).value(before);
    }
};

// Six types share three services: the home page and teacher comments use one, the two album types
// another, the two moments types the third. The title depends on isComment instead, 评论 for a
// comment and 回复 for a reply.
TEST_F(ReplyThreadTest, EachTypeLoadsItsPostFromItsServiceAndTitlesTheThread)
{
    const struct {
        int type;
        bool isComment;
        const char *path;
        QByteArray operation;
        QString title;
    } cases[] = {
        {ReplyViewController::ReplyTypeHomePage, false, "/TeacherCommentsInterface.asmx", "getCommentsById", "回复"},
        {ReplyViewController::ReplyTypeTeacherComment, false, "/TeacherCommentsInterface.asmx", "getCommentsById", "回复"},
        {ReplyViewController::ReplyTypeBabyPhoto, true, "/BabyPhotoInterface.asmx", "getBabyAlbumById", "评论"},
        {ReplyViewController::ReplyTypeMyBabyPhoto, false, "/BabyPhotoInterface.asmx", "getBabyAlbumById", "回复"},
        {ReplyViewController::ReplyTypeHappyTime, true, "/HappyMomentInterface.asmx", "getHappyMomentsById", "评论"},
        {ReplyViewController::ReplyTypeMyHappyTime, false, "/HappyMomentInterface.asmx", "getHappyMomentsById", "回复"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // Empties the record, so the first request below is this case's load.
        first.clearRequests();
        openThread(c.type, c.isComment);
        // Has to stop the test on failure: first() on an empty list is not allowed.
        ASSERT_TRUE(loaded(2));
        const RecordedRequest load = first.requests().first();
        EXPECT_EQ(load.path, c.path);
        EXPECT_EQ(load.header("SOAPAction"), "http://tempuri.org/" + c.operation);
        // Children are compared as an ordered list, so a missing, extra or swapped field fails as
        // much as a wrong value.
        EXPECT_EQ(soapChildren(load.body, QString::fromLatin1(c.operation)),
                  (Children{{"userId", "10086$11000000"}, {"type", "10"}, {"id", "P9"}}));
        // A thread without a title view reads as an empty title and fails the comparison instead
        // of dereferencing null.
        EXPECT_EQ(thread->navigationItem()->titleView() ? qobject_cast<platform::Label *>(thread->navigationItem()->titleView())->text()
                                                        : QString(),
                  c.title);
        auto *row = qobject_cast<ReplyTableCell *>(thread->replyTable()->cellForRow(platform::IndexPath{0, 0}));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->userNameLabel()->text(), QStringLiteral("李妈妈"));
        EXPECT_EQ(row->replyLabel()->text(), QStringLiteral("谢谢老师"));
    }
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("reply-thread"));
}

// Two outcomes are kept apart. A load that fails or is refused leaves the rows alone and shows a
// message. A "success" without a usable post is not an error: the list goes empty with no message.
TEST_F(ReplyThreadTest, BadLoadRepliesKeepTheListAndSayWhy)
{
    openThread(ReplyViewController::ReplyTypeTeacherComment);
    ASSERT_TRUE(loaded(2));
    const struct {
        const char *what;
        FakeReply reply;
        QString hud;  // empty: no message
        // Rows after the answer, starting from 2 in each case.
        int rows;
    } cases[] = {
        {"html page", FakeReply::html("<html><body>Server Error</body></html>", 500), ReplyViewController::kNetworkFailed, 2},
        {"cut body", FakeReply::truncated(soapReply("getCommentsById", loadJson({})).body, 120), ReplyViewController::kNetworkFailed, 2},
        {"no result node", FakeReply::xml("<soap:Envelope><soap:Body/></soap:Envelope>"), ReplyViewController::kNetworkFailed, 2},
        {"no JSON", soapReply("getCommentsById", "oops"), ReplyViewController::kNetworkFailed, 2},
        {"closed connection", FakeReply::dropped(), ReplyViewController::kNetworkFailed, 2},
        {"refused", soapReply("getCommentsById", resultJson("fail", QStringLiteral("内容不存在"))), QStringLiteral("内容不存在"), 2},
        {"msg not a list", soapReply("getCommentsById", R"({"result":"success","msg":"无"})"), QString(), 0},
        {"empty msg", soapReply("getCommentsById", R"({"result":"success","msg":[]})"), QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Brings the list back to two rows, which matters after a case that emptied it.
        setPost({threadReply("1", "李妈妈", "谢谢老师"), threadReply("2", "王老师", "好")});
        thread->getDataFromServer();
        ASSERT_TRUE(loaded(2));
        platform::ProgressHUD::dismiss();
        // Messages are matched from this moment on, so one shown by an earlier case, often with
        // the same text, is not taken for this one.
        const auto asked = std::chrono::steady_clock::now();
        first.on("POST", "/TeacherCommentsInterface.asmx", c.reply);
        // Taken after the handler is swapped and before the load, so the wait below ends when the
        // bad answer's own request has arrived.
        const int before = first.requestCount();
        thread->getDataFromServer();
        ASSERT_TRUE(first.waitForRequests(before + 1));
        if (!c.hud.isEmpty()) {
            const testsupport::HudShowing shown = testsupport::waitForHudShown(asked, testsupport::isHudError);
            EXPECT_EQ(shown.text, c.hud);
        } else {
            // With no message to wait for, the changed row count is the sign that the answer was
            // handled; only then does the absence of an error mean something.
            EXPECT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == c.rows; }));
            EXPECT_FALSE(testsupport::hudShownAfter(asked, testsupport::isHudError));
        }
        EXPECT_EQ(thread->replyTable()->numberOfRows(0), c.rows);
        // Puts the answering handler back, otherwise the next round's restoring load would get the
        // bad answer again.
        first.on("POST", "/TeacherCommentsInterface.asmx", [held = post](const RecordedRequest &) {
            const std::lock_guard lock(held->lock);
            return soapReply("getCommentsById", held->json);
        });
    }
}

// Loads asked for one after another (a pull, then the reload after a send): whatever the older
// one answers when it lands last, the thread shows the newer one's replies and no message.
TEST_F(ReplyThreadTest, AnOlderLoadThatLandsLastIsDropped)
{
    openThread(ReplyViewController::ReplyTypeTeacherComment);
    ASSERT_TRUE(loaded(2));
    const FakeReply oldReplies = soapReply("getCommentsById", loadJson({threadReply("1", "旧", "旧的")}));
    const FakeReply refused = soapReply("getCommentsById", resultJson("fail", QStringLiteral("内容不存在")));
    const FakeReply htmlPage = FakeReply::html("<html><body>Server Error</body></html>", 500);
    // A body cut short is a failed transfer, not an answer.
    const FakeReply cut = FakeReply::truncated(soapReply("getCommentsById", loadJson({})).body, 120);
    const struct {
        const char *what;
        FakeReply older;
        // True if the older answer is released after the newer one has been shown, false if it
        // comes while the newer is still held.
        bool olderLast;
    } cases[] = {
        {"older replies after the newer", oldReplies, true},
        {"older replies before the newer", oldReplies, false},
        {"refused after the newer", refused, true},
        {"refused while the newer is under way", refused, false},
        {"html page while the newer is under way", htmlPage, false},
        {"transfer failed after the newer", cut, true},
        {"transfer failed while the newer is under way", cut, false},
    };
    // Grows by one per case, so each round waits for a count the table has not had before and
    // can't pass on the rows of the previous round.
    int rows = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        platform::ProgressHUD::dismiss();
        const auto asked = std::chrono::steady_clock::now();
        // The first load answers while the second is still under way, or after it: each is
        // held until the test lets it go.
        const testsupport::ReplyGate olderGoes, newerGoes;
        first.on("POST", "/TeacherCommentsInterface.asmx", FakeReply(c.older).heldBy(olderGoes));
        const int before = first.requestCount();
        thread->getDataFromServer();
        // The older request must have reached the server before the handler is replaced, or it
        // would be given the newer answer.
        ASSERT_TRUE(first.waitForRequests(before + 1));
        ++rows;
        QJsonArray replies;
        for (int i = 1; i <= rows; ++i)
            replies.append(threadReply(QString::number(i), QStringLiteral("李妈妈"), QStringLiteral("第%1条").arg(i)));
        setPost(replies);
        // The post is read when the request arrives, and the answer then waits for its gate. The
        // lock is needed only while the body is built.
        first.on("POST", "/TeacherCommentsInterface.asmx", [held = post, newerGoes](const RecordedRequest &) {
            const std::lock_guard lock(held->lock);
            return soapReply("getCommentsById", held->json).heldBy(newerGoes);
        });
        thread->getDataFromServer();
        // Both loads are now out and neither has been answered, the state from which either order
        // can be played.
        ASSERT_TRUE(first.waitForRequests(before + 2));
        if (c.olderLast) {
            newerGoes.open();
            // The newer replies must be on screen first, so that the older answer really does come
            // last.
            ASSERT_TRUE(loaded(rows));
            olderGoes.open();
        } else {
            olderGoes.open();
            // The older answer has been handed over; only the newer load is left.
            ASSERT_TRUE(testsupport::waitFor([] { return platform::NetworkActivityIndicator::shared().runningRequests() == 1; }));
            // Lets the thread handle the dropped answer while the newer one is still held; a
            // message it raised by mistake would appear at this point.
            testsupport::spin();
            newerGoes.open();
            ASSERT_TRUE(loaded(rows));
        }
        // The older answer may still be on its way. Checking before the requests have ended would
        // miss the harm it could do.
        testsupport::waitForRequestsToEnd();
        EXPECT_EQ(thread->replyTable()->numberOfRows(0), rows);
        // Also catches an error that was shown and has vanished since, which the visibility check
        // below would not see.
        EXPECT_FALSE(testsupport::hudShownAfter(asked, testsupport::isHudError));
        EXPECT_FALSE(platform::ProgressHUD::isVisible()) << platform::ProgressHUD::status().toStdString();
    }
}

// Sends the same text through each write operation and compares all fields in order. The expected
// values hold the entities after one escaping, "A&amp;B"; a second pass would give "A&amp;amp;B".
TEST_F(ReplyThreadTest, TextRepliesGoOutEscapedOnceWithTheirOperationsFields)
{
    // Holds two characters that XML must escape and an emoji that most operations here turn into
    // its code, [f001].
    const QString typed = QStringLiteral("A&B<😀");
    struct WriteCase {
        const char *what;
        int type;
        bool isComment;
        UserType user;
        QByteArray path;
        QByteArray operation;
        Children children;
    };
    // A reply to a teacher comment uses createReply, a comment on an album or moments post
    // publishComment, an answer in an album replyComment. The moments comment is written through
    // the album service, although its thread is loaded from the moments service; only "objectType"
    // tells the two apart, 002 against 003. A parent sends type 20 and the role id S7, a teacher
    // type 10 and the class id C1.
    const QList<WriteCase> cases = {
        {"teacher comment", ReplyViewController::ReplyTypeTeacherComment, false, UserTypeTeacher, "/TeacherCommentsInterface.asmx",
         "createReply",
         {{"userId", "10086$11000000"}, {"messageId", "P9"}, {"replyContent", "A&amp;B&lt;[f001]"}, {"type", "10"},
          {"childid", "C1"}, {"file", ""}, {"videotime", "0"}}},
        {"album comment by a parent", ReplyViewController::ReplyTypeBabyPhoto, true, UserTypeParent, "/BabyPhotoInterface.asmx",
         "publishComment",
         {{"userId", "10086$11000000"}, {"classId", "S7"}, {"objectType", "003"}, {"type", "20"},
          {"content", "A&amp;B&lt;[f001]"}, {"id", "P9"}, {"file", ""}, {"videotime", "0"}}},
        {"my moments comment", ReplyViewController::ReplyTypeMyHappyTime, true, UserTypeTeacher, "/BabyPhotoInterface.asmx",
         "publishComment",
         {{"userId", "10086$11000000"}, {"classId", "C1"}, {"objectType", "002"}, {"type", "10"},
          {"content", "A&amp;B&lt;[f001]"}, {"id", "P9"}, {"file", ""}, {"videotime", "0"}}},
        {"answer in an album post: emoji as typed", ReplyViewController::ReplyTypeMyBabyPhoto, false, UserTypeTeacher,
         "/BabyPhotoInterface.asmx", "replyComment",
         {{"userId", "10086$11000000"}, {"classId", "C1"}, {"messageId", "P9"}, {"replyContent", QStringLiteral("A&amp;B&lt;😀")},
          {"followid", "F5"}, {"file", ""}, {"videotime", "0"}, {"replyType", "002"}}},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The user's kind is set before the thread opens, since both the load and the write carry
        // it.
        SettingData::sharedSettingData().userType = c.user;
        SettingData::sharedSettingData().oldType = c.user == UserTypeTeacher ? QStringLiteral("10") : QStringLiteral("20");
        // Starts the count from zero, which the check for three requests further down relies on.
        first.clearRequests();
        openThread(c.type, c.isComment);
        ASSERT_TRUE(loaded(2));
        const RecordedRequest write = sendText(typed, c.operation);
        EXPECT_EQ(write.path, c.path);
        EXPECT_EQ(soapChildren(write.body, QString::fromLatin1(c.operation)), c.children);
        // Success: the HUD says so, the thread reloads and counts as replied.
        EXPECT_TRUE(testsupport::waitFor([&] {
            return (platform::ProgressHUD::isVisible() && hud() == QStringLiteral("回复成功")) || thread->isReplyed();
        }));
        // The load, the write and the reload after it make three.
        EXPECT_TRUE(testsupport::waitFor([&] { return first.requestCount() >= 3; }));
        EXPECT_TRUE(thread->isReplyed());
        // An accepted text leaves the field, so a second tap on send can't repeat it.
        EXPECT_EQ(field()->text(), QString());
    }
}

// A send that did not succeed must not cost the user the text: it is in the field again, and the
// thread does not count as replied. The server's own words are shown for a refusal, the general
// network message for an answer that can't be read.
TEST_F(ReplyThreadTest, AFailedOrRefusedSendGivesTheTextBack)
{
    openThread(ReplyViewController::ReplyTypeTeacherComment);
    ASSERT_TRUE(loaded(2));
    const struct {
        const char *what;
        FakeReply reply;
        QString hud;
    } cases[] = {
        {"refused", soapReply("createReply", resultJson("fail", QStringLiteral("内容不存在"))), QStringLiteral("内容不存在")},
        {"unreadable", FakeReply::html("<html>502</html>", 502), ReplyViewController::kNetworkFailed},
        {"closed connection", FakeReply::dropped(), ReplyViewController::kNetworkFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Replaced only after the load above, so the thread already has its rows and the write is
        // what fails.
        first.on("POST", "/TeacherCommentsInterface.asmx", c.reply);
        sendText(QStringLiteral("明天见"), "createReply");
        EXPECT_TRUE(waitForHud(c.hud));
        EXPECT_EQ(field()->text(), QStringLiteral("明天见"));
        EXPECT_FALSE(thread->isReplyed());
        // Empties the field for the next case, which would otherwise type behind the returned
        // text.
        field()->setText(QString());
    }
}

// Follows the bar through three states: standard height, three lines of text, and standard again
// after the send. In each, the outline must match the bar and the coloured views must stay within
// it.
TEST_F(ReplyThreadTest, TheFieldOutlineAndItsWhiteGrowWithTheTextAndShrinkAfterTheSend)
{
    openThread(ReplyViewController::ReplyTypeTeacherComment);
    ASSERT_TRUE(loaded(2));
    // The field measures its lines with the real font, as on the phone.
    platform::TextMeasure::setMeasure({});
    QVMessageInputView *bar = thread->inputToolBarView();
    platform::ImageView *outline = nullptr;
    // The outline is recognised by its bitmap, compared with the one QVMessagesView supplies, as
    // it is one of several subviews of the bar.
    for (platform::View *view : bar->subviews()) {
        auto *image = qobject_cast<platform::ImageView *>(view);
        if (image && image->image().bitmap() == QVMessagesView::inputField().bitmap())
            outline = image;
    }
    ASSERT_NE(outline, nullptr);
    // The rounded outline is as tall as the bar and holds the text.
    const auto outlineHoldsTheText = [&] {
        const QRectF text = field()->frame();
        return outline->frame() == QRectF(text.x() - 1, 0, text.width() + 8, bar->frame().height())
            && outline->frame().bottom() + 0.5 >= text.bottom();
    };
    // Whatever paints a colour over the field lies inside the outline's rounded line: no strip
    // of white shows under it or beside it.
    const auto paintedInsideTheLine = [&] {
        const QRectF line = outline->frame().marginsRemoved(QVMessagesView::inputFieldOutlineInsets());
        bool painted = false;
        for (platform::View *view : bar->subviews()) {
            // A view with no background colour, or one clear of the outline such as a button
            // beside it, can't leave a strip of white there.
            if (view->backgroundColor().alpha() == 0 || !view->frame().intersects(outline->frame()))
                continue;
            painted = true;
            if (!line.contains(view->frame())) {
                ADD_FAILURE() << view->metaObject()->className() << " paints " << view->frame().top() << ".."
                              << view->frame().bottom() << " x " << view->frame().left() << ".." << view->frame().right()
                              << ", the line is " << line.top() << ".." << line.bottom() << " x " << line.left() << ".."
                              << line.right();
                return false;
            }
        }
        // False when nothing paints at all, so the check can't pass merely because the white
        // background was never found.
        return painted;
    };
    // Frames are read only when no animation is running and the condition holds as well, since a
    // frame taken half way would fit neither height.
    const auto settled = [&](const std::function<bool()> &also) {
        return testsupport::waitFor([&] { return platform::Animation::runningCount() == 0 && also(); });
    };
    EXPECT_TRUE(outlineHoldsTheText());
    EXPECT_TRUE(paintedInsideTheLine());

    // Line breaks give three lines whatever the width of the font.
    type(QStringLiteral("明天上午十点\n带孩子去公园\n记得带水"));
    ASSERT_TRUE(settled([&] { return bar->frame().height() > QVMessageInputView::kStandardHeight; }));
    EXPECT_TRUE(outlineHoldsTheText()) << "outline " << outline->frame().height() << ", bar " << bar->frame().height()
                                       << ", text bottom " << field()->frame().bottom();
    EXPECT_TRUE(paintedInsideTheLine());
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("reply-thread-three-lines"));

    // Counted before the tap, so the wait below is for this send and the shrinking that goes with
    // it.
    const int before = int(requestsFor("createReply").size());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar->sendButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return requestsFor("createReply").size() > before; }));
    // The outline follows the bar once the send's own layout has run: awaited, not sampled.
    ASSERT_TRUE(settled([&] {
        return bar->frame().height() == QVMessageInputView::kStandardHeight && outlineHoldsTheText();
    }));
    EXPECT_TRUE(paintedInsideTheLine());
}

// Blanks are refused twice: the send button stays disabled while they are typed, and the send step
// itself returns false with a message if it is called regardless.
TEST_F(ReplyThreadTest, BlankTextCannotBeSentAndLocalRefusalsKeepTheText)
{
    openThread(ReplyViewController::ReplyTypeTeacherComment);
    ASSERT_TRUE(loaded(2));
    type(QStringLiteral("  \n  "));
    EXPECT_FALSE(thread->inputToolBarView()->sendButton()->isEnabled());
    // A text of blanks still reaches the send step when set directly: refused, kept, nothing sent.
    const int before = first.requestCount();
    EXPECT_FALSE(thread->sendMessageData());
    EXPECT_EQ(hud(), QStringLiteral("亲，您暂未输入任何内容哦。"));
    // The refusal is made on the device: the request count has not moved.
    EXPECT_EQ(first.requestCount(), before);
}

// The thread gathers its replies and reports once, on leaving. After two sends the list that
// opened it gets one notification carrying all four current replies; the home page gets one with
// no data, and a visit without a reply posts nothing.
TEST_F(ReplyThreadTest, LeavingAfterTwoRepliesPostsOneNotificationWithTheLatestList)
{
    const struct {
        int type;
        QString name;
        bool withInfo;
    } cases[] = {
        {ReplyViewController::ReplyTypeTeacherComment, "Notification_For_ReplyType_TeacherComment", true},
        {ReplyViewController::ReplyTypeHappyTime, "Notification_For_ReplyType_HappyTime", true},
        {ReplyViewController::ReplyTypeHomePage, "Notification_For_HomePageData_Refreshed", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // The case before left four replies in the shared post, and each case begins with two.
        resetPost();
        QList<QVariantMap> posted;
        QObject observer;
        // Collected in a list rather than a flag, so that one notification per reply would be
        // noticed. The observer is removed at the end of the round, before the list it writes to
        // goes out of scope.
        platform::NotificationCenter::defaultCenter().addObserver(&observer, c.name, [&](const platform::Notification &n) {
            posted << n.userInfo;
        });
        openThread(c.type, c.type != ReplyViewController::ReplyTypeTeacherComment);
        ASSERT_TRUE(loaded(2));
        // The type chooses the operation here: moments use publishComment, while the home page
        // thread uses createReply like a teacher comment, though it too is opened as a comment.
        const QByteArray operation = c.type == ReplyViewController::ReplyTypeHappyTime ? "publishComment" : "createReply";
        // Set before the send, because the reload after the write reads it.
        setPost({threadReply("1", "李妈妈", "谢谢老师"), threadReply("2", "王老师", "好"), threadReply("3", "王老师", "一")});
        sendText(QStringLiteral("一"), operation);
        // The first reply must be shown before the post changes again; otherwise the two reloads
        // could not be told apart.
        ASSERT_TRUE(loaded(3));
        setPost({threadReply("1", "李妈妈", "谢谢老师"), threadReply("2", "王老师", "好"), threadReply("3", "王老师", "一"),
                 threadReply("4", "王老师", "二")});
        sendText(QStringLiteral("二"), operation);
        ASSERT_TRUE(loaded(4));
        thread->popController();
        testsupport::spin();
        // Stops here on failure, as first() below needs an entry.
        ASSERT_EQ(posted.size(), 1);
        if (c.withInfo) {
            // The path and id given when the thread was opened come back unchanged, so the list
            // can update that row without searching.
            EXPECT_EQ(posted.first().value("indexPath").value<platform::IndexPath>(), (platform::IndexPath{3, 0}));
            EXPECT_EQ(posted.first().value("messageId").toString(), QStringLiteral("P9"));
            const QVariantList data = posted.first().value("data").toList();
            ASSERT_EQ(data.size(), 4);
            // Shows that the data is the list after the second reload, not the three replies of
            // the first.
            EXPECT_EQ(data.last().toMap().value("parentcontent").toString(), QStringLiteral("二"));
        } else {
            EXPECT_TRUE(posted.first().isEmpty());
        }
        platform::NotificationCenter::defaultCenter().removeObserver(&observer);
    }
    // Leaving without a reply posts nothing.
    resetPost();
    // A fresh observer on the name that the first case did receive, so a count of 0 can't come
    // from a misspelt name.
    int count = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("Notification_For_ReplyType_TeacherComment"),
                                                              [&](const platform::Notification &) { ++count; });
    openThread(ReplyViewController::ReplyTypeTeacherComment);
    ASSERT_TRUE(loaded(2));
    thread->popController();
    testsupport::spin();
    EXPECT_EQ(count, 0);
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

// Adds recording to the thread tests: a prepared sound file feeds the recorder, and the test moves
// its clock.
class ReplyVoiceTest : public ReplyThreadTest {
protected:
    replytest::ScopedFakeRecording recording;

    // Opens the voice panel from the bar, then presses and releases the record button with the
    // clock moved in between. No real time passes, and the release alone ends the note. A failed
    // ASSERT leaves only this helper, not the calling test.
    void record(double seconds)
    {
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return thread->inputToolBarView()->voiceButton(); }));
        VoiceNoteRecorder *voice = thread->voiceNoteRecorder();
        voice->voiceButton()->sendActions(platform::Control::Event::TouchDown);
        *recording.now += seconds;
        voice->voiceButton()->sendActions(platform::Control::Event::TouchUpInside);
    }
};

// A voice reply takes two requests in turn: the upload, whose answer is the clip's id, then
// createReply with that id in "file". Once that succeeds, both local sound files and the kept id
// are gone.
TEST_F(ReplyVoiceTest, AVoiceReplyUploadsTheClipThenSendsItsIdAndDropsTheFiles)
{
    first.on("POST", "/FileUploadHandler.ashx", FakeReply::text("VOICE-77"));
    openThread(ReplyViewController::ReplyTypeTeacherComment);
    ASSERT_TRUE(loaded(2));
    // Leaves text in the field to show that a voice reply goes out with empty content and doesn't
    // pick it up.
    type(QStringLiteral("这段字不会发出"));
    record(2.4);
    // By the time createReply is out the upload has been made, so it can be looked up in the
    // record below.
    ASSERT_TRUE(testsupport::waitFor([&] { return !requestsFor("createReply").isEmpty(); }));
    // Returns an empty request when no upload was recorded, so the checks that follow fail without
    // a crash.
    const RecordedRequest upload = [&] {
        for (const RecordedRequest &r : first.requests())
            if (r.path == "/FileUploadHandler.ashx")
                return r;
        return RecordedRequest{};
    }();
    const QString mp3Path = thread->voiceNoteRecorder()->mp3PathString();
    EXPECT_EQ(upload.header("Content-Type"), "multipart/form-data; boundary=******");
    // The 2.4 seconds are sent as 3, rounded up, here and again in "videotime" below.
    EXPECT_TRUE(upload.body.contains("name=\"SoundDuration\"\r\n3\r\n--******\r\n"));
    // An MP3 begins either with an ID3 tag or with a frame, whose first byte is 0xFF. The encoder
    // may produce either, so both are accepted.
    EXPECT_TRUE(upload.body.contains("filename=\"downloadFile.mp3\"\r\nContent-Type: audio/mpeg\r\n\r\nID3")
                || upload.body.contains("filename=\"downloadFile.mp3\"\r\nContent-Type: audio/mpeg\r\n\r\n\xff"));
    EXPECT_EQ(soapChildren(requestsFor("createReply").first().body, QStringLiteral("createReply")),
              (Children{{"userId", "10086$11000000"}, {"messageId", "P9"}, {"replyContent", ""}, {"type", "10"},
                        {"childid", "C1"}, {"file", "VOICE-77"}, {"videotime", "3"}}));
    // The files are dropped only after the reply was accepted, so the checks on them have to wait
    // for that.
    ASSERT_TRUE(testsupport::waitFor([&] { return thread->isReplyed(); }));
    EXPECT_FALSE(QFile::exists(mp3Path));
    EXPECT_FALSE(QFile::exists(thread->voiceNoteRecorder()->urlPlay()));
    EXPECT_EQ(thread->fileIdString(), QString());

    // The next text reply carries no file but the last clip's length.
    const RecordedRequest next = sendText(QStringLiteral("好"), "createReply");
    const Children children = soapChildren(next.body, QStringLiteral("createReply"));
    // Positions follow the field order compared above: "file" is sixth and "videotime" seventh,
    // counted here from 0.
    EXPECT_EQ(children.value(5), (QPair<QString, QString>{"file", ""}));
    EXPECT_EQ(children.value(6), (QPair<QString, QString>{"videotime", "3"}));
}

// Without an id from the upload there is nothing to refer to, so createReply must not go out, and
// the recording stays on disk. An empty body counts as a failure too, although the server
// answered.
TEST_F(ReplyVoiceTest, AFailedUploadSendsNothingAndKeepsTheRecording)
{
    const struct {
        const char *what;
        FakeReply reply;
    } cases[] = {
        {"server error page", FakeReply::html("<html>500</html>", 500)},
        {"empty body", FakeReply::text("")},
        {"closed connection", FakeReply::dropped()},
    };
    openThread(ReplyViewController::ReplyTypeTeacherComment);
    ASSERT_TRUE(loaded(2));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        first.on("POST", "/FileUploadHandler.ashx", c.reply);
        // The record of requests is not cleared between cases, so each upload is recognised by the
        // count going up.
        const int uploads = callsTo(first, "/FileUploadHandler.ashx");
        record(2.4);
        ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(first, "/FileUploadHandler.ashx") > uploads; }));
        EXPECT_TRUE(waitForHud(ReplyViewController::kNetworkFailed));
        // Covers all cases so far, since no write may have gone out in any of them.
        EXPECT_TRUE(requestsFor("createReply").isEmpty());
        EXPECT_TRUE(QFile::exists(thread->voiceNoteRecorder()->mp3PathString()));
        // The cases expect the same message; left up, it would satisfy the next one's wait.
        platform::ProgressHUD::dismiss();
    }
    // A recording too short uploads nothing.
    const int uploads = callsTo(first, "/FileUploadHandler.ashx");
    // 1.5 seconds is refused where 2.4 was accepted.
    record(1.5);
    // Gives an upload that should not exist the time to appear before the count is compared.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(callsTo(first, "/FileUploadHandler.ashx"), uploads);
}

// Two requests are held open while the thread is popped: its own send and one belonging to another
// object. Leaving must end the first and its "sending" message, and let the second finish
// normally.
TEST_F(ReplyThreadTest, LeavingDropsOnlyTheThreadsOwnSendAndClosesItsHud)
{
    openThread(ReplyViewController::ReplyTypeTeacherComment);
    ASSERT_TRUE(loaded(2));
    // Both answers come once the thread has gone.
    const testsupport::ReplyGate threadGone;
    first.on("POST", "/TeacherCommentsInterface.asmx",
             soapReply("createReply", resultJson("success", QStringLiteral("回复成功"))).heldBy(threadGone));
    // Another screen's request on the same queue.
    std::optional<bool> otherFinished;
    QObject otherOwner;
    first.on("GET", "/other", FakeReply::text("ok").heldBy(threadGone));
    auto other = platform::HttpRequest::create(QUrl(first.url("/other")));
    // The owner is what marks this request as not being the thread's.
    other->setOwner(&otherOwner);
    // Both callbacks write to a local variable, so the test must not end before one of them has
    // run; the wait below sees to that.
    other->setFinishedCallback([&](platform::HttpRequest &) { otherFinished = true; });
    other->setFailedCallback([&](platform::HttpRequest &) { otherFinished = false; });
    other->startAsynchronous();

    sendText(QStringLiteral("路上小心"), "createReply");
    // Confirms that the message was up before leaving, otherwise its absence afterwards would
    // prove nothing.
    EXPECT_EQ(hud(), QStringLiteral("正在发送..."));
    // The pop comes before the gate opens. In the other order the send could succeed while the
    // thread still exists.
    thread->popController();
    threadGone.open();
    ASSERT_TRUE(testsupport::waitFor([&] { return otherFinished.has_value(); }));
    // True only if the other request finished, so cancelling the whole queue on leaving would fail
    // here or at the wait above.
    EXPECT_TRUE(*otherFinished);
    EXPECT_FALSE(platform::ProgressHUD::isVisible());
    // The send's own answer, had it not been dropped, would have brought its HUD back.
    testsupport::waitForRequestsToEnd();
    EXPECT_FALSE(platform::ProgressHUD::isVisible());
}

// The thread's composer as a person drives it: the bar raised by the keyboard, the voice
// panel or grown text, and the list dragged under it.
class ReplyComposerTest : public ReplyThreadTest {
protected:
    // Needed for the voice panel and the voice notes, which would otherwise depend on a real
    // microphone.
    replytest::ScopedFakeRecording recording;

    QVMessageInputView *bar() const { return thread->inputToolBarView(); }
    // Worked out from the table at the time of the call, so it follows reloads. It needs at least
    // one row: an empty list would give row -1.
    platform::IndexPath newest() const { return platform::IndexPath{0, thread->replyTable()->numberOfRows(0) - 1}; }
    bool newestSeenAboveBar() const { return testsupport::seenAboveBar(thread->replyTable(), newest(), bar()); }
    // Numbered texts keep the rows distinct, which helps when reading the screenshots. Takes
    // effect with the next load, so it is called before openThread.
    void setReplies(int count)
    {
        QJsonArray replies;
        for (int i = 1; i <= count; ++i)
            replies.append(threadReply(QString::number(i), QStringLiteral("李妈妈"), QStringLiteral("第%1条回复").arg(i)));
        setPost(replies);
    }
};

// A list drag that begins to take the keyboard down and then snaps back must leave the composer in
// text mode with its text, and the send button must follow that text: enabled and sending when it
// may be sent, otherwise disabled.
TEST_F(ReplyComposerTest, AfterAListDragSnapsBackSendGoesByTheText)
{
    for (const testsupport::SnapBackCase &c : testsupport::snapBackCases()) {
        SCOPED_TRACE(c.name);
        openThread(ReplyViewController::ReplyTypeTeacherComment);
        ASSERT_TRUE(loaded(2));
        ASSERT_TRUE(testsupport::typeThenSnapBack(bar(), thread->replyTable(), c));
        // The snap back is kept: it leaves voice input.
        EXPECT_FALSE(testsupport::composerInVoiceMode(bar()));
        EXPECT_EQ(field()->text(), c.text);
        EXPECT_EQ(bar()->sendButton()->isEnabled(), c.sends);
        const int before = int(requestsFor("createReply").size());
        // Tapped in the disabled case as well, to show that the tap has no effect and not just
        // that the button looks disabled.
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return bar()->sendButton(); }));
        if (c.sends) {
            ASSERT_TRUE(testsupport::waitFor([&] { return requestsFor("createReply").size() > before; }));
            // Index 2 is "replyContent" in createReply's field order; last() is the request this
            // round has just made.
            EXPECT_EQ(soapChildren(requestsFor("createReply").last().body, QStringLiteral("createReply")).value(2).second,
                      c.text);
        } else {
            // Lets any request run its course, so an unwanted send would have been recorded before
            // the counts are compared.
            testsupport::waitForRequestsToEnd();
            EXPECT_EQ(requestsFor("createReply").size(), before);
        }
        // Each round opens a new thread, so the keyboard and the message of this one are put away
        // first.
        field()->resignFirstResponder();
        ASSERT_TRUE(testsupport::composerSettled([] { return !platform::Keyboard::shared().isVisible(); }));
        platform::ProgressHUD::dismiss();
    }
}

// The list makes room for the raised bar through its bottom inset, which must equal exactly the
// part the bar covers. Tried with a thread of 4 replies and one of 14, and with the three ways the
// bar can be raised.
TEST_F(ReplyComposerTest, TheNewestReplyStandsAboveTheRaisedBar)
{
    for (const int replies : {4, 14}) {
        for (const testsupport::BarRaise raise :
             {testsupport::BarRaise::Keyboard, testsupport::BarRaise::VoicePanel, testsupport::BarRaise::GrownText}) {
            SCOPED_TRACE(testing::Message() << replies << " replies, " << testsupport::barRaiseName(raise));
            setReplies(replies);
            openThread(ReplyViewController::ReplyTypeTeacherComment);
            ASSERT_TRUE(loaded(replies));
            platform::TableView *list = thread->replyTable();
            ASSERT_TRUE(testsupport::raiseComposer(bar(), raise));
            // Waits for the animations to settle as well as for the row to be in view; on failure
            // the two edges are printed.
            EXPECT_TRUE(testsupport::composerSettled([&] { return newestSeenAboveBar(); }))
                << "newest bottom " << testsupport::rowInSuperview(list, newest()).bottom() << ", bar top "
                << bar()->frame().top();
            // Grown text must not push the bar out at the top of the screen.
            EXPECT_GT(bar()->frame().top(), 0);
            EXPECT_DOUBLE_EQ(list->contentInset().bottom, testsupport::coveredByBar(list, bar()));
            // The voice panel has no keyboard to drag, so the snap back applies to the other two.
            if (raise != testsupport::BarRaise::VoicePanel) {
                // A drag that snaps the keyboard back leaves the bar on it and the list its room;
                // dragged up to its end the list shows the newest reply right above the bar.
                testsupport::dragListSlowly(list, QPointF(160, 40), -30);
                ASSERT_TRUE(testsupport::composerSettled());
                EXPECT_TRUE(platform::Keyboard::shared().isVisible());
                EXPECT_DOUBLE_EQ(list->contentInset().bottom, testsupport::coveredByBar(list, bar()));
                // The inset still includes the keyboard's height, with a point allowed for
                // rounding. Resetting it during the drag would leave the newest reply hidden
                // behind the keyboard.
                EXPECT_GT(list->contentInset().bottom, platform::Keyboard::kHeight - 1);
                // Starts 8 points above the bar, or at 150 if that is higher up, so the touch
                // lands on the list and not the bar. The drag then runs up to 5 points from the
                // top: with the bar at 100 it starts at 92 and moves by -87.
                const double from = std::min(bar()->frame().top() - 8, 150.0);
                testsupport::dragListSlowly(list, QPointF(160, from), 5 - from);
                // The list may coast on after the finger lifts, so its resting place is read once
                // that has ended.
                ASSERT_TRUE(testsupport::composerSettled([&] { return !list->isDecelerating(); }));
                EXPECT_TRUE(newestSeenAboveBar());
                // A long thread ends on the bar's top edge. A short one can't be pulled down to it
                // and ends at its own content height, hence the smaller of the two.
                EXPECT_NEAR(testsupport::rowInSuperview(list, newest()).bottom(),
                            std::min(bar()->frame().top(), list->contentSize().height()), 0.5);
            }
            testsupport::screenshot(platform::Screen::main().display(),
                                    QStringLiteral("reply-thread-raised-%1-%2").arg(replies).arg(int(raise)));
            // Puts the keyboard down before the next round opens its thread, so each starts with
            // the bar at rest.
            field()->resignFirstResponder();
            ASSERT_TRUE(testsupport::composerSettled([] { return !platform::Keyboard::shared().isVisible(); }));
        }
    }
}


// However the keyboard or the voice panel goes, the thread ends where its newest reply ends,
// right on the bar: no blank of the keyboard's height is left under it, and a thread shorter
// than what the bar leaves clear stands at its top. Dragged down, the keyboard takes a long
// thread with it, frame by frame, not after it. A tap in the list leaves the keyboard up here.
TEST_F(ReplyComposerTest, TheListEndsAtTheNewestReplyWhicheverWayTheKeyboardGoes)
{
    using testsupport::KeyboardGoes;
    // The round that keeps a voice note uploads it first, and without an id in return its reply
    // would never be sent.
    first.on("POST", "/FileUploadHandler.ashx", FakeReply::text("VOICE-77"));
    // Handed to the helper that takes the keyboard away, which knows when the voice panel is open;
    // the fake clock it has to move belongs to this fixture.
    const auto keepNote = [this](VoiceNoteRecorder *voice) {
        voice->voiceButton()->sendActions(platform::Control::Event::TouchDown);
        *recording.now += 2.4;
        voice->voiceButton()->sendActions(platform::Control::Event::TouchUpInside);
    };
    // Fits above the raised bar, fits only with the bar down, longer than the screen.
    for (const int replies : {3, 5, 14}) {
        for (const KeyboardGoes way : {KeyboardGoes::Send, KeyboardGoes::DragDown, KeyboardGoes::VoiceButton,
                                       KeyboardGoes::VoiceThenKeyboard, KeyboardGoes::VoiceNoteKept, KeyboardGoes::BackAndAgain}) {
            SCOPED_TRACE(testing::Message() << replies << " replies, " << testsupport::keyboardGoesName(way));
            setReplies(replies);
            openThread(ReplyViewController::ReplyTypeTeacherComment);
            ASSERT_TRUE(loaded(replies));
            // Every round begins with the keyboard up and a word in the field, so the send round
            // has something to send.
            ASSERT_TRUE(testsupport::typeAWord(bar(), thread->replyTable()));
            // The request record runs on through all rounds, so a send is detected by comparison
            // with this number.
            const qsizetype sent = requestsFor("createReply").size();
            // Frames are recorded only for the long thread, and only for the ways in which the bar
            // moves along with the keyboard. A short thread stands at the top and has no such
            // movement to follow.
            const bool watched = replies == 14 && testsupport::barRidesTheKeyboard(way);
            std::vector<testsupport::SlideFrame> slide;
            if (way == KeyboardGoes::BackAndAgain) {
                // Goes out through the back button while the keyboard is up, then opens the thread
                // again over the same root. The new thread must not inherit room made for a
                // keyboard that has gone.
                ASSERT_TRUE(testsupport::tapWhenStill([&] { return thread->navigationItem()->leftBarButtonItem()->customView(); }));
                ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
                openThread(ReplyViewController::ReplyTypeTeacherComment, false, false);
                ASSERT_TRUE(loaded(replies));
            } else {
                // A null slide pointer means the frames of this round are not wanted.
                ASSERT_TRUE(testsupport::takeKeyboardAway(way, bar(), thread->replyTable(), watched ? &slide : nullptr,
                                                          keepNote, thread->voiceNoteRecorder()));
            }
            if (watched) {
                EXPECT_TRUE(testsupport::movesWithTheBar(slide));
            }
            if (way == KeyboardGoes::Send || way == KeyboardGoes::VoiceNoteKept) {
                // The fake write leaves the post unchanged, so the reloaded thread has the same
                // number of rows as before, and the rise in requests shows that the send took
                // place.
                ASSERT_TRUE(testsupport::waitFor([&] { return requestsFor("createReply").size() > sent && loaded(replies); }));
            }
            // Going to the voice panel and back is the one way here that ends with the keyboard
            // up, so the list has to rest on a raised bar.
            const bool keyboardStays = way == KeyboardGoes::VoiceThenKeyboard;
            ASSERT_TRUE(testsupport::composerSettled([&] { return platform::Keyboard::shared().isVisible() == keyboardStays; }));
            // Checked after the bar and keyboard have settled, because only the final resting
            // place counts here; the movement itself was judged from the slide.
            EXPECT_TRUE(testsupport::comesToRestAtItsEnd(thread->replyTable(), bar()));
            field()->resignFirstResponder();
            ASSERT_TRUE(testsupport::composerSettled([] { return !platform::Keyboard::shared().isVisible(); }));
            platform::ProgressHUD::dismiss();
        }
    }
}

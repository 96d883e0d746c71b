// The reply thread against the devserver: teacher 13800000001 opens a seeded comment's
// thread, answers in text and by voice, and finds both replies in the thread and the store.
#include "ReplyFixtures.h"

#include "support/DevServerWindowTest.h"
#include "support/StillTap.h"

#include "core/Palette.h"
#include "media/voice/CustomVoiceView.h"
#include "core/SettingData.h"
#include "core/UniversalViewController.h"
#include "comments/reply/ReplyTableCell.h"
#include "comments/reply/ReplyViewController.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "platform/av/AudioSession.h"
#include "platform/av/FileFedRecorder.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StopwatchLabel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "tools/devserver/CommentStore.h"

#include <QJsonArray>
#include <QPlainTextEdit>

// Runs the real screens against the devserver in place of canned answers. Only the microphone and
// the clocks are faked, by the recording member, which is in place before SetUp opens anything.
class ReplyRoadTest : public testsupport::DevServerWindowTest {
protected:
    replytest::ScopedFakeRecording recording;

    void SetUp() override
    {
        // The base has to come first: it prepares the window and server that the login and the
        // test then use.
        DevServerWindowTest::SetUp();
        logInAs(QStringLiteral("10001$11000000"), UserTypeTeacher, QString(), {{"classId", "61001"}, {"className", "大一班"}});
    }
};

// Row counts mark the progress: 3 seeded replies, 4 after the text, 5 after the voice note. Each
// count is awaited before the next step, so the two replies reach the store in a known order.
TEST_F(ReplyRoadTest, ASeededThreadTakesATextAndAVoiceReply)
{
    auto *root = new UniversalViewController;
    auto *nav = new platform::NavigationController(root);
    nav->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
    window->setRootViewController(nav);
    auto *thread = new ReplyViewController;
    // The id and type are set before the push, as the thread needs both to know which post to load
    // and from where.
    thread->messageId = QStringLiteral("C2");
    thread->replyType = ReplyViewController::ReplyTypeTeacherComment;
    nav->pushViewController(thread, false);
    ASSERT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == 3; }));
    testsupport::spin(std::chrono::milliseconds(300));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("reply-road-loaded"));

    QVDismissiveTextView *field = thread->inputToolBarView()->textView();
    field->becomeFirstResponder();
    // Typed through the inner editor, so the field reacts as it does to a keyboard, including
    // enabling the send button.
    testsupport::typeText(field->editor(), QStringLiteral("朵朵真棒，明天继续加油！"));
    testsupport::spin();
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("reply-road-typing"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return thread->inputToolBarView()->sendButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == 4; }));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return thread->inputToolBarView()->voiceButton(); }));
    VoiceNoteRecorder *voice = thread->voiceNoteRecorder();
    // Press, clock moved by 2.4 s, release: the recorder sees a 2.4-second note without the test
    // waiting for it. The stored length below is "3", the time rounded up.
    voice->voiceButton()->sendActions(platform::Control::Event::TouchDown);
    *recording.now += 2.4;
    voice->voiceButton()->sendActions(platform::Control::Event::TouchUpInside);
    // A voice reply needs its clip uploaded before the reply itself can be written and the thread
    // reloaded, hence the longer limit.
    ASSERT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == 5; }, std::chrono::seconds(15)));
    testsupport::spin(std::chrono::milliseconds(300));
    // Takes the message off the screen so that the screenshot shows the rows.
    platform::ProgressHUD::dismiss();
    testsupport::spin(std::chrono::milliseconds(300));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("reply-road-replied"));

    const QJsonArray topic = s_server->comments().post(devserver::CommentStore::Kind::Comment, QStringLiteral("C2"))->value("topic").toArray();
    // An ASSERT, because the checks below index entries 3 and 4, the two just added.
    ASSERT_EQ(topic.size(), 5);
    EXPECT_EQ(topic.at(3).toObject().value("parentcontent").toString(), QStringLiteral("朵朵真棒，明天继续加油！"));
    EXPECT_EQ(topic.at(3).toObject().value("topictname").toString(), QStringLiteral("王芳"));
    // The server chooses the clip's path, so only its presence can be checked.
    EXPECT_FALSE(topic.at(4).toObject().value("vieopath").toString().isEmpty());
    EXPECT_EQ(topic.at(4).toObject().value("videotime").toString(), QStringLiteral("3"));
    // Closes the loop: the reply read back from the server is also shown as a voice row.
    auto *row = qobject_cast<ReplyTableCell *>(thread->replyTable()->cellForRow(platform::IndexPath{0, 4}));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->voiceView()->isHidden());
    EXPECT_TRUE(thread->isReplyed());
}

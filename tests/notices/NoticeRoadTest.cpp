/*
 * Drives the notices screens end to end against a development server: taps, typed text, a fed
 * microphone and a set of library photos go in, and the checks read both the screen's list and the
 * server's notice store. SetUp signs in a teacher with two classes and swaps in a recording sound
 * player; TearDown closes the window and puts the global settings back. The helpers find notices
 * by id, kind or author in listArray, whose sections are days and whose rows are notices, the
 * newest last. Work on the server is asynchronous, so steps wait for a condition instead of
 * checking at once.
 */
#include "support/SharedDevServerTest.h"
#include "support/ShownText.h"
#include "support/SignIn.h"
#include "support/StillTap.h"

#include "app/BrightwickClassRoomViewController.h"
#include "app/MainNavigationController.h"
#include "core/UniversalViewController.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "notices/NoticeRecordingFeed.h"
#include "notices/ChatViewCell.h"
#include "notices/DeleteNotifacationsRequest.h"
#include "notices/NotificationsViewController.h"
#include "notices/QXMessagePopView.h"
#include "notices/messages/MessageCentreViewController.h"
#include "platform/av/RecordingSoundPlayer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MultiImagePicker.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/StopwatchLabel.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "tools/devserver/NoticeStore.h"
#include "widgets/CustomLabel.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using platform::TouchSimulator;

class NoticeRoadTest : public testsupport::SharedDevServerTest {
protected:
    std::unique_ptr<platform::Window> window;
    // Only watches the controller, which is handed to the window as its root; it stays null in the
    // test that opens no screen.
    QPointer<MainNavigationController> nav;

    void SetUp() override
    {
        SharedDevServerTest::SetUp();
        // A setting that outlives the fixture, like the sound player below, so TearDown has to set
        // it back to 1.
        platform::Animation::setSpeedFactor(0);
        platform::RecordingSoundPlayer::install();
        // The devserver's clips are plain MP3 frames, without a tag.
        platform::RecordingSoundPlayer::setDecodablePrefix(QByteArray());
        window = std::make_unique<platform::Window>();
        window->makeKeyAndVisible();
        // 王老师 of 大一班 and 中二班, as the login leaves the store.
        SettingData &data = testsupport::logIn(QStringLiteral("10001"), QStringLiteral("11000000"));
        data.userType = UserTypeTeacher;
        data.userName = QStringLiteral("王老师");
        data.classesArray = {QVariantMap{{QStringLiteral("classId"), QStringLiteral("61001")},
                                         {QStringLiteral("className"), QStringLiteral("大一班")},
                                         {QStringLiteral("schoolId"), QStringLiteral("51001")}},
                             QVariantMap{{QStringLiteral("classId"), QStringLiteral("61002")},
                                         {QStringLiteral("className"), QStringLiteral("中二班")},
                                         {QStringLiteral("schoolId"), QStringLiteral("51001")}}};
        // selectedRow and currentClassDict name the same entry of classesArray and have to be
        // changed together, as the publishing test does.
        data.selectedRow = 0;
        data.currentClassDict = data.classesArray.at(0).toMap();
    }
    void TearDown() override
    {
        platform::ProgressHUD::dismiss();
        // The window goes first, while the recording player and the server are still in place, and
        // spin lets queued events run before those are taken away.
        window.reset();
        testsupport::spin();
        platform::RecordingSoundPlayer::setDecodablePrefix("ID3");
        platform::RecordingSoundPlayer::uninstall();
        platform::Animation::setSpeedFactor(1);
        SharedDevServerTest::TearDown();
    }

    static bool settled(NotificationsViewController *screen)
    {
        // Both conditions are needed: the fetch may be over while the header is still refreshing.
        // Returns false after eight seconds, so callers wrap it in ASSERT_TRUE.
        return testsupport::waitFor([&] { return !screen->isFetching() && !screen->refreshHeader()->isRefreshing(); }, 8000ms);
    }
    static int noticeCount(NotificationsViewController *screen)
    {
        // listArray().size() counts days, so the notices have to be added up over them.
        int n = 0;
        for (const QXEveryDayRecord &day : screen->listArray())
            n += int(day.InfoDetails.size());
        return n;
    }
    static ChatViewCell *cellOf(NotificationsViewController *screen, const QString &id)
    {
        // Looks the notice up by id, then scrolls it to the middle, since a table may hold cells
        // only for rows near the visible part. The layout is brought up to date so that the caller
        // can tap inside the cell. A null result means that the id is not in the list or that its
        // row has no cell. Calling this moves the list.
        for (int s = 0; s < screen->listArray().size(); ++s) {
            for (int r = 0; r < screen->listArray().at(s).InfoDetails.size(); ++r) {
                if (screen->listArray().at(s).InfoDetails.at(r).infoId == id) {
                    screen->tableSection()->scrollToRow(platform::IndexPath{s, r}, platform::TableView::ScrollPosition::Middle, false);
                    testsupport::spin();
                    ChatViewCell *cell = screen->cellAt(platform::IndexPath{s, r});
                    if (cell)
                        cell->layoutIfNeeded();
                    return cell;
                }
            }
        }
        return nullptr;
    }
    // The newest notice on screen of a kind, by its author or not.
    static QString newest(NotificationsViewController *screen, quint64 kind, const QString &author)
    {
        // Walks days and rows backwards, so the first match is the latest one. An empty author
        // matches everyone; with no match the result is an empty id, which callers must check.
        for (auto day = screen->listArray().crbegin(); day != screen->listArray().crend(); ++day) {
            for (auto n = day->InfoDetails.crbegin(); n != day->InfoDetails.crend(); ++n) {
                if (n->fileType == kind && (author.isEmpty() || n->userId == author))
                    return n->infoId;
            }
        }
        return {};
    }
};

TEST_F(NoticeRoadTest, TeacherPagesBackPlaysAVoiceNoticeAndDeletesAnOwnNotice)
{
    nav = new MainNavigationController(new UniversalViewController);
    window->setRootViewController(nav);
    nav->pushViewController(new BrightwickClassRoomViewController, false);
    testsupport::spin();
    ASSERT_TRUE(testsupport::tapTagWhenStill(100));
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<NotificationsViewController *>(nav->topViewController()); }));
    auto *screen = qobject_cast<NotificationsViewController *>(nav->topViewController());
    // Waits for the first rows before asking settled, which could otherwise pass before the first
    // fetch has begun.
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->listArray().isEmpty(); }, 8000ms));
    ASSERT_TRUE(settled(screen));
    EXPECT_EQ(screen->listArray().size(), NotificationsViewController::kPageSize);
    // Gives visible pictures time to load for the screenshot. The result is not checked, so a slow
    // picture does not fail the test. Other cells and hidden pictures are passed over.
    testsupport::waitFor([&] {
        for (platform::TableViewCell *cell : screen->tableSection()->visibleCells()) {
            auto *chat = qobject_cast<ChatViewCell *>(cell);
            if (chat && !chat->chatImage()->isHidden() && chat->chatImage()->image().isNull())
                return false;
        }
        return true;
    }, 5000ms);
    testsupport::screenshot(window.get(), QStringLiteral("road-notices-list"));

    // Back one page: the day cut by the page edge shows twice, the older part on top of it.
    const int before = noticeCount(screen);
    const QString splitLabel = screen->listArray().first().DateOfFormat;
    screen->tableSection()->setContentOffset(QPointF(0, 0));
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(testsupport::waitFor([&] { return noticeCount(screen) > before; }, 8000ms));
    ASSERT_TRUE(settled(screen));
    // The older page goes in front of the old one, so index kPageSize - 1 is its last day and
    // carries the same date as the day that used to be first. Were the two halves merged into one
    // day, the list would be one entry shorter than two pages.
    EXPECT_EQ(screen->listArray().size(), 2 * NotificationsViewController::kPageSize);
    EXPECT_EQ(screen->listArray().at(NotificationsViewController::kPageSize - 1).DateOfFormat, splitLabel);

    // A voice notice plays from the resource host.
    const QString voiceId = newest(screen, QXNewsInfo::FileTypeVoice, {});
    ASSERT_FALSE(voiceId.isEmpty());
    ChatViewCell *voice = cellOf(screen, voiceId);
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return voice->voiceImage(); }));
    // The clip has to come from the server before a player exists, hence the long wait. The size
    // check below tells real sound data from an empty or very short body.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::RecordingSoundPlayer::last() != nullptr; }, 8000ms));
    EXPECT_GT(platform::RecordingSoundPlayer::last()->data().size(), 1000);
    EXPECT_TRUE(screen->noticeVoiceIsReadArr().contains(voiceId));
    testsupport::screenshot(window.get(), QStringLiteral("road-notices-voice"));
    // Ends the playback by hand, so that the voice notice is no longer playing when the delete
    // step starts.
    platform::RecordingSoundPlayer::last()->finish();

    // An own text notice goes, on the server too.
    const QString ownId = newest(screen, QXNewsInfo::FileTypeText, QStringLiteral("10001"));
    ASSERT_FALSE(ownId.isEmpty());
    ChatViewCell *own = cellOf(screen, ownId);
    ASSERT_NE(own, nullptr);
    TouchSimulator::longPress(TouchSimulator::centerOf(own->bubbleBg()), 0.7);
    QXMessagePopView *menu = NotificationsViewController::openMenu();
    ASSERT_NE(menu, nullptr);
    // The menu is captured through its own window() rather than the test's window.
    testsupport::screenshot(menu->window(), QStringLiteral("road-notices-menu"));
    menu->poptable()->tapAt(menu->poptable()->rectForRow(platform::IndexPath{0, 0}).center());
    // cellOf returns null once the id has left listArray. The loop below then looks in the
    // server's store, so a row removed only from the screen would not pass.
    ASSERT_TRUE(testsupport::waitFor([&] { return cellOf(screen, ownId) == nullptr; }, 8000ms));
    bool onServer = false;
    for (const QJsonObject &n : s_server->notices().notices(QStringLiteral("61001")))
        onServer |= n.value(QStringLiteral("infoId")).toString() == ownId;
    EXPECT_FALSE(onServer);
}

TEST_F(NoticeRoadTest, TheServerDeletesOnlyForTheAuthor)
{
    QString othersId;
    // Takes any notice by 10003 in the class of the signed-in teacher, 10001. If there were none,
    // the ASSERT below would stop the test before a request with empty ids goes out.
    for (const QJsonObject &n : s_server->notices().notices(QStringLiteral("61001"))) {
        if (n.value(QStringLiteral("userId")).toString() == QStringLiteral("10003")) {
            othersId = n.value(QStringLiteral("infoId")).toString();
            break;
        }
    }
    ASSERT_FALSE(othersId.isEmpty());
    auto request = DeleteNotifacationsRequest::initRequest();
    request->ids = othersId;
    int failed = 0;
    request->setFailedBlock([&](TolvaneRequest &) { ++failed; });
    request->startRun();
    // Were the delete accepted, the failed block would not run and this wait would time out. The
    // message checked next shows that the server refused, and not that the connection broke.
    ASSERT_TRUE(testsupport::waitFor([&] { return failed == 1; }, 8000ms));
    EXPECT_EQ(request->ResultMsg(), QStringLiteral("无权删除"));
}

TEST_F(NoticeRoadTest, TeacherPublishesATextAVoiceNoteAndTwoPhotos)
{
    // 中二班, so that the other road tests keep the seeded notices of 大一班.
    SettingData &data = SettingData::sharedSettingData();
    // Has to happen before the notices screen is created below, so that it opens on this class.
    data.selectedRow = 1;
    data.currentClassDict = data.classesArray.at(1).toMap();
    // Replaces the recorder factory and the stopwatch clock, so it is set up before the screen is
    // built and must live until the voice note has been sent.
    NoticeRecordingFeed microphone;
    QTemporaryDir library;
    QStringList photos;
    for (const QColor &colour : {QColor(240, 160, 60), QColor(80, 160, 220)}) {
        QImage picture(480, 360, QImage::Format_RGB32);
        picture.fill(colour);
        // Names each file after its colour without the leading #: QColor(240, 160, 60) gives
        // f0a03c.jpg, so the two photos cannot overwrite each other.
        photos << library.filePath(QStringLiteral("%1.jpg").arg(colour.name().mid(1)));
        ASSERT_TRUE(picture.save(photos.last()));
    }
    platform::MultiImagePicker::setLibraryFiles(photos);
    // Later checks count from here, one more for the text, two with the voice note and four with
    // the photos, whatever the class held at the start.
    const int before = int(s_server->notices().notices(QStringLiteral("61002")).size());

    nav = new MainNavigationController(new NotificationsViewController);
    window->setRootViewController(nav);
    auto *screen = qobject_cast<NotificationsViewController *>(nav->topViewController());
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->listArray().isEmpty(); }, 8000ms));
    ASSERT_TRUE(settled(screen));

    // A text.
    QVDismissiveTextView *field = screen->inputToolBarView()->textView();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return field; }));
    testsupport::typeText(field->editor(), QStringLiteral("明天上午十点在操场集合，请穿运动鞋"));
    testsupport::spin(100ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-notices-composer"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->inputToolBarView()->sendButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return s_server->notices().notices(QStringLiteral("61002")).size() == before + 1; }, 8000ms));
    // The store is checked first and the screen second, since the list may show the notice later
    // than the server has it.
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->listArray().last().InfoDetails.last().content.startsWith(QStringLiteral("明天上午十点")); }, 8000ms));

    // A voice note of about four seconds.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->inputToolBarView()->voiceButton(); }));
    testsupport::spin(100ms);
    testsupport::screenshot(window.get(), QStringLiteral("road-notices-voice-panel"));
    VoiceNoteRecorder *voice = screen->voiceNoteRecorder();
    // Moves the test clock by 3.4 s between touch down and touch up, without really waiting. The
    // notice is expected to last 4 further down: the begun second counts as a whole one, where
    // rounding to the nearest would give 3.
    microphone.hold(voice, 3.4);
    ASSERT_TRUE(testsupport::waitFor([&] { return s_server->notices().notices(QStringLiteral("61002")).size() == before + 2; }, 8000ms));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->listArray().last().InfoDetails.last().fileType == QXNewsInfo::FileTypeVoice; }, 8000ms));
    ASSERT_TRUE(settled(screen));
    // The voice panel has to be gone before the plus button is tapped.
    ASSERT_TRUE(testsupport::waitFor([&] { return voice->voiceBack()->isHidden(); }));

    // Two photos from the album.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->inputToolBarView()->plusButton(); }));
    testsupport::spin();
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("从相册选择")));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->presentedViewController() != nullptr; }));
    // The picker is searched for among the children of the presented controller, as it need not be
    // that controller itself.
    auto *picker = screen->presentedViewController()->findChild<platform::MultiImagePicker *>();
    ASSERT_NE(picker, nullptr);
    testsupport::spin();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return picker->gridView()->cellAt(0, 0); }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return picker->gridView()->cellAt(0, 1); }));
    testsupport::screenshot(window.get(), QStringLiteral("road-notices-album-picker"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(platform::MultiImagePicker::kDoneTitle));
    ASSERT_TRUE(testsupport::waitFor([&] { return s_server->notices().notices(QStringLiteral("61002")).size() == before + 4; }, 8000ms));
    // Each photo becomes a notice of its own. The size is tested first, because at() needs a valid
    // index while the list is still growing.
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QList<QXNewsInfo> &last = screen->listArray().last().InfoDetails;
        return last.size() >= 4 && last.at(last.size() - 1).fileType == QXNewsInfo::FileTypePicture
               && last.at(last.size() - 2).fileType == QXNewsInfo::FileTypePicture;
    }, 8000ms));
    ASSERT_TRUE(settled(screen));
    // The four newest notices are the bottom rows, pictures loaded from the upload store.
    const QList<QXNewsInfo> &today = screen->listArray().last().InfoDetails;
    // Counted from the end, the text is fourth, the voice note third and the photos second and
    // first. With exactly four rows today these are indexes 0, 1, 2 and 3.
    EXPECT_EQ(today.at(today.size() - 4).content, QStringLiteral("明天上午十点在操场集合，请穿运动鞋"));
    EXPECT_EQ(today.at(today.size() - 3).duration, 4);
    ChatViewCell *photo = cellOf(screen, today.last().infoId);
    ASSERT_NE(photo, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return !photo->chatImage()->image().isNull(); }, 8000ms));
    // cellOf has moved the list to the photo, so it is taken back to the bottom for the
    // screenshot.
    screen->scrollToBottomAnimated(false);
    testsupport::spin(100ms);
    testsupport::screenshot(window.get(), QStringLiteral("road-notices-published"));

    platform::MultiImagePicker::setLibraryFiles(std::nullopt);
}

// 消息 → 通知公告, as the teacher: a notice whose emoji ends a full line reaches the server
// whole and shows whole in the list, the emoji in colour on its own line, at the phone's
// scale. A suite of its own: the notice stays off the sample notices of the tests above.
class NoticeTextRoadTest : public NoticeRoadTest {};

TEST_F(NoticeTextRoadTest, ANoticeEndingInAnEmojiShowsWhole)
{
    nav = new MainNavigationController(new MessageCentreViewController);
    window->setRootViewController(nav);
    auto *centre = qobject_cast<MessageCentreViewController *>(nav->topViewController());
    ASSERT_TRUE(testsupport::waitFor([&] { return centre->hasLoaded(); }, 8000ms));
    // Row 2 of the message centre opens the notices, which the next wait confirms by the
    // controller's type.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return centre->tableView()->cellForRow({0, 2}); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<NotificationsViewController *>(nav->topViewController()); }));
    auto *screen = qobject_cast<NotificationsViewController *>(nav->topViewController());
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->listArray().isEmpty(); }, 8000ms));
    ASSERT_TRUE(settled(screen));

    // Thirteen Chinese characters and one emoji. The emoji takes two UTF-16 units, so the QString
    // has 15 units for 14 characters, and a cut by units could split it.
    const QString text = QStringLiteral("一二三四五六七八九十一二三😀");
    QVDismissiveTextView *field = screen->inputToolBarView()->textView();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return field; }));
    testsupport::typeText(field->editor(), text);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->inputToolBarView()->sendButton(); }));
    // Compares the whole content, so a notice that lost its emoji or its end on the way to the
    // store does not count.
    ASSERT_TRUE(testsupport::waitFor([&] {
        for (const QJsonObject &stored : s_server->notices().notices(QStringLiteral("61001"))) {
            if (stored.value(QStringLiteral("content")).toString() == text)
                return true;
        }
        return false;
    }, 8000ms));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->listArray().last().InfoDetails.last().content == text; }, 8000ms));
    ASSERT_TRUE(settled(screen));
    ChatViewCell *notice = cellOf(screen, screen->listArray().last().InfoDetails.last().infoId);
    ASSERT_NE(notice, nullptr);
    // The list data is already known to be whole; this checks the label that draws it.
    testsupport::expectShowsAllOfItsText(notice->messageConent());
    screen->scrollToBottomAnimated(false);
    testsupport::spin(100ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("notices-text-sent"));
}

// Every screen that uploads a file, against every way the upload handler can end an upload
// without storing it: the person is told, the screen keeps nothing of that file, and the
// publish that follows carries no id for it.

#include "comments/CommentListFixture.h"

#include "album/BabyPhotoPublishViewController.h"
#include "comments/PublishTeacherCommentViewController.h"
#include "moments/HappyTimePicesPublishViewController.h"
#include "notices/NoticeRecordingFeed.h"
#include "pickup/AddRecognizePersonViewController.h"
#include "pickup/RecognizePhotoPanel.h"
#include "pickup/UpdataStudentHeaderViewController.h"
#include "platform/net/HttpBatchQueue.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/MultiImagePicker.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/UiTrace.h"
#include "support/HudShown.h"
#include "support/StillTap.h"

#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <functional>

namespace {

using platform::TouchSimulator;
using testsupport::FakeReply;
using testsupport::RecordedRequest;

// The paths must match what the screens request in full. The upload path is stubbed with each
// refusal and counted by queueDone; the other four are only compared with recorded requests in
// sentIds, where a path that matches nothing gives an empty list, the very result the test
// expects.
constexpr const char *kRefusedUploadPath = "/FileUploadHandler.ashx";
constexpr const char *kRefusedMomentPath = "/babyHappyMoment/happyMomentsPublish";
constexpr const char *kRefusedAlbumPath = "/BabyPhotoInterface.asmx";
constexpr const char *kRefusedPersonPath = "/babySafely/addBabyIdentification";
constexpr const char *kRefusedFacePath = "/personcenter/updateStudentHeader";

// A test opens one screen at a time through open(), drives it with the pick helpers, waits with
// queueDone or settled, and then reads what the server recorded. The screen on show and the
// picture file are shared by all of these steps.
class UploadRefusalTest : public CommentListFixture {
public:
    // Public: the table's rows drive the fixture through a reference to it.
    QTemporaryDir pictures;
    // Set by open() and read back by current(). As a QPointer it turns null once the controller is
    // destroyed.
    QPointer<platform::ViewController> screen;
    QString picture;

    void SetUp() override
    {
        CommentListFixture::SetUp();
        SettingData::sharedSettingData().currentClassDict.insert(QStringLiteral("schoolId"), QStringLiteral("S1"));
        // The operation is what remains of the SOAPAction header after its 19-character namespace
        // prefix, so the header must come without quotes. The student list holds one child, enough
        // for openComment to tap cell 0,0; every other operation is answered with success, so a
        // publish is never turned down by the server.
        first.on("POST", kPath, [](const RecordedRequest &r) {
            const QByteArray op = r.header("SOAPAction").mid(QByteArray("http://tempuri.org/").size());
            return soapReply(op, op == "getAllStudentByClassId" ? R"({"result":"success","msg":[{"id":"S1","name":"小明","headUrl":""}]})"
                                                                : R"({"result":"success","msg":"发布成功"})");
        });
        // A real PNG on disk, because the pickers are handed a file path and not an image.
        // QTemporaryDir removes it with the fixture.
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        picture = pictures.filePath(QStringLiteral("picked.png"));
        ASSERT_TRUE(image.save(picture));
        platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::Authorized);
    }
    void TearDown() override
    {
        // The library list and the injected choices are static and would outlive this test, so
        // both are emptied before the base class tears down.
        platform::MultiImagePicker::setLibraryFiles(std::nullopt);
        // A choice that was injected but never taken would be given to the next picker opened.
        // Each pass presents a throwaway picker and spins once to use up one choice; the loop ends
        // only because of that.
        while (platform::ImagePicker::pendingInjectedChoices() > 0) {
            platform::ImagePicker picker;
            picker.present();
            testsupport::spin();
        }
        CommentListFixture::TearDown();
    }

    template <class T>
    T *current() const
    {
        // The cast is unchecked: T must be the class last given to open(), or a base of it, as
        // keptPictures does with PicturePublishViewController.
        return static_cast<T *>(screen.data());
    }
    template <class T>
    T *open(T *opened)
    {
        // The typed pointer is returned as well, so a caller can go on with the new screen without
        // a cast.
        screen = show(opened);
        return opened;
    }

    // Taps the photo grid's add cell, "从相册选择", marks `count` pictures and taps "完成".
    void pickIntoGrid(platform::GridView *grid, int count = 1)
    {
        // The same file is listed count times: a count of 3 gives three equal paths, told apart
        // only by the indexes 0 to 2 that toggle() takes. The list is set before the tap, so it is
        // in place when the picker opens.
        platform::MultiImagePicker::setLibraryFiles(QStringList(count, picture));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return grid->cellAt(0, 0); }));
        testsupport::spin();
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("从相册选择")));
        platform::MultiImagePicker *picker = nullptr;
        // The picker sits inside a navigation controller that the screen presents. The pointer is
        // looked up afresh on each poll and accepted only once the picker has appeared, so it is
        // valid when the wait succeeds.
        ASSERT_TRUE(testsupport::waitFor([&] {
            auto *container = qobject_cast<platform::NavigationController *>(screen->presentedViewController());
            picker = container ? qobject_cast<platform::MultiImagePicker *>(container->topViewController()) : nullptr;
            return picker && picker->isAppeared();
        }));
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(picker->toggle(i));
        picker->done();
    }
    // Opens a pick-up screen's photo choice and takes the picture from the album.
    void pickIntoPanel(RecognizePhotoPanel *panel)
    {
        // Injected before the photo button is tapped, so the choice is already waiting when the
        // album is opened.
        platform::ImagePicker::injectNextChoice(picture);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return panel->photoButton(); }));
        ASSERT_TRUE(testsupport::waitFor([] { return !platform::ActionSheet::visibleSheets().isEmpty(); }));
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("从相册选择")));
    }
    bool queueDone(platform::HttpBatchQueue *queue)
    {
        // Both conditions are needed: a queue that has not started yet is not running either, so
        // at least one upload must have reached the server first. With a null queue only that
        // request is awaited, and the caller goes on to settled(). One request is enough here, so
        // a batch needs its own count.
        return testsupport::waitFor([&] { return callsTo(first, kRefusedUploadPath) > 0 && (!queue || !queue->isRunning()); },
                                    std::chrono::seconds(30));
    }
    static bool settled()
    {
        // A recorded request does not mean that the screen has handled the reply. For screens
        // without a queue to watch, the progress display leaving Busy marks that point.
        return testsupport::waitFor([] { return platform::ProgressHUD::kind() != platform::ProgressHUD::Kind::Busy; },
                                    std::chrono::seconds(30));
    }
    // The file ids that publishing sent in `field` of the calls to `path`, empty ones left out.
    QStringList sentIds(const QByteArray &path, const QString &field) const
    {
        // An empty result means either that no call went to the path or that the calls carried no
        // id; both satisfy the test.
        QStringList ids;
        for (const RecordedRequest &r : first.requests()) {
            if (r.path != path)
                continue;
            // The field is looked for in the query, then in the form, then in the SOAP body, and
            // the first place with a value wins. A body whose publishTheComments element has a
            // file child reading P-2 adds "P-2" to the list.
            QString value = r.queryItem(field);
            if (value.isEmpty())
                value = r.formField(field);
            if (value.isEmpty()) {
                for (const auto &[name, text] : soapChildren(r.body, QStringLiteral("publishTheComments")) + soapChildren(r.body, QStringLiteral("babyAlbumPublish"))) {
                    if (name == field)
                        value = text;
                }
            }
            if (!value.isEmpty())
                ids << value;
        }
        return ids;
    }
    // Read from the trace and not from the display, so the text can still be checked after the
    // message has gone. A later error replaces it.
    static QString lastError() { return platform::UiTrace::shared().last(QStringLiteral("hud.error")).text; }
};

// One screen that uploads: how it sends one file up, what it holds as stored, and its
// "发布" (or save) with the ids that reach the server.
struct Uploader {
    const char *name;
    QString told;        // for an answer that is no id
    QString toldWhenCut; // for no answer at all
    // Returns nothing, so it may use ASSERT; a failure there leaves only the function, and the
    // loop has to look at HasFatalFailure.
    std::function<void(UploadRefusalTest &)> upload;
    // The unit differs by screen, from entries in arrays to characters of an id string. Only zero
    // has the same meaning for all of them.
    std::function<qsizetype(UploadRefusalTest &)> kept;
    // Returns a value, which rules out ASSERT, so these functions check with EXPECT and carry on.
    std::function<QStringList(UploadRefusalTest &)> publish;
};

TEST_F(UploadRefusalTest, AnUploadWithoutAnIdIsToldKeptNowhereAndNeverPublished)
{
    // Declared before the table because the voice clip row captures it by reference.
    NoticeRecordingFeed microphone;
    const QString commentError = PublishTeacherCommentViewController::kNetworkErrorText;
    const QString pictureError = PicturePublishViewController::kNetworkErrorText;
    // Opens the comment screen and picks its one child. The grid can be tapped only after the
    // student list has arrived, hence the first wait.
    const auto openComment = [](UploadRefusalTest &t) {
        auto *comment = t.open(new PublishTeacherCommentViewController);
        ASSERT_TRUE(testsupport::waitFor([&] { return !comment->childArray().isEmpty(); }));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return comment->selectChildButton(); }));
        testsupport::spin();
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return comment->childGridView()->cellAt(0, 0); }));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return comment->confirmButton(); }));
    };
    // Text is typed in so that the comment has content of its own once the file has been refused.
    const auto publishComment = [](UploadRefusalTest &t) {
        auto *comment = t.current<PublishTeacherCommentViewController>();
        testsupport::typeText(comment->noticeContent()->editor(), QStringLiteral("好"));
        platform::ProgressHUD::dismiss();
        EXPECT_TRUE(testsupport::tapButtonWhenStill(PublishTeacherCommentViewController::kPublishTitle));
        EXPECT_TRUE(testsupport::waitFor([&] { return !comment->networkQueue()->isRunning(); }, std::chrono::seconds(30)));
        return t.sentIds(kPath, QStringLiteral("file"));
    };
    // Turns a factory into an upload function. The factory is captured by value, since the
    // returned function is used long after this call has ended.
    const auto pictureScreen = [](auto make) {
        return [make](UploadRefusalTest &t) {
            auto *picked = t.open(make());
            t.pickIntoGrid(picked->imageGridView);
            // Waits until the picked pictures have left uploadImageArray and the picker has
            // closed, and only then for the uploads themselves.
            ASSERT_TRUE(testsupport::waitFor([&] { return picked->uploadImageArray.isEmpty() && !picked->presentedViewController(); }));
            ASSERT_TRUE(t.queueDone(picked->networkQueue()));
        };
    };
    // Images in the grid and stored ids are added up, so a zero proves that both are empty.
    const auto keptPictures = [](UploadRefusalTest &t) {
        auto *picked = t.current<PicturePublishViewController>();
        return picked->imageGridArray.size() + picked->imageStringArray.size();
    };
    const auto publishPictures = [](const char *path, const char *field) {
        return [path, field](UploadRefusalTest &t) {
            // The refusal may still be on show and would end the visibility wait below at once,
            // before the tap has had its effect. With no picture kept, publishing is expected to
            // answer with the no-picture text.
            platform::ProgressHUD::dismiss();
            EXPECT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("发布")));
            EXPECT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::isVisible(); }));
            EXPECT_EQ(lastError(), PicturePublishViewController::kNoPictureText);
            return t.sentIds(path, QString::fromLatin1(field));
        };
    };
    const QList<Uploader> uploaders = {
        {"teacher comment: photo", commentError, commentError,
         [&](UploadRefusalTest &t) {
             openComment(t);
             auto *comment = t.current<PublishTeacherCommentViewController>();
             t.pickIntoGrid(comment->imageGridView());
             ASSERT_TRUE(t.queueDone(comment->networkQueue()));
         },
         [](UploadRefusalTest &t) {
             auto *comment = t.current<PublishTeacherCommentViewController>();
             return comment->imageGridArray().size() + comment->imageStringArray().size();
         },
         publishComment},
        {"teacher comment: voice clip", commentError, commentError,
         [&](UploadRefusalTest &t) {
             openComment(t);
             auto *comment = t.current<PublishTeacherCommentViewController>();
             microphone.hold(comment->recorder(), 2.4);
             ASSERT_TRUE(comment->hasClip());
             // Here the publish button itself starts the upload, so this row taps it twice: now to
             // send the clip, and again in publishComment.
             ASSERT_TRUE(testsupport::tapButtonWhenStill(PublishTeacherCommentViewController::kPublishTitle));
             ASSERT_TRUE(t.queueDone(comment->networkQueue()));
         },
         [](UploadRefusalTest &t) { return t.current<PublishTeacherCommentViewController>()->imageStringArray().size(); },
         publishComment},
        {"class moment: picture", pictureError, pictureError, pictureScreen([] { return new HappyTimePicesPublishViewController; }),
         keptPictures, publishPictures(kRefusedMomentPath, "attId")},
        {"album: photo", pictureError, pictureError, pictureScreen([] { return new BabyPhotoPublishViewController; }), keptPictures,
         publishPictures(kRefusedAlbumPath, "file")},
        {"pick-up person: photo", RecognizePhotoPanel::kUploadFailed, RecognizePhotoPanel::kNetworkFailed,
         [](UploadRefusalTest &t) {
             t.pickIntoPanel(t.open(new AddRecognizePersonViewController)->photoPanel());
             ASSERT_TRUE(t.queueDone(nullptr));
             ASSERT_TRUE(settled());
         },
         [](UploadRefusalTest &t) { return t.current<AddRecognizePersonViewController>()->photoPanel()->uploadImageIdString().size(); },
         [](UploadRefusalTest &t) {
             auto *person = t.current<AddRecognizePersonViewController>();
             // The name is filled in so that the photo is what the screen reports as missing.
             person->recognizeNameField()->setText(QStringLiteral("爷爷"));
             EXPECT_TRUE(testsupport::tapWhenStill([&] { return person->submitButton(); }));
             EXPECT_EQ(lastError(), QStringLiteral("您还没有上传接送人照片"));
             // Field names are matched letter for letter: phtoId here, photoId in the face photo
             // row.
             return t.sentIds(kRefusedPersonPath, QStringLiteral("phtoId"));
         }},
        {"pick-up child: face photo", RecognizePhotoPanel::kUploadFailed, RecognizePhotoPanel::kNetworkFailed,
         [](UploadRefusalTest &t) {
             auto *face = new UpdataStudentHeaderViewController;
             // A loopback address, so a fetch of the current picture stays on this machine.
             face->setUserImagVUrl(QStringLiteral("http://127.0.0.1:1/none.png"));
             t.pickIntoPanel(t.open(face)->photoPanel());
             ASSERT_TRUE(t.queueDone(nullptr));
             ASSERT_TRUE(settled());
         },
         [](UploadRefusalTest &t) { return t.current<UpdataStudentHeaderViewController>()->photoPanel()->uploadImageIdString().size(); },
         [](UploadRefusalTest &t) {
             // No message is checked for this screen, only that no id is sent after the events
             // have run.
             EXPECT_TRUE(testsupport::tapWhenStill([&] { return t.current<UpdataStudentHeaderViewController>()->submitButton(); }));
             testsupport::spin();
             return t.sentIds(kRefusedFacePath, QStringLiteral("photoId"));
         }},
    };
    // The answered flag picks the expected text: every reply that arrives, the 500 included,
    // expects told, and only the cut connection expects toldWhenCut. The two texts differ only for
    // the pick-up screens.
    const struct {
        const char *name;
        FakeReply reply;
        bool answered;
    } refusals[] = {
        {"500 with an empty body", FakeReply::text("", 500), true},
        {"200 with an error page", FakeReply::html("<html><body>上传失败</body></html>", 200), true},
        {"200 with an empty body", FakeReply::text(""), true},
        {"200 with a blank id", FakeReply::text(" \r\n"), true},
        {"connection cut", FakeReply::dropped(), false},
    };
    // Six uploaders against five refusals make 30 rounds in one test. Requests, display and trace
    // are cleared each time, or an error or a call from the round before could satisfy the checks
    // of this one.
    for (const Uploader &u : uploaders) {
        for (const auto &r : refusals) {
            SCOPED_TRACE(std::string(u.name) + ", " + r.name);
            first.clearRequests();
            first.on("POST", kRefusedUploadPath, r.reply);
            platform::ProgressHUD::dismiss();
            platform::UiTrace::shared().clear();
            u.upload(*this);
            if (HasFatalFailure())
                return;
            // Must be read before publish runs, because publishing can raise an error of its own
            // that takes the place of this one.
            EXPECT_EQ(lastError(), r.answered ? u.told : u.toldWhenCut);
            EXPECT_EQ(u.kept(*this), 0);
            EXPECT_EQ(u.publish(*this), QStringList());
        }
    }
}

// Several pictures picked at once, the first refused and the others stored: the refusal is
// still on show when the last upload has ended and the person looks, not covered by the next
// picture's progress, and the stored pictures are kept.
TEST_F(UploadRefusalTest, ARefusedPictureOfABatchIsStillToldWhenTheBatchHasEnded)
{
    struct GridScreen {
        const char *name;
        QString told;
        std::function<void(UploadRefusalTest &)> open;
        std::function<platform::GridView *(UploadRefusalTest &)> grid;
        std::function<platform::HttpBatchQueue *(UploadRefusalTest &)> queue;
        std::function<qsizetype(UploadRefusalTest &)> kept;
    };
    // Both picture screens share a base class that has the grid, the queue and the id array, so
    // only the factory differs between their rows.
    const auto pictureScreen = [](const char *name, std::function<PicturePublishViewController *()> make) {
        return GridScreen{name, PicturePublishViewController::kNetworkErrorText, [make](UploadRefusalTest &t) { t.open(make()); },
                          [](UploadRefusalTest &t) { return t.current<PicturePublishViewController>()->imageGridView; },
                          [](UploadRefusalTest &t) { return t.current<PicturePublishViewController>()->networkQueue(); },
                          [](UploadRefusalTest &t) { return t.current<PicturePublishViewController>()->imageStringArray.size(); }};
    };
    const GridScreen screens[] = {
        {"teacher comment", PublishTeacherCommentViewController::kNetworkErrorText,
         [](UploadRefusalTest &t) {
             auto *comment = t.open(new PublishTeacherCommentViewController);
             ASSERT_TRUE(testsupport::waitFor([&] { return !comment->childArray().isEmpty(); }));
         },
         [](UploadRefusalTest &t) { return t.current<PublishTeacherCommentViewController>()->imageGridView(); },
         [](UploadRefusalTest &t) { return t.current<PublishTeacherCommentViewController>()->networkQueue(); },
         [](UploadRefusalTest &t) { return t.current<PublishTeacherCommentViewController>()->imageStringArray().size(); }},
        pictureScreen("class moment", [] { return new HappyTimePicesPublishViewController; }),
        pictureScreen("album", [] { return new BabyPhotoPublishViewController; }),
    };
    std::atomic<int> uploads = 0;  // counted on the server's thread
    for (const GridScreen &g : screens) {
        SCOPED_TRACE(g.name);
        uploads = 0;
        first.clearRequests();
        // The first upload gets a 500 and the next two get the ids P-2 and P-3. The counter is
        // reset for each screen, so the refusal falls on the first picture every time.
        first.on("POST", kRefusedUploadPath, [&uploads](const RecordedRequest &) {
            return ++uploads == 1 ? FakeReply::text("", 500) : FakeReply::text(QStringLiteral("P-%1").arg(uploads).toUtf8());
        });
        platform::ProgressHUD::dismiss();
        g.open(*this);
        ASSERT_FALSE(HasFatalFailure());
        pickIntoGrid(g.grid(*this), 3);
        ASSERT_FALSE(HasFatalFailure());
        // queueDone is content with a single request, so all three are awaited here first.
        ASSERT_TRUE(testsupport::waitFor([&] { return uploads == 3; }, std::chrono::seconds(30)));
        ASSERT_TRUE(queueDone(g.queue(*this)));
        // It stays its time, as a person reads it.
        ASSERT_TRUE(testsupport::waitFor([&] { return platform::ProgressHUD::status() == g.told; }));
        // Samples the display from the moment the message appeared until 200 ms before its time is
        // up, so that its normal disappearance does not count as a failure. A duration of 2000 ms
        // would give a window of 1800 ms. The result -1 means that no sample failed.
        EXPECT_EQ(testsupport::firstFailingSample(testsupport::hudShownAt(g.told),
                                                  platform::ProgressHUD::displayDurationMs(g.told) - 200, [&](qint64) {
                                                      return platform::ProgressHUD::isVisible()
                                                          && platform::ProgressHUD::kind() == platform::ProgressHUD::Kind::Error
                                                          && platform::ProgressHUD::status() == g.told;
                                                  }),
                  -1);
        // Three picked less one refused leaves two stored ids.
        EXPECT_EQ(g.kept(*this), 2);
    }
}

} // namespace

/*
 * Drives the photo picker with simulated taps over small files that the tests write into a
 * temporary folder. The fixture's present() installs those files as the library, shows the picker
 * inside a navigation controller and connects its finish and cancel handlers. Both handlers record
 * the outcome in the fixture's fields and dismiss the screen, so a test taps cells, confirms or
 * cancels, and then reads the fields. The library list is static state of the picker class, so it
 * is reset after each test.
 */
#include "platform/ui/MultiImagePicker.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/ViewController.h"

#include "support/WindowTest.h"
#include "support/StillTap.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class MultiImagePickerTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        root = new ViewController;
        window->setRootViewController(root);
    }
    void TearDown() override
    {
        // The library list is static and would otherwise carry over into the next test, naming
        // files in a folder that is deleted with this fixture.
        MultiImagePicker::setLibraryFiles(std::nullopt);
        // A test that stops at a failed assertion can leave its alert up; pressing the first
        // button answers it before the base class tears down.
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->clickButtonAtIndex(0);
        WindowTest::TearDown();
    }
    // Writes a one-colour image whose format follows the suffix of the name; an existing file of
    // that name is overwritten. The check is an EXPECT because a fatal ASSERT returns without a
    // value, which does not compile in a function returning QString.
    QString picture(const QString &name, const QSize &size, const QColor &colour = Qt::red)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Gives a file with a picture's suffix but plain text inside. QFile closes on leaving the
    // function, so the text is written out before the path is used.
    QString notAPicture(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain words, no pixels");
        return path;
    }
    // Presents a picker over a library of `files` the way the app does.
    MultiImagePicker *present(const QStringList &files, int maximum)
    {
        MultiImagePicker::setLibraryFiles(files);
        auto *picker = new MultiImagePicker(maximum);
        picker->setFinishHandler([this](const QList<ImagePicker::Result> &photos) {
            answered = true;
            answer = photos;
            root->dismissViewController(false);
        });
        picker->setCancelHandler([this] {
            answered = true;
            cancelled = true;
            root->dismissViewController(false);
        });
        root->presentViewController(new NavigationController(picker), false);
        // Lets the event loop run once the picker is presented, before a test looks up its cells.
        testsupport::spin();
        return picker;
    }
    // Turns a flat photo index into row and column: with four columns, index 6 would be row 1,
    // column 2. The result is false when the grid has no cell there; true tells of the tap, not
    // that the photo got marked.
    bool tapPhoto(MultiImagePicker *picker, int index)
    {
        CollectionViewCell *cell = picker->gridView()->cellAt(index / MultiImagePicker::kColumns,
                                                              index % MultiImagePicker::kColumns);
        return cell && TouchSimulator::tap(cell);
    }

    QTemporaryDir dir;
    ViewController *root = nullptr;
    // Set by both handlers, so a test that presents a second picker has to clear it first.
    bool answered = false;
    bool cancelled = false;
    QList<ImagePicker::Result> answer;
};

} // namespace

TEST_F(MultiImagePickerTest, MarkedPhotosComeBackInTheOrderTheyWereTapped)
{
    QStringList files;
    for (int i = 0; i < 5; ++i)
        files << picture(QStringLiteral("p%1.png").arg(i), QSize(40, 30));
    MultiImagePicker *picker = present(files, 6);
    testsupport::screenshot(root->presentedViewController()->view(), QStringLiteral("multi_image_picker_empty"));
    // Marks 3, 0, 4, 1 in that order; unmarking 4 then leaves 3, 0, 1, which shows that removal
    // keeps the order of the rest.
    for (int index : {3, 0, 4, 1})
        ASSERT_TRUE(tapPhoto(picker, index));
    ASSERT_TRUE(tapPhoto(picker, 4)); // a second tap unmarks
    EXPECT_EQ(picker->selection(), (QList<int>{3, 0, 1}));
    testsupport::screenshot(root->presentedViewController()->view(), QStringLiteral("multi_image_picker_marked"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(MultiImagePicker::kDoneTitle));
    ASSERT_TRUE(testsupport::waitFor([&] { return answered; }));
    QStringList names;
    for (const ImagePicker::Result &photo : answer) {
        names << QFileInfo(photo.path).fileName();
        EXPECT_EQ(photo.image.size(), QSizeF(40, 30)) << "small pictures keep their size";
    }
    EXPECT_EQ(names, (QStringList{"p3.png", "p0.png", "p1.png"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// Seven photos against a maximum of six: indexes 0 to 5 fill the selection without an alert, and
// index 6 raises it and stays unmarked.
TEST_F(MultiImagePickerTest, ATapPastTheMaximumIsRefusedWithTheAlert)
{
    QStringList files;
    for (int i = 0; i < 7; ++i)
        files << picture(QStringLiteral("p%1.png").arg(i), QSize(20, 20));
    MultiImagePicker *picker = present(files, 6);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(tapPhoto(picker, i));
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    // The tap itself still succeeds; the refusal shows only in the alert and in the unchanged
    // selection.
    ASSERT_TRUE(tapPhoto(picker, 6));
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(AlertView::visibleAlerts().first()->message(), QStringLiteral("最多只能选择6张图片"));
    Screenshot::saveIfRequested(Screenshot::grabScreen(), QStringLiteral("multi_image_picker_too_many"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("我知道了")));
    ASSERT_TRUE(testsupport::waitFor([] { return AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_EQ(picker->selection().size(), 6);
    EXPECT_FALSE(picker->selection().contains(6));
}

// Pictures shrink to fit 640 x 1136 with their proportions kept, and smaller ones are not
// enlarged. For 1280 x 960 the width decides, 640 / 1280 = 0.5, giving 640 x 480. For 960 x 2272
// the height decides, 1136 / 2272 = 0.5, giving 480 x 1136.
TEST_F(MultiImagePickerTest, FullScreenVersionsAreUprightAndFitThePhoneScreen)
{
    struct Case {
        QSize stored;
        QSizeF answered;
    } cases[] = {
        {QSize(100, 80), QSizeF(100, 80)},
        {QSize(1280, 960), QSizeF(640, 480)},
        {QSize(960, 2272), QSizeF(480, 1136)},
        {QSize(640, 1136), QSizeF(640, 1136)},
    };
    for (const Case &c : cases) {
        // The same name is used for each case, so every round overwrites the picture before it.
        const QString path = picture(QStringLiteral("big.png"), c.stored);
        EXPECT_EQ(MultiImagePicker::fullScreenImage(path).size(), c.answered) << c.stored.width() << "x" << c.stored.height();
    }

    // A camera picture stored sideways (EXIF orientation 6) comes back standing.
    QImage sideways(60, 20, QImage::Format_RGB32);
    sideways.fill(Qt::blue);
    const QString jpeg = dir.filePath(QStringLiteral("sideways.jpg"));
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testsupport::jpegWithExifOrientation(sideways, 6));
    // Closing flushes the bytes to disk before the picker reads the file by its path.
    file.close();
    const Image upright = MultiImagePicker::fullScreenImage(jpeg);
    // The stored 60 x 20 comes back as 20 x 60 and marked Up, so a caller has no rotation left to
    // apply.
    EXPECT_EQ(upright.size(), QSizeF(20, 60));
    EXPECT_EQ(upright.orientation(), Image::Orientation::Up);

    EXPECT_TRUE(MultiImagePicker::fullScreenImage(notAPicture(QStringLiteral("words.png"))).isNull());
}

TEST_F(MultiImagePickerTest, AFileThatIsNoPictureIsLeftOutAndCancelAnswersNothing)
{
    const QStringList files{picture(QStringLiteral("a.png"), QSize(10, 10)), notAPicture(QStringLiteral("b.jpg")),
                            picture(QStringLiteral("c.png"), QSize(10, 10))};
    MultiImagePicker *picker = present(files, 6);
    // The unreadable file still has a cell that takes a tap; it drops out only from the answer,
    // which is why c.png, third in the library, is answer[1].
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(tapPhoto(picker, i));
    // Calls done() directly and checks without waiting, so the finish handler has to run before
    // done() returns.
    picker->done();
    ASSERT_TRUE(answered);
    ASSERT_EQ(answer.size(), 2);
    EXPECT_EQ(QFileInfo(answer[1].path).fileName(), QStringLiteral("c.png"));

    // Cleared so that the wait below sees the second picker's handler and not the first one's;
    // cancelled is still false here.
    answered = false;
    picker = present(files, 6);
    ASSERT_TRUE(tapPhoto(picker, 0));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(MultiImagePicker::kCancelTitle));
    ASSERT_TRUE(testsupport::waitFor([&] { return answered; }));
    EXPECT_TRUE(cancelled);
}

TEST(ImagePickerSourcesTest, AvailabilityIsWhatWasSet)
{
    using Source = ImagePicker::SourceType;
    EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(Source::Camera));
    ImagePicker::setSourceTypeAvailable(Source::Camera, false);
    EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(Source::Camera));
    EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(Source::PhotoLibrary));
    // Availability is static and shared by the whole test process, so the camera is switched back
    // on for whatever runs later.
    ImagePicker::setSourceTypeAvailable(Source::Camera, true);
    EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(Source::Camera));
}

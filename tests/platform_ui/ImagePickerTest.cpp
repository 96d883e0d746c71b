/*
 * Drives the image picker and the camera picker without a person: a file path queued through a
 * static call stands in for the choice, and a helper presents the picker and turns whichever
 * handler runs into a short string to compare. The queue must be filled before the picker is
 * presented. With nothing queued, a real file dialog opens, and one test looks for it among the
 * application's widgets. Camera permission is static too, so it outlives the picker that a test
 * creates.
 */
#include "platform/ui/CameraPicker.h"
#include "platform/ui/ImagePicker.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class ImagePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::green);
        photoPath = dir.filePath(QStringLiteral("宝宝.jpg"));
        ASSERT_TRUE(photo.save(photoPath));
        moviePath = dir.filePath(QStringLiteral("movie.mp4"));
        fakePhotoPath = dir.filePath(QStringLiteral("fake.png"));
        // Both files hold the same text, so the cases that use them differ by file name and by the
        // media types allowed, not by content.
        for (const QString &path : {moviePath, fakePhotoPath}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
    }
    // Presents a picker and waits for its answer; "cancel" or "<type>:<file name>".
    QString pick(ImagePicker &picker)
    {
        // The handlers write here by reference, so the answer has to arrive while this call is
        // still waiting.
        QString answer;
        picker.setFinishHandler([&](const ImagePicker::Result &result) {
            answer = (result.mediaType == ImagePicker::MediaType::Movie ? QStringLiteral("movie:") : QStringLiteral("image:")) +
                     QFileInfo(result.path).fileName();
            // A cancel leaves the previous picture in place, so read lastImage only after an
            // "image:" answer.
            lastImage = result.image;
        });
        picker.setCancelHandler([&] { answer = QStringLiteral("cancel"); });
        picker.present();
        EXPECT_TRUE(answer.isEmpty()); // answers come after present() returns
        // The result of the wait is not checked here: without an answer the string stays empty,
        // which matches none of the callers' expected values.
        testsupport::waitFor([&] { return !answer.isEmpty(); });
        return answer;
    }

    QTemporaryDir dir;
    QString photoPath, moviePath, fakePhotoPath;
    Image lastImage;
};

} // namespace

TEST_F(ImagePickerTest, InjectedChoicesAnswerAsAPersonWould)
{
    struct Case {
        QString file;
        bool movies;
        QString answer;
    } cases[] = {
        {photoPath, false, QStringLiteral("image:宝宝.jpg")},
        {moviePath, true, QStringLiteral("movie:movie.mp4")},
        {moviePath, false, QStringLiteral("cancel")},    // a movie where only pictures were asked for
        {fakePhotoPath, false, QStringLiteral("cancel")}, // a file that is no picture
        {QString(), false, QStringLiteral("cancel")},
        {dir.filePath(QStringLiteral("gone.jpg")), false, QStringLiteral("cancel")},
    };
    // A fresh picker for each case keeps the movie setting of one from reaching the next; left at
    // its default, a picker turns the movie down.
    for (const Case &c : cases) {
        ImagePicker picker;
        if (c.movies)
            picker.setMediaTypes({ImagePicker::MediaType::Image, ImagePicker::MediaType::Movie});
        ImagePicker::injectNextChoice(c.file);
        EXPECT_EQ(pick(picker), c.answer) << c.file.toStdString();
    }
    // Refused, empty and missing files are used up as well; one left over would answer a later
    // picker.
    EXPECT_EQ(ImagePicker::pendingInjectedChoices(), 0);
    ImagePicker picker;
    ImagePicker::injectNextChoice(photoPath);
    pick(picker);
    EXPECT_EQ(lastImage.size(), QSizeF(64, 48));
}

// With editing allowed the picture comes back as the square the editor opens on.
TEST_F(ImagePickerTest, EditingHandsBackTheCentredSquare)
{
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(Qt::red);
    // Columns 10 to 49 are blue, which is the centred square: (60 - 40) / 2 = 10. PNG keeps the
    // colours exact for the comparison below.
    for (int y = 0; y < 40; ++y)
        for (int x = 10; x < 50; ++x)
            photo.setPixelColor(x, y, Qt::blue);
    const QString wide = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(photo.save(wide));
    ImagePicker picker;
    picker.setAllowsEditing(true);
    ImagePicker::injectNextChoice(wide);
    EXPECT_EQ(pick(picker), QStringLiteral("image:wide.png"));
    ASSERT_EQ(lastImage.size(), QSizeF(40, 40));
    const QImage square = lastImage.uprightBitmap();
    // Opposite corners pin the crop: one column too far left shows red at (0, 0), one too far
    // right shows red at (39, 39).
    EXPECT_EQ(square.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(square.pixelColor(39, 39), QColor(Qt::blue));
}

TEST_F(ImagePickerTest, WithoutAnInjectedFileAFileDialogAsks)
{
    ImagePicker picker;
    QString answer;
    picker.setCancelHandler([&] { answer = QStringLiteral("cancel"); });
    picker.present();
    ASSERT_TRUE(testsupport::waitFor([] {
        for (QWidget *w : QApplication::allWidgets()) {
            if (qobject_cast<QFileDialog *>(w) && w->isVisible())
                return true;
        }
        return false;
    }));
    EXPECT_TRUE(picker.isPresented());
    picker.dismiss();
    // Dismissing reports through the cancel handler, possibly after dismiss() has returned, hence
    // the wait.
    ASSERT_TRUE(testsupport::waitFor([&] { return answer == QStringLiteral("cancel"); }));
    EXPECT_FALSE(picker.isPresented());
}

TEST_F(ImagePickerTest, CameraPickerIsBehindThePermission)
{
    CameraPicker camera;
    EXPECT_EQ(camera.sourceType(), ImagePicker::SourceType::Camera);
    EXPECT_TRUE(CameraPicker::isAuthorized());
    CameraPicker::setAuthorizationStatus(CameraPicker::Authorization::Denied);
    EXPECT_FALSE(CameraPicker::isAuthorized());
    // The status is shared by the whole process, so it is set back before the camera is presented
    // and before other tests run.
    CameraPicker::setAuthorizationStatus(CameraPicker::Authorization::Authorized);
    ImagePicker::injectNextChoice(photoPath);
    EXPECT_EQ(pick(camera), QStringLiteral("image:宝宝.jpg"));
}

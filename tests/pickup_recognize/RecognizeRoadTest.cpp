// The pick-up photo screens against the devserver: parent 13800000002 adds a pick-up
// person for 李小宝 with a photo from the album and gives the child a new face photo.
#include "support/DevServerWindowTest.h"
#include "support/StillTap.h"

#include "core/Palette.h"
#include "core/SettingData.h"
#include "core/UniversalViewController.h"
#include "pickup/AddRecognizePersonViewController.h"
#include "pickup/RecognizePhotoPanel.h"
#include "pickup/UpdataStudentHeaderViewController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "tools/devserver/RecognizeStore.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>

using platform::ProgressHUD;
using platform::TouchSimulator;

// Logs in as a parent and gives the tests a navigation controller with a plain root screen. The
// tests drive the screens by taps and typing, then read the result from the server's own store
// through `s_server`, so a pass means that the data made the whole way and not only that the
// screen looks right.
class RecognizeRoadTest : public testsupport::DevServerWindowTest {
protected:
    // A QPointer turns null by itself if the controller is destroyed, so it cannot dangle after
    // the window has gone.
    QPointer<platform::NavigationController> nav;
    // Holds the photos that the picker is given. The folder and its files are deleted with the
    // fixture, so no test sees another's pictures.
    QTemporaryDir dir;

    void SetUp() override
    {
        DevServerWindowTest::SetUp();
        // The role id 71001 given here is the key under which both tests later look up the child's
        // pick-up persons and face photo in the server's store.
        logInAs(QStringLiteral("10002$11000000"), UserTypeParent, QString(),
                {{"classId", "61001"}, {"classRoleId", "71001"}, {"className", "李小宝"}});
        nav = new platform::NavigationController(new UniversalViewController);
        nav->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
        window->setRootViewController(nav);
        testsupport::spin();
    }

    // A photo of a face-like drawing, picked from the album and uploaded.
    void pickPhoto(RecognizePhotoPanel *panel, const QColor &colour)
    {
        // An ASSERT that fails in this helper leaves only the helper. The test that called it runs
        // on and meets the missing upload at its own checks.
        QImage photo(300, 240, QImage::Format_RGB32);
        photo.fill(colour);
        // The file is named after its colour without the "#": QColor(120, 170, 220) gives
        // photo-78aadc.jpg, so two photos of different colours in one test do not overwrite each
        // other.
        const QString path = dir.filePath(QStringLiteral("photo-%1.jpg").arg(colour.name().mid(1)));
        ASSERT_TRUE(photo.save(path));
        // The choice has to be queued before the album button is tapped, as the picker takes it
        // when it opens.
        platform::ImagePicker::injectNextChoice(path);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return panel->photoButton(); }));
        ASSERT_TRUE(testsupport::waitFor([] { return !platform::ActionSheet::visibleSheets().isEmpty(); }));
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("从相册选择")));
        // The upload id is the sign that the server has answered. This works only for a panel that
        // has no id yet; with an earlier id the wait would end at once.
        ASSERT_TRUE(testsupport::waitFor([panel] { return !panel->uploadImageIdString().isEmpty(); }, std::chrono::seconds(15)));
    }
};

TEST_F(RecognizeRoadTest, AParentAddsAPickUpPersonAndANewFacePhoto)
{
    auto *add = new AddRecognizePersonViewController;
    nav->pushViewController(add, false);
    testsupport::spin();
    pickPhoto(add->photoPanel(), QColor(120, 170, 220));
    add->recognizeNameField()->becomeFirstResponder();
    testsupport::typeText(add->recognizeNameField()->editor(), QStringLiteral("舅舅"));
    testsupport::spin(std::chrono::milliseconds(300));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("recognize-road-add"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return add->submitButton(); }));
    // One controller left means that only the root remains, so saving has popped the add screen.
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
    const QJsonArray persons = s_server->recognize().persons(QStringLiteral("71001"));
    ASSERT_FALSE(persons.isEmpty());
    EXPECT_EQ(persons.last().toObject().value("name").toString(), QStringLiteral("舅舅"));
    EXPECT_TRUE(persons.last().toObject().value("smallPhotoUrl").toString().contains(QStringLiteral("_thumb")));

    auto *face = new UpdataStudentHeaderViewController;
    // A url that is set but empty makes the screen fetch the child's stored photo, which the wait
    // below sees arrive.
    face->setUserImagVUrl(QString());
    nav->pushViewController(face, false);
    // An unset url is read as an empty text here, so the wait goes on instead of failing on a
    // missing value.
    ASSERT_TRUE(testsupport::waitFor([&] { return face->userImagVUrl().value_or(QString()).contains(QStringLiteral("recognize-head")); }));
    testsupport::spin(std::chrono::milliseconds(300));
    // Takes the progress message away so that it does not cover the face photo in the screenshot.
    ProgressHUD::dismiss();
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("recognize-road-face"));
    pickPhoto(face->photoPanel(), QColor(240, 160, 120));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return face->submitButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
    EXPECT_TRUE(s_server->recognize().headPhoto(QStringLiteral("71001")).contains(QStringLiteral("/files/")));
}

// The name typed first, then the photo: the sheet that covers the screen ends the typing under
// it, and the keyboard stays down once the photo is chosen; the name is kept and saved.
TEST_F(RecognizeRoadTest, ThePhotoSheetEndsTheTypingOfTheName)
{
    auto *add = new AddRecognizePersonViewController;
    nav->pushViewController(add, false);
    testsupport::spin();
    // The field is tapped rather than made first responder by code, and the text goes to whatever
    // widget has the focus. The check of the field's text then proves that the tap itself opened
    // the typing.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return add->recognizeNameField(); }));
    testsupport::typeText(QApplication::focusWidget(), QStringLiteral("舅舅"));
    ASSERT_EQ(add->recognizeNameField()->text(), QStringLiteral("舅舅"));
    // Without this, the later checks that the keyboard is down would also pass if it had never
    // come up.
    ASSERT_TRUE(platform::Keyboard::shared().isVisible());

    // The steps of `pickPhoto` are written out because the keyboard must be checked between the
    // sheet's opening and the tap on the album button.
    QImage photo(300, 240, QImage::Format_RGB32);
    photo.fill(QColor(90, 160, 120));
    const QString path = dir.filePath(QStringLiteral("uncle.jpg"));
    ASSERT_TRUE(photo.save(path));
    platform::ImagePicker::injectNextChoice(path);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return add->photoPanel()->photoButton(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::ActionSheet::visibleSheets().isEmpty(); }));
    // The first responder must be gone as soon as the sheet is up, while the keyboard is given
    // time to leave the screen.
    EXPECT_EQ(platform::Keyboard::shared().firstResponder(), nullptr);
    EXPECT_TRUE(testsupport::waitFor([] { return !platform::Keyboard::shared().isVisible(); }));

    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("从相册选择")));
    ASSERT_TRUE(testsupport::waitFor([add] { return !add->photoPanel()->uploadImageIdString().isEmpty(); },
                                     std::chrono::seconds(15)));
    // The picker's closing is over: nothing of it can bring the keyboard back.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
    testsupport::spin();
    EXPECT_FALSE(platform::Keyboard::shared().isVisible());
    EXPECT_EQ(platform::Keyboard::shared().firstResponder(), nullptr);
    EXPECT_EQ(add->recognizeNameField()->text(), QStringLiteral("舅舅"));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return add->submitButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
    // The newest person is read, so others already stored for the child do not matter.
    EXPECT_EQ(s_server->recognize().persons(QStringLiteral("71001")).last().toObject().value("name").toString(),
              QStringLiteral("舅舅"));
}

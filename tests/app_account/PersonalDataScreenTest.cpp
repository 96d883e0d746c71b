/*
 * Runs the personal data screen and its name and gender editors against scripted replies from
 * `first`, and checks the rows, the HUD's words and the requests that go out. Edits reach the
 * screen as notifications or through a pushed editor, and pictures through the image picker's
 * callbacks. Saving then sends what changed as an update, an upload or both, and nothing when no
 * value differs. A reply has to be registered before the action that asks for it, and tests that
 * edit first wait for the record through open().
 */
#include "AccountScreenFixture.h"

#include "app/PersonalDataViewController.h"
#include "app/SetGenderViewController.h"
#include "app/SetUserNameViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "support/HudShown.h"

#include <QImage>
#include <QTemporaryDir>

using testsupport::FakeReply;
using testsupport::RecordedRequest;
using Items = QList<QPair<QString, QString>>;
using platform::IndexPath;

namespace {

// Replies are registered and calls counted by these paths. The read and the update are GETs, the
// update with its fields in the query, while the upload is a multipart POST.
const QByteArray kRead = "/personcenter/getUserInfoV4";
const QByteArray kUpdate = "/personcenter/updateUserInfo";
const QByteArray kUpload = "/fileupload/uploadPhotoFileV4";

} // namespace

// Logs a user in and serves a good record, but leaves showing the screen to each test, so that a
// test can replace a reply before the first read goes out.
class PersonalDataTest : public AccountScreenFixture {
protected:
    // Null until open() or the test itself shows the screen.
    PersonalDataViewController *screen = nullptr;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        // These two values come back as userId and provinceCode in the update's query and in the
        // upload's part name, so the expected requests below depend on them.
        logIn(QStringLiteral("42"), QStringLiteral("11000000"));
        // Sent along as systemUserRole "1" by both the update and the upload.
        SettingData::sharedSettingData().systemUserRole = 1;
        // A flat colour in a lossless format, so a test can recognise the served picture by
        // comparing a single pixel exactly.
        first.on("GET", "/head.png", FakeReply{200, "image/png", {}, testsupport::imageBytes(QColor(250, 190, 120), QSize(120, 120))});
        serveRecord(R"("sex":"1")");
    }

    // `sex` is spliced into the JSON as it stands, so it must be a whole member without a comma,
    // such as "sex":"1". Calling this again replaces the record for later reads.
    void serveRecord(const QByteArray &sex)
    {
        first.on("GET", kRead,
                 FakeReply::json(R"({"code":200,"msg":"","result":[{"userName":"王小明",)" + sex
                                 + R"(,"phone":"13800000000","headUrl":")" + first.url("/head.png").toUtf8() + R"("}]})"));
    }

    // Returns once the record has arrived and filled personalDataDic. A test whose read is meant
    // to fail can't use it, because the dictionary would stay empty and the wait would run out.
    void open()
    {
        screen = show(new PersonalDataViewController);
        ASSERT_TRUE(testsupport::waitFor([&] { return !screen->personalDataDic.isEmpty(); }));
    }

    // Reads the value label of a row in section 0: 0 is the name, 1 the gender, 2 the phone
    // number. A missing cell gives "(no cell)", which keeps it apart from a row that exists with
    // an empty value.
    QString rowValue(int row) const
    {
        platform::TableViewCell *cell = screen->personalDataTableView->cellForRow(IndexPath{0, row});
        return cell ? static_cast<platform::Label *>(cell->viewWithTag(PersonalDataViewController::kValueLabelTag))->text()
                    : QStringLiteral("(no cell)");
    }

    // Fires the button's actions directly. Local verdicts can be read from the HUD at once, but
    // whatever depends on a reply has to be waited for.
    void save() { screen->saveButton->sendActions(platform::Control::Event::TouchUpInside); }

    // Hands the screen an edit without opening an editor. Tests read the row straight afterwards,
    // so they rely on the observers having run by the time post() returns.
    static void postEdit(const QString &name, const QString &value)
    {
        platform::NotificationCenter::defaultCenter().post(name, nullptr,
                                                           {{PersonalDataViewController::kNotificationValueKey, value}});
    }

    // The 200 by 200 size matters: the upload test expects to get the same size back out of the
    // JPEG that was sent.
    static platform::Image picture(const QColor &color)
    {
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(color);
        return platform::Image(image);
    }
};

TEST_F(PersonalDataTest, ShowsTheServersRecordAndSavesNothingUnchanged)
{
    open();
    EXPECT_EQ(callsTo(first, kRead), 1);
    EXPECT_EQ(rowValue(0), QStringLiteral("王小明"));
    // The record holds "1" for the gender and the row shows it as 女; "0" shows as 男.
    EXPECT_EQ(rowValue(1), QStringLiteral("女"));
    EXPECT_EQ(rowValue(2), QStringLiteral("13800000000"));
    EXPECT_EQ(screen->personalDataTableView->cellForRow(IndexPath{0, 2})->accessoryType(),
              platform::TableViewCell::Accessory::None);
    // The result is ignored on purpose. This wait and the short spin only give the head picture
    // time to load before the screenshot.
    testsupport::waitFor([&] { return first.requestCount() >= 2; });
    testsupport::spin(std::chrono::milliseconds(100));
    testsupport::screenshot(window.get(), QStringLiteral("acct-personal-data"));

    // An edit taken back is no change.
    postEdit(PersonalDataViewController::kModifyUsernameNotification, QStringLiteral("李雷"));
    EXPECT_EQ(rowValue(0), QStringLiteral("李雷"));
    postEdit(PersonalDataViewController::kModifyUsernameNotification, QStringLiteral("王小明"));
    // The name is back to what the server sent, so saving has to compare values; a mere "was
    // edited" flag would send an update here.
    save();
    EXPECT_EQ(hud(), QStringLiteral("您未做任何个人信息的修改"));
    EXPECT_EQ(hudKind(), platform::ProgressHUD::Kind::Success);
    // The HUD's message alone doesn't prove that nothing was sent, so the counts are taken only
    // after any running request has ended.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(callsTo(first, kUpdate) + callsTo(first, kUpload), 0);
}

TEST_F(PersonalDataTest, FailedReadTellsWhyAndLeavesTheRows)
{
    // Replaces the good record from SetUp before the screen exists, so its very first read fails.
    // An empty msg makes the screen use its own wording; the second reply carries a msg, which is
    // shown instead.
    first.on("GET", kRead, FakeReply::json(R"({"code":500,"msg":""})"));
    screen = show(new PersonalDataViewController);
    ASSERT_TRUE(waitForHud(QStringLiteral("获取用户信息失败，请您重试")));
    first.on("GET", kRead, FakeReply::json(R"({"code":500,"msg":"用户不存在"})"));
    // Reads again on the same screen, now with the reply that gives a reason.
    screen->getPersonInfoDataFromServer();
    ASSERT_TRUE(waitForHud(QStringLiteral("用户不存在")));
    // An empty value rather than "(no cell)": the row is still there after both failures.
    EXPECT_EQ(rowValue(0), QString());
}

TEST_F(PersonalDataTest, NameAndGenderAreSavedThenReadAgain)
{
    open();
    first.on("GET", kUpdate, FakeReply::json(R"({"code":200,"msg":"ok"})"));
    // The space and the ampersand test the query's encoding. Sent raw, the & would end the
    // userName item early and the list compared below would differ.
    postEdit(PersonalDataViewController::kModifyUsernameNotification, QStringLiteral("李 雷&"));
    postEdit(PersonalDataViewController::kModifySexNotification, QStringLiteral("0"));
    EXPECT_EQ(rowValue(1), QStringLiteral("男"));
    // Taken before saving, so that the read that follows a successful save shows up as exactly one
    // more.
    const int reads = callsTo(first, kRead);
    save();
    ASSERT_TRUE(waitForHud(QStringLiteral("修改信息成功!")));
    ASSERT_EQ(callsTo(first, kUpdate), 1);
    RecordedRequest update;
    // The update is looked up by path because the new read may already have been recorded after
    // it, in which case the last request would be the wrong one.
    for (const RecordedRequest &r : first.requests())
        if (r.path == kUpdate)
            update = r;
    // Compared as a list, so the order of the items counts too. Unedited fields are sent as well:
    // mail goes out empty.
    const Items expected = {{"provinceCode", "11000000"}, {"userId", "42"}, {"systemUserRole", "1"}, {"sex", "0"},
                            {"userName", "李 雷&"},       {"mail", ""},      {"operType", "0"}};
    EXPECT_EQ(update.queryItems, expected);
    EXPECT_TRUE(testsupport::waitFor([&] { return callsTo(first, kRead) == reads + 1; }));
}

// One save sends two requests, and success may be told only when both are answered. The gate holds
// back the upload's answer so that the test can look at the moment in between.
TEST_F(PersonalDataTest, PictureAndNameTogetherSucceedOnceBothHaveFinished)
{
    open();
    first.on("GET", kUpdate, FakeReply::json(R"({"code":200})"));
    const testsupport::ReplyGate pictureTaken;
    first.on("POST", kUpload, FakeReply::json(R"({"code":200})").heldBy(pictureTaken));
    const platform::Image picked = picture(QColor(30, 140, 220));
    screen->imagePickerDidFinishPicking(picked);
    // "image" marks a picture that waits to be uploaded. A successful upload clears it, and a
    // failed one leaves it for the next save.
    EXPECT_EQ(screen->uploadImageIdString, QStringLiteral("image"));
    postEdit(PersonalDataViewController::kModifyUsernameNotification, QStringLiteral("李雷"));
    // Noted before saving, so that a success message which came up too early and has already gone
    // again would still be found.
    const auto hudSince = std::chrono::steady_clock::now();
    save();

    ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(first, kUpdate) == 1 && callsTo(first, kUpload) == 1; }));
    // The name is saved first; the success waits for the picture, held until the name's
    // answer has been handled (only the upload still runs).
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return platform::NetworkActivityIndicator::shared().runningRequests() == 1; }));
    // Gives a wrongly early success the chance to appear before its absence is checked.
    testsupport::spin();
    EXPECT_FALSE(testsupport::hudShowedSince(hudSince, QStringLiteral("修改信息成功!")));
    pictureTaken.open();
    ASSERT_TRUE(waitForHud(QStringLiteral("修改信息成功!")));
    EXPECT_TRUE(screen->uploadImageIdString.isEmpty());

    RecordedRequest upload;
    for (const RecordedRequest &r : first.requests())
        if (r.path == kUpload)
            upload = r;
    EXPECT_EQ(upload.method, "POST");
    // The upload's fields don't travel in the query; they are written as JSON into the name of the
    // file part.
    EXPECT_TRUE(upload.rawQuery.isEmpty());
    ASSERT_EQ(upload.parts.size(), 1);
    const auto &part = upload.parts.first();
    // Compared character for character: four spaces before each key, no line breaks, and the keys
    // in alphabetical order.
    EXPECT_EQ(part.name, "{    \"provinceCode\": \"11000000\",    \"systemUserRole\": \"1\",    \"userId\": \"42\"}");
    EXPECT_EQ(part.fileName, "photo.jpeg");
    EXPECT_EQ(part.contentType, "image/jpeg");
    // Only the size is compared, since JPEG doesn't keep colours exactly.
    const QImage sentImage = QImage::fromData(part.body, "JPEG");
    ASSERT_FALSE(sentImage.isNull());
    EXPECT_EQ(sentImage.size(), QSize(200, 200));
}

// After a failed upload the picture stays on show and keeps its "image" mark, so a second save
// sends it again without another pick.
TEST_F(PersonalDataTest, FailedUploadKeepsThePickedPictureShownAndWaiting)
{
    open();
    first.on("POST", kUpload, FakeReply::json(R"({"code":500,"msg":""})"));
    const platform::Image picked = picture(QColor(200, 40, 60));
    screen->imagePickerDidFinishPicking(picked);
    save();
    ASSERT_TRUE(waitForHud(QStringLiteral("获取数据失败")));
    EXPECT_EQ(screen->headImage->image().bitmap(), picked.bitmap());
    EXPECT_EQ(screen->uploadImageIdString, QStringLiteral("image"));

    first.on("POST", kUpload, FakeReply::json(R"({"code":200})"));
    save();
    ASSERT_TRUE(waitForHud(QStringLiteral("修改信息成功!")));
    // One failed and one successful upload, both from the single pick above.
    EXPECT_EQ(callsTo(first, kUpload), 2);
    EXPECT_TRUE(screen->uploadImageIdString.isEmpty());
}

TEST_F(PersonalDataTest, FailedNameSaveLeavesThePictureAlone)
{
    open();
    const QColor served(250, 190, 120);
    // True once the centre of the shown picture has the served colour. The null check covers the
    // time before the picture has loaded.
    const auto showsServed = [&] {
        const QImage shown = screen->headImage->image().bitmap();
        return !shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 2) == served;
    };
    // The served picture must be up before the save, or finding it afterwards would say nothing
    // about what the failure did.
    ASSERT_TRUE(testsupport::waitFor(showsServed));
    first.on("GET", kUpdate, FakeReply::json(R"({"code":500,"msg":"姓名含非法字符"})"));
    postEdit(PersonalDataViewController::kModifyUsernameNotification, QStringLiteral("x"));
    save();
    ASSERT_TRUE(waitForHud(QStringLiteral("姓名含非法字符")));
    EXPECT_TRUE(showsServed());
    // The refused name stays in the screen's data as an edit that can still be corrected or saved
    // again.
    EXPECT_EQ(screen->dataDict.value("userName").toString(), QStringLiteral("x"));
}

// A cancelled pick leaves no "image" mark, so the save that follows finds nothing to send.
TEST_F(PersonalDataTest, CancelledPickChangesNothing)
{
    open();
    screen->imagePickerDidCancel();
    EXPECT_TRUE(screen->uploadImageIdString.isEmpty());
    save();
    EXPECT_EQ(hud(), QStringLiteral("您未做任何个人信息的修改"));
}

TEST_F(PersonalDataTest, NameEditorTakesOneToFifteenCharacters)
{
    open();
    // Selecting the row pushes the editor; the short spin lets that happen before the top
    // controller is read.
    screen->didSelectRow(*screen->personalDataTableView, IndexPath{0, 0});
    testsupport::spin(std::chrono::milliseconds(50));
    auto *editor = qobject_cast<SetUserNameViewController *>(nav->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->textField->text(), QStringLiteral("王小明"));
    testsupport::screenshot(window.get(), QStringLiteral("acct-edit-name"));

    // Both long names have 16 characters, one more than allowed. The Chinese one takes far more
    // bytes than the Latin one, yet both meet the same limit, so characters are what is counted.
    const struct {
        QString name, refusal;
    } refused[] = {
        {"", "请输入您的姓名，再进行保存"},
        {"一二三四五六七八九十一二三四五六", "您的用户名过长，至多要15位哦！"},
        {"abcdefghijklmnop", "您的用户名过长，至多要15位哦！"},
    };
    for (const auto &c : refused) {
        editor->textField->setText(c.name);
        editor->saveData();
        EXPECT_EQ(hud(), c.refusal);
        // A refused name leaves the editor open, which is why the loop can go on with the same
        // one.
        EXPECT_EQ(nav->topViewController(), editor);
    }
    // A space and 14 characters make exactly 15, the longest name accepted. The leading space
    // counts and is stored untrimmed.
    editor->textField->setText(QStringLiteral(" 一二三四五六七八九十一二三四"));
    editor->saveData();
    EXPECT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == screen; }));
    EXPECT_EQ(screen->dataDict.value("userName").toString(), QStringLiteral(" 一二三四五六七八九十一二三四"));
}

TEST_F(PersonalDataTest, GenderEditorPostsOnlyAChosenGender)
{
    // Replaces the record from SetUp with one that has no gender, which has to happen before
    // open() reads it.
    serveRecord(R"("sex":"")");
    open();
    screen->didSelectRow(*screen->personalDataTableView, IndexPath{0, 1});
    testsupport::spin(std::chrono::milliseconds(50));
    auto *editor = qobject_cast<SetGenderViewController *>(nav->topViewController());
    ASSERT_NE(editor, nullptr);
    // Belongs to this first editor. The second visit below has its own, so it asks that editor for
    // its table again.
    platform::TableView &table = *editor->tableView();
    const auto mark = [&](int row) { return table.cellForRow(IndexPath{0, row})->accessoryType(); };
    // Row 0 is 男 and row 1 is 女. With no gender on record the mark still sits on row 1, although
    // nothing has been chosen.
    EXPECT_EQ(mark(0), platform::TableViewCell::Accessory::None);
    EXPECT_EQ(mark(1), platform::TableViewCell::Accessory::Checkmark);
    testsupport::screenshot(window.get(), QStringLiteral("acct-edit-gender"));

    // "女" already carries the mark: a tap there sets nothing, and saving hands nothing back.
    editor->didSelectRow(table, IndexPath{0, 1});
    EXPECT_TRUE(editor->genderString.isEmpty());
    editor->saveData();
    EXPECT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == screen; }));
    // The mark alone is no choice: the record's gender and the row stay empty after saving.
    EXPECT_EQ(screen->dataDict.value("sex").toString(), QString());
    EXPECT_EQ(rowValue(1), QString());

    screen->didSelectRow(*screen->personalDataTableView, IndexPath{0, 1});
    testsupport::spin(std::chrono::milliseconds(50));
    editor = qobject_cast<SetGenderViewController *>(nav->topViewController());
    ASSERT_NE(editor, nullptr);
    // Row 0 isn't marked yet, so this tap does choose. It moves the mark away from row 1, and that
    // makes the next tap on row 1 count as a choice too, giving "1".
    editor->didSelectRow(*editor->tableView(), IndexPath{0, 0});
    EXPECT_EQ(editor->genderString, QStringLiteral("0"));
    EXPECT_EQ(editor->tableView()->cellForRow(IndexPath{0, 0})->accessoryType(), platform::TableViewCell::Accessory::Checkmark);
    editor->didSelectRow(*editor->tableView(), IndexPath{0, 1});
    EXPECT_EQ(editor->genderString, QStringLiteral("1"));
    editor->saveData();
    EXPECT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == screen; }));
    EXPECT_EQ(rowValue(1), QStringLiteral("女"));
}

// The rows of both screens are see-through: the gender editor's lie on its green-grey, not on
// white cards, as the personal data rows lie on their white screen.
TEST_F(PersonalDataTest, RowsOfThePersonalDataScreenAndTheGenderEditorAreClear)
{
    open();
    screen->didSelectRow(*screen->personalDataTableView, IndexPath{0, 1});
    testsupport::spin(std::chrono::milliseconds(50));
    auto *editor = qobject_cast<SetGenderViewController *>(nav->topViewController());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return editor->tableView()->isVisibleOnScreen(); }));
    testsupport::spin(std::chrono::milliseconds(400)); // the push's slide
    const struct {
        const char *name;
        platform::TableView *table;
        int rows;
        // The colour expected to shine through the row, white for one screen and the green-grey
        // for the other.
        QColor behind;
    } cases[] = {
        {"personal data", screen->personalDataTableView, 3, QColor(Qt::white)},
        {"gender editor", editor->tableView(), 2, QColor(236, 246, 245)},
    };
    testsupport::screenshot(window.get(), QStringLiteral("acct-gender-rows"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // At scale 1.0 a point in the table's coordinates is the same pixel in the picture, so
        // rectForRow can be used directly to pick one.
        const QImage shot = c.table->snapshot(1.0);
        for (int row = 0; row < c.rows; ++row) {
            platform::TableViewCell *cell = c.table->cellForRow(IndexPath{0, row});
            ASSERT_NE(cell, nullptr) << row;
            // A clear background alone isn't enough, as something opaque inside the cell could
            // still cover it; the pixel check below catches that.
            EXPECT_EQ(cell->backgroundColor().alpha(), 0) << row;
            // Between the title and the accessory the row shows what lies beneath it.
            const QRectF place = c.table->rectForRow(IndexPath{0, row});
            EXPECT_EQ(shot.pixelColor(QPointF(200, place.center().y()).toPoint()), c.behind) << row;
        }
    }
}

TEST_F(PersonalDataTest, PhotoButtonPicksFromTheAlbumAndSavingUploadsThePicture)
{
    open();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("宝宝.jpg"));
    // Wider than high on purpose: the 120 by 120 square expected later shows that the picture was
    // cropped to its shorter side.
    QImage photo(160, 120, QImage::Format_RGB32);
    photo.fill(QColor(40, 160, 90));
    ASSERT_TRUE(photo.save(path, "JPEG"));
    first.on("POST", kUpload, FakeReply::json(R"({"code":200})"));

    // Cancelling the album first changes nothing.
    platform::ImagePicker::injectNextChoice(QString());
    screen->photoButton->sendActions(platform::Control::Event::TouchUpInside);
    testsupport::spin(std::chrono::milliseconds(50));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());
    EXPECT_TRUE(screen->uploadImageIdString.isEmpty());

    // A choice is injected ahead of each tap on the button. The empty path above stood for a
    // cancelled album, this one for a picked file.
    platform::ImagePicker::injectNextChoice(path);
    screen->photoButton->sendActions(platform::Control::Event::TouchUpInside);
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->uploadImageIdString == QStringLiteral("image"); }));
    // The picker hands back the edited square of the picture.
    EXPECT_EQ(screen->headImage->image().bitmap().size(), QSize(120, 120));
    save();
    ASSERT_TRUE(waitForHud(QStringLiteral("修改信息成功!")));

    RecordedRequest upload;
    for (const RecordedRequest &r : first.requests())
        if (r.path == kUpload)
            upload = r;
    ASSERT_EQ(upload.parts.size(), 1);
    EXPECT_EQ(upload.parts.first().fileName, "photo.jpeg");
    EXPECT_EQ(upload.parts.first().contentType, "image/jpeg");
    const QImage sent = QImage::fromData(upload.parts.first().body, "JPEG");
    // Asserted, because the pixel read next is the centre only in a picture of this size.
    ASSERT_EQ(sent.size(), QSize(120, 120));
    const QColor centre = sent.pixelColor(60, 60);
    // The colour has been through JPEG twice, once when the file was saved and once for the
    // upload, so it may be off by up to 12.
    EXPECT_NEAR(centre.green(), 160, 12);
    EXPECT_NEAR(centre.red(), 40, 12);
}

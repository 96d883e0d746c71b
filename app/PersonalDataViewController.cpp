/*
 * Shows the user's picture, name, gender and account, and saves edits to the server.
 * personalDataDic holds the record as last read and dataDict the draft that the rows show; a
 * difference between them means there is text to save. The editors' results enter the draft
 * through notifications, while a picked picture is marked by uploadImageIdString. Saving sends
 * picture and text as separate requests, and updateEnded waits for both before it reports success
 * and reads the record again.
 */
#include "app/PersonalDataViewController.h"

#include "app/SetGenderViewController.h"
#include "app/SetUserNameViewController.h"
#include "core/AccountFormKit.h"
#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/StringKit.h"
#include "core/requests/GetPersonInfoRequest.h"
#include "core/requests/UpdatePersonInfoRequest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QBuffer>
#include <QPointer>

using namespace platform;

const QString PersonalDataViewController::kModifyUsernameNotification = QStringLiteral("Notification_For_Modify_Username");
const QString PersonalDataViewController::kModifySexNotification = QStringLiteral("Notification_For_Modify_Sex");
const QString PersonalDataViewController::kNotificationValueKey = QStringLiteral("object");

namespace {

// The first two are the operation types of an update request. kPicturePending is merely a marker:
// the code tests whether uploadImageIdString is empty and does not read its text.
const QString kTextUpdate = QStringLiteral("0");
const QString kPictureUpdate = QStringLiteral("1");
const QString kPicturePending = QStringLiteral("image");
constexpr int kHeadJpegQuality = 20;

// Encodes the upright bitmap at quality 20 on a scale of 0 to 100, trading detail for a small
// upload. The buffer writes straight into `bytes`, which stays empty for a null bitmap.
QByteArray jpegOf(const Image &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.uprightBitmap().save(&buffer, "JPEG", kHeadJpegQuality);
    return bytes;
}

} // namespace

PersonalDataViewController::PersonalDataViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

PersonalDataViewController::~PersonalDataViewController()
{
    // The observers capture this screen as a plain pointer, so they must not outlast it.
    removeObservers();
}

// Maps "0" and "1" to their labels. A missing or different value gives an empty text, so the row
// stays blank instead of showing a wrong gender.
QString PersonalDataViewController::genderText(const QVariant &sex)
{
    const QString value = StringKit::ifNilToString(sex);
    if (value == QStringLiteral("0"))
        return QStringLiteral("男");
    if (value == QStringLiteral("1"))
        return QStringLiteral("女");
    return QString();
}

void PersonalDataViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Removing first keeps a repeated load from registering the handlers twice, which would run
    // each of them twice per edit.
    removeObservers();
    addObservers();
    initNavigationItem(QStringLiteral("个人信息"));
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([this] { popController(); }));

    const qreal width = view()->size().width();
    headImage = new ImageView(QRectF(20, 10, 80, 80));
    headImage->setCornerRadius(40);
    headImage->setClipsToBounds(true);
    headImage->setBorderWidth(2);
    headImage->setBorderColor(QColor(237, 255, 222));
    headImage->setImage(Image::named(QStringLiteral("default_avatar_bg.png")));
    view()->addSubview(headImage);

    // Placed from the right edge: at a width of 320 the button runs from 227 to 310 and leaves a
    // margin of 10.
    photoButton = new Button(QRectF(width - 93, 35, 83, 33));
    photoButton->setBackgroundImage(Image::named(QStringLiteral("modify.png")));
    photoButton->addTarget(Control::Event::TouchUpInside, [this](Control *) { photoButtonAction(); });
    view()->addSubview(photoButton);

    auto *line = new ImageView(QRectF(0, 100, width, 1));
    line->setBackgroundColor(Color::lightGray());
    view()->addSubview(line);

    // The height gives the three rows 44 points each (3 * 44 = 132). Scrolling is off, so a
    // further row needs a taller table as well.
    personalDataTableView = new TableView(QRectF(0, 101, width, 132), TableView::Style::Plain);
    personalDataTableView->setBackgroundColor(Qt::transparent);
    personalDataTableView->setScrollEnabled(false);
    personalDataTableView->setDataSource(this);
    personalDataTableView->setDelegate(this);
    view()->addSubview(personalDataTableView);

    // Centred below the table: at a width of 320 it starts at x = (320 - 150) / 2 = 85 and y = 101
    // + 132 + 20 = 253.
    saveButton = new Button(QRectF((width - 150) / 2, personalDataTableView->frame().bottom() + 20, 150, 44));
    saveButton->setBackgroundImage(Image::named(QStringLiteral("save.png")));
    saveButton->setTitle(QStringLiteral("保存"));
    saveButton->setTitleColor(Qt::white);
    saveButton->setTitleFont(Font::system(18));
    saveButton->addTarget(Control::Event::TouchUpInside, [this](Control *) { saveButtonAction(); });
    view()->addSubview(saveButton);

    view()->setBackgroundColor(Qt::white);
    // Both copies and the picture marker start empty, so the rows show titles without values until
    // the server answers.
    personalDataDic.clear();
    dataDict.clear();
    uploadImageIdString.clear();
    personalDataTableView->reloadData();
    getPersonInfoDataFromServer();
}

void PersonalDataViewController::viewWillDisappear(bool animated)
{
    // Opening an editor cancels a running save too; the edits stay for the next "保存".
    TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

void PersonalDataViewController::addObservers()
{
    // The handlers change only the draft. personalDataDic keeps the server's values, and that
    // difference is what makes saveButtonAction send the text.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, kModifyUsernameNotification, [this](const Notification &n) {
        dataDict.insert(QStringLiteral("userName"), n.userInfo.value(kNotificationValueKey));
        personalDataTableView->reloadData();
    });
    center.addObserver(this, kModifySexNotification, [this](const Notification &n) {
        dataDict.insert(QStringLiteral("sex"), n.userInfo.value(kNotificationValueKey));
        personalDataTableView->reloadData();
    });
}

void PersonalDataViewController::removeObservers()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.removeObserver(this, kModifyUsernameNotification);
    center.removeObserver(this, kModifySexNotification);
}

void PersonalDataViewController::getPersonInfoDataFromServer()
{
    // Each of the three outcomes set below, finish, failure and cancel, switches the indicator off
    // again.
    NetworkActivityIndicator::shared().setVisible(true);
    auto request = GetPersonInfoRequest::initRequest();
    request->setOwner(this);
    const QPointer<PersonalDataViewController> screen(this);
    request->setFinishBlock([screen](TolvaneRequest &r) {
        NetworkActivityIndicator::shared().setVisible(false);
        // The read that follows a save must not wipe the save's success text.
        if (ProgressHUD::kind() == ProgressHUD::Kind::Busy)
            ProgressHUD::dismiss();
        // The indicator and the progress display belong to the whole app, so they are reset above
        // even when the screen is gone. From here on the screen itself is needed.
        if (!screen)
            return;
        // The cast holds because this block is set on a GetPersonInfoRequest.
        const QVariantMap record = static_cast<GetPersonInfoRequest &>(r).returnDic;
        // Record and draft start out equal, so a save straight after loading finds no changed
        // text.
        screen->personalDataDic = record;
        screen->dataDict = record;
        screen->reloadTableView();
    });
    request->setFailedBlock([](TolvaneRequest &r) {
        NetworkActivityIndicator::shared().setVisible(false);
        ProgressHUD::showError(StringKit::isEmpty(r.ResultMsg()) ? QStringLiteral("获取用户信息失败，请您重试")
                                                                 : r.ResultMsg());
    });
    request->setCancelBlock([](TolvaneRequest &) { NetworkActivityIndicator::shared().setVisible(false); });
    request->startRun();
}

void PersonalDataViewController::reloadTableView()
{
    // A picture picked and not yet uploaded stays on show.
    if (uploadImageIdString.isEmpty()) {
        // The address comes from SettingData, not from the record just read. The default avatar is
        // passed along as the placeholder.
        ImageLoader::shared().setImage(headImage, QUrl(SettingData::sharedSettingData().avatarUrl),
                                       Image::named(QStringLiteral("default_avatar_bg.png")));
    }
    personalDataTableView->reloadData();
}

void PersonalDataViewController::photoButtonAction()
{
    getMediaFromSource(ImagePicker::SourceType::PhotoLibrary);
}

void PersonalDataViewController::getMediaFromSource(ImagePicker::SourceType source)
{
    // A source the device lacks leads to the alert below, and no picker is created.
    if (ImagePicker::isSourceTypeAvailable(source)) {
        // The picker belongs to the screen, so its answers never outlive it.
        if (!m_picker) {
            m_picker = new ImagePicker(this);
            m_picker->setFinishHandler([this](const ImagePicker::Result &result) {
                imagePickerDidFinishPicking(result.image);
            });
            m_picker->setCancelHandler([this] { imagePickerDidCancel(); });
        }
        // The picker and its handlers are created once and reused, whereas source, media type and
        // editing are set before every showing.
        m_picker->setSourceType(source);
        m_picker->setMediaTypes({ImagePicker::MediaType::Image});
        m_picker->setAllowsEditing(true);
        m_picker->present();
        return;
    }
    auto *alert = new AlertView(QStringLiteral("Error accessing media"),
                                QStringLiteral("Device doesn't support that media source"), nullptr,
                                QStringLiteral("Drat!"));
    alert->show();
}

void PersonalDataViewController::imagePickerDidFinishPicking(const Image &editedImage)
{
    // A result without a picture counts as a cancel, so the picture on show and any pending upload
    // stay as they are.
    if (editedImage.isNull())
        return imagePickerDidCancel();
    // A head picture still on its way must not replace the one just picked.
    ImageLoader::shared().cancel(headImage);
    selectImage = editedImage;
    oldImage = headImage->image();
    headImage->setImage(editedImage);
    // Nothing is sent yet. The marker makes the next save upload the picture and keeps
    // reloadTableView from replacing it with the server's.
    uploadImageIdString = kPicturePending;
}

void PersonalDataViewController::imagePickerDidCancel()
{
    selectImage = Image();
}

void PersonalDataViewController::saveButtonAction()
{
    // The whole maps are compared, so a value that was edited and then set back to what it was
    // does not count as a change.
    const bool changed = dataDict != personalDataDic;
    const bool newPicture = !uploadImageIdString.isEmpty();
    if (!changed && !newPicture) {
        ProgressHUD::showSuccess(QStringLiteral("您未做任何个人信息的修改"));
        return;
    }
    // Cleared before either request starts, because updateEnded only ever adds failures to it.
    m_saveFailed = false;
    // Picture and text are independent, so one save may start one request or two.
    if (newPicture)
        updateUserInfoWithOperType(kPictureUpdate);
    if (changed)
        updateUserInfoWithOperType(kTextUpdate);
}

void PersonalDataViewController::updateUserInfoWithOperType(const QString &operType)
{
    auto request = UpdatePersonInfoRequest::initRequest();
    request->setOwner(this);
    request->operType = operType;
    if (operType == kTextUpdate) {
        request->headImg = QString();
        const QString sex = StringKit::ifNilToString(dataDict.value(QStringLiteral("sex")));
        // Only the two known values are passed on. For anything else sexstr keeps what the request
        // was created with.
        if (sex == QStringLiteral("0") || sex == QStringLiteral("1"))
            request->sexstr = sex;
        request->userName = StringKit::ifNilToString(dataDict.value(QStringLiteral("userName")));
    } else {
        // Read from the view and not from selectImage, because cancelling a later pick empties
        // selectImage while the earlier picture is still on show and waiting.
        request->headImgData = jpegOf(headImage->image());
        request->sexstr = QString();
        request->userName = QString();
    }
    const QPointer<PersonalDataViewController> screen(this);
    request->setStartBlock([](TolvaneRequest &) {
        ProgressHUD::showWithStatus(QStringLiteral("正在更新数据"), ProgressHUD::MaskType::Clear);
    });
    request->setFinishBlock([screen, operType](TolvaneRequest &) {
        ProgressHUD::dismiss();
        if (!screen)
            return;
        // Only a successful picture upload clears the marker; otherwise the next save would send
        // the same picture again. A finished text update leaves a waiting picture alone.
        if (operType != kTextUpdate)
            screen->uploadImageIdString.clear();
        screen->updateEnded(true);
    });
    request->setFailedBlock([screen, operType](TolvaneRequest &r) {
        // Dismissed before the error text is shown, so that it does not take that text away.
        ProgressHUD::dismiss();
        if (!screen)
            return;
        // A failed upload keeps the picked picture on show and waiting, so the next "保存"
        // sends what the user sees; the old picture (kept once one was picked) comes back only
        // when nothing is waiting.
        if (operType == kTextUpdate && screen->uploadImageIdString.isEmpty() && !screen->oldImage.isNull()) {
            screen->headImage->setImage(screen->oldImage);
        }
        ProgressHUD::showError(StringKit::isEmpty(r.ResultMsg()) ? QStringLiteral("获取数据失败") : r.ResultMsg());
        screen->updateEnded(false);
    });
    // A cancelled update counts as not succeeded, so it still leaves the pending count but
    // prevents the success message.
    request->setCancelBlock([screen](TolvaneRequest &) {
        ProgressHUD::dismiss();
        if (screen)
            screen->updateEnded(false);
    });
    // Counted before the start, so that an outcome delivered during startRun already finds its
    // request in the count.
    ++m_pendingUpdates;
    request->startRun();
}

// Collects the outcomes of one save. With picture and text both sent, the first success lowers the
// count from 2 to 1 and returns, and the second reaches 0 and reports success. If either fails,
// m_saveFailed stays set and neither the message nor the new read follows. The count is held at 0
// or above.
void PersonalDataViewController::updateEnded(bool succeeded)
{
    m_pendingUpdates = qMax(0, m_pendingUpdates - 1);
    m_saveFailed = m_saveFailed || !succeeded;
    if (m_pendingUpdates > 0 || m_saveFailed)
        return;
    ProgressHUD::showSuccess(QStringLiteral("修改信息成功!"));
    // Reading the record again makes draft and server copy equal, so the saved edits no longer
    // count as changes.
    getPersonInfoDataFromServer();
}

void PersonalDataViewController::popController()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void PersonalDataViewController::pushEditor(ViewController *editor)
{
    // An editor comes back through the navigation stack; without one it is not shown.
    BwkUIKit::pushViewController(this, editor);
}

void PersonalDataViewController::openNameEditor()
{
    // The editor starts from the draft, so a name changed but not yet saved is shown again. The
    // new name reaches dataDict through the kModifyUsernameNotification observer.
    auto *editor = new SetUserNameViewController;
    editor->setTextString(StringKit::ifNilToString(dataDict.value(QStringLiteral("userName"))));
    pushEditor(editor);
}

void PersonalDataViewController::openGenderEditor()
{
    // Receives the raw value of the draft, such as "0", and not the label made by genderText.
    auto *editor = new SetGenderViewController;
    editor->setGenderString(StringKit::ifNilToString(dataDict.value(QStringLiteral("sex"))));
    pushEditor(editor);
}

int PersonalDataViewController::numberOfRows(TableView &, int)
{
    // Must agree with the titles in cellForRow and with the fixed table height.
    return 3;
}

TableViewCell *PersonalDataViewController::cellForRow(TableView &table, const IndexPath &path)
{
    const QString identifier = QStringLiteral("SecondCellIdentifier");
    // The labels are created once per cell and found again by tag, so a reused cell needs only new
    // texts. The lookups below rely on each cell under this identifier having been built here with
    // both tags.
    TableViewCell *cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Default, identifier);
        auto *title = new Label(QRectF(20, 10, 55, 24));
        title->setFont(Font::system(16));
        title->setTextColor(Color::darkGray());
        title->setTag(kTitleLabelTag);
        auto *value = new Label(QRectF(75, 10, 180, 24));
        value->setFont(Font::system(15));
        value->setTextColor(Color::lightGray());
        value->setTag(kValueLabelTag);
        cell->contentView()->addSubview(title);
        cell->contentView()->addSubview(value);
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
    }
    static const QStringList titles = {QStringLiteral("姓 名："), QStringLiteral("性 别："), QStringLiteral("账 号：")};
    QString value;
    // Values come from the draft, so unsaved edits are visible. Row 2, the account, is the phone
    // number.
    if (path.row == 0)
        value = StringKit::ifNilToString(dataDict.value(QStringLiteral("userName")));
    else if (path.row == 1)
        value = genderText(dataDict.value(QStringLiteral("sex")));
    else
        value = StringKit::ifNilToString(dataDict.value(QStringLiteral("phone")));
    static_cast<Label *>(cell->viewWithTag(kTitleLabelTag))->setText(titles.value(path.row));
    static_cast<Label *>(cell->viewWithTag(kValueLabelTag))->setText(value);
    // Set on every pass, because a reused cell may have served another row. Only rows 0 and 1 open
    // an editor, so the account row gets neither an arrow nor a highlight.
    cell->setAccessoryType(path.row < 2 ? TableViewCell::Accessory::DisclosureIndicator : TableViewCell::Accessory::None);
    cell->setSelectionStyle(path.row < 2 ? TableViewCell::SelectionStyle::Gray : TableViewCell::SelectionStyle::None);
    return cell;
}

void PersonalDataViewController::didSelectRow(TableView &table, const IndexPath &path)
{
    // Clears the highlight at once, so the row is not still marked when the user returns from an
    // editor.
    table.deselectRow(path, true);
    if (path.row == 0)
        openNameEditor();
    else if (path.row == 1)
        openGenderEditor();
}

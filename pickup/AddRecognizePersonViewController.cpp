/*
 * Collects a photo and a name for a pick-up person and saves them in one request. The photo panel
 * holds the id its upload produced; submitClick reads that id and the name field, stops at the
 * first one missing, and gives the request to the panel's shared submit along with the
 * notification to post. Leaving the screen cancels whatever requests it still owns.
 */
#include "pickup/AddRecognizePersonViewController.h"

#include "core/Palette.h"
#include "core/foundation/BwkUIKit.h"
#include "pickup/AddRecognizePersonRequest.h"
#include "pickup/LeaveNoteScreenKit.h"
#include "pickup/RecognizePhotoPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"

const QString AddRecognizePersonViewController::kSavedNotification = QStringLiteral("AddRecognizePersons_Success");

AddRecognizePersonViewController::AddRecognizePersonViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

void AddRecognizePersonViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(QStringLiteral("添加接送人"));
    // The back button and the tap recognizer hold this guarded pointer, which turns null once the
    // screen is deleted, so a late callback does nothing.
    const QPointer<AddRecognizePersonViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen)
            LeaveNoteScreenKit::pop(screen);
    }));
    view()->setBackgroundColor(Palette::screenBackground());
    view()->addGestureRecognizer(new platform::TapGestureRecognizer([screen](platform::GestureRecognizer *) {
        if (screen)
            screen->view()->endEditing();
    }));
    const qreal width = platform::Screen::main().bounds().width();

    m_photo = new RecognizePhotoPanel(this);
    view()->addSubview(m_photo->buildPanel(width, platform::Image::named(QStringLiteral("avatar_img .png"))));

    // Centred by its fixed width of 300: on a screen 320 wide it starts at x = 10. The field
    // inside ends at 200 + 85 = 285, which leaves 15 to the panel's right edge.
    auto *namePanel = new platform::View(QRectF((width - 300) / 2, 110, 300, 55));
    namePanel->setBackgroundColor(Qt::white);
    namePanel->setCornerRadius(5);
    auto *label = new platform::Label(QRectF(10, 13, 100, 25), QStringLiteral("我是宝宝的"));
    label->setFont(platform::Font::boldSystem(16));
    label->setBackgroundColor(Qt::transparent);
    namePanel->addSubview(label);
    m_recognizeNameField = new platform::TextField(QRectF(200, 13, 85, 25));
    m_recognizeNameField->setFont(platform::Font::system(14));
    m_recognizeNameField->setBorderStyle(platform::TextField::BorderStyle::None);
    m_recognizeNameField->setPlaceholder(QStringLiteral("接送人名称"));
    m_recognizeNameField->setReturnKeyType(platform::TextField::ReturnKey::Done);
    // The key says 完成: it closes the keyboard, as a tap beside the field does.
    m_recognizeNameField->shouldReturn = [](platform::TextField *field) {
        field->resignFirstResponder();
        // The key has been dealt with here, so the field is told not to go on with its own
        // handling.
        return false;
    };
    namePanel->addSubview(m_recognizeNameField);
    view()->addSubview(namePanel);

    m_submitButton = LeaveNoteScreenKit::frameButton(width, 245, QStringLiteral("完成"));
    m_submitButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { submitClick(); });
    view()->addSubview(m_submitButton);
}

void AddRecognizePersonViewController::viewWillDisappear(bool animated)
{
    // Only this screen's upload and save; a cancelled one closes its HUD.
    TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

void AddRecognizePersonViewController::submitClick()
{
    // The keyboard closes first, so it is gone whether the method ends in an error message or in a
    // save.
    m_recognizeNameField->resignFirstResponder();
    // The request carries the id and not the picture, so a photo whose upload has given no id yet
    // is refused too. With photo and name both missing, only this message shows.
    if (m_photo->uploadImageIdString().isEmpty()) {
        // A save refused: told as an error.
        platform::ProgressHUD::showError(QStringLiteral("您还没有上传接送人照片"));
        return;
    }
    if (m_recognizeNameField->text().isEmpty()) {
        platform::ProgressHUD::showError(QStringLiteral("请输入接送人名称!"));
        return;
    }
    auto request = AddRecognizePersonRequest::initRequest();
    request->photoId = m_photo->uploadImageIdString();
    request->photoName = m_recognizeNameField->text();
    // Handing over this screen ties the save to it, which is how viewWillDisappear can cancel it.
    RecognizePhotoPanel::submit(this, request, QStringLiteral("正在加载"), QStringLiteral("保存成功"),
                                QStringLiteral("保存失败，请您重试"), kSavedNotification);
}

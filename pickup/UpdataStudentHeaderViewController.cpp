/*
 * Shows a child's current face photo, lets the user replace it in a photo panel, and registers the
 * replacement when the button is tapped. The panel's stored-photo id links these steps: while it
 * is empty the screen may draw the current photo and a submit has nothing to send; once it is set,
 * a late reply no longer redraws the picture and a submit sends the id. The optional URL decides
 * at load time whether the server is asked for the photo. That load request is owned by the
 * screen, so leaving the screen cancels it.
 */
#include "pickup/UpdataStudentHeaderViewController.h"

#include "core/Palette.h"
#include "core/foundation/BwkUIKit.h"
#include "pickup/GetStudentHeaderRequest.h"
#include "pickup/LeaveNoteScreenKit.h"
#include "pickup/RecognizePhotoPanel.h"
#include "pickup/UpdateStudentHeaderRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"

#include <QUrl>

const QString UpdataStudentHeaderViewController::kUpdatedNotification = QStringLiteral("UpdateStudentHeader_Success");

UpdataStudentHeaderViewController::UpdataStudentHeaderViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

void UpdataStudentHeaderViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(QStringLiteral("更新宝宝头像"));
    // Six characters are wider than the bar's title label: the title shrinks rather than ends in "…".
    if (auto *title = qobject_cast<platform::Label *>(navigationItem()->titleView()))
        title->setAdjustsFontSizeToFitWidth(true);
    // A QPointer turns null when the screen is deleted, so the callbacks below can test it instead
    // of touching a dead object.
    const QPointer<UpdataStudentHeaderViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen)
            LeaveNoteScreenKit::pop(screen);
    }));
    view()->setBackgroundColor(Palette::screenBackground());
    const qreal width = platform::Screen::main().bounds().width();
    m_photo = new RecognizePhotoPanel(this);
    view()->addSubview(m_photo->buildPanel(width, platform::Image::named(QStringLiteral("default_avatar_bg.png"))));
    m_submitButton = LeaveNoteScreenKit::frameButton(width, 145, QStringLiteral("完成"));
    m_submitButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { submitClick(); });
    view()->addSubview(m_submitButton);
    // Draws what is known already, a given URL or the placeholder; the panel must exist by now
    // because it supplies the image view.
    showCurrentPhoto();

    // Only an empty URL asks for the current photo; no URL at all keeps the placeholder.
    if (!m_userImagVUrl || !m_userImagVUrl->isEmpty())
        return;
    platform::ProgressHUD::showWithStatus(QStringLiteral("正在加载"), platform::ProgressHUD::MaskType::Clear);
    auto request = GetStudentHeaderRequest::initRequest();
    request->setOwner(this);
    // The HUD is dismissed before the screen check, so the busy display ends even if the screen
    // has been deleted.
    request->setFinishBlock([screen](TolvaneRequest &r) {
        platform::ProgressHUD::dismiss();
        if (!screen)
            return;
        // The cast is valid because this block is set on a GetStudentHeaderRequest.
        screen->m_userImagVUrl = static_cast<GetStudentHeaderRequest &>(r).imageUrlStr;
        screen->showCurrentPhoto();
    });
    request->setFailedBlock([](TolvaneRequest &r) { LeaveNoteScreenKit::showFailure(r, QStringLiteral("加载失败，请您重试")); });
    request->setCancelBlock([](TolvaneRequest &) { platform::ProgressHUD::dismissBusy(); });
    request->startRun();
}

void UpdataStudentHeaderViewController::showCurrentPhoto()
{
    // A photo picked and stored meanwhile stays on show.
    if (!m_photo->uploadImageIdString().isEmpty())
        return;
    platform::ImageLoader::shared().setImage(m_photo->headImage(), QUrl(m_userImagVUrl.value_or(QString())),
                                             platform::Image::named(QStringLiteral("default_avatar_bg.png")));
}

void UpdataStudentHeaderViewController::viewWillDisappear(bool animated)
{
    // Only this screen's requests; a cancelled one closes its HUD.
    TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

void UpdataStudentHeaderViewController::submitClick()
{
    if (m_photo->uploadImageIdString().isEmpty()) {
        // Nothing to register: only told, in the success style.
        platform::ProgressHUD::showSuccess(QStringLiteral("宝宝头像没有修改"));
        return;
    }
    auto request = UpdateStudentHeaderRequest::initRequest();
    // The id must be set before the request is handed over, because startRun reads it when the
    // request starts.
    request->phtoId = m_photo->uploadImageIdString();
    RecognizePhotoPanel::submit(this, request, QStringLiteral("正在提交"), QStringLiteral("修改成功"),
                                QStringLiteral("修改失败，请您重试"), kUpdatedNotification);
}

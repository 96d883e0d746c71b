/*
 * Fills a detail screen from a map, draws it in viewDidLoad and runs its edit and delete actions.
 * The two factories set the members before the view loads, and formPickViewCotrol, which both set,
 * decides there whether the two action buttons exist. A finished delete is announced by
 * notification, so this screen needs no link to whoever shows the list.
 */
#include "pickup/MainLeavingNoteViewController.h"

#include "core/AccountFormKit.h"
#include "pickup/DeleteLeavingNotesRequest.h"
#include "pickup/LeaveNoteRecord.h"
#include "pickup/LeaveNoteScreenKit.h"
#include "pickup/UpdateLeavingNoteViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextView.h"

#include <QPointer>

using platform::ProgressHUD;

MainLeavingNoteViewController::MainLeavingNoteViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

MainLeavingNoteViewController *MainLeavingNoteViewController::fromRecord(const QVariantMap &record)
{
    // The members must be set before the view loads: viewDidLoad copies them into the label and
    // text view, and a later change would not show.
    auto *detail = new MainLeavingNoteViewController;
    detail->startTime = LeaveNoteRecord::startTime(record);
    detail->endTime = LeaveNoteRecord::endTime(record);
    detail->contentStr = LeaveNoteRecord::leaveContent(record);
    detail->leaveId = record.value(LeaveNoteRecord::kPkid);
    detail->formPickViewCotrol = false;
    return detail;
}

MainLeavingNoteViewController *MainLeavingNoteViewController::fromPickUpEvent(const QVariantMap &event)
{
    auto *detail = new MainLeavingNoteViewController;
    detail->startTime = LeaveNoteRecord::startTime(event);
    detail->endTime = LeaveNoteRecord::endTime(event);
    detail->contentStr = LeaveNoteRecord::leaveContent(event);
    // leaveId stays null in this mode, which works only because viewDidLoad then builds neither of
    // the buttons that use it.
    detail->formPickViewCotrol = true;
    return detail;
}

void MainLeavingNoteViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    if (formPickViewCotrol) {
        initNavigationItem(QStringLiteral("请假信息"));
    } else {
        initNavigationItem(QStringLiteral("我的请假条"));
        navigationItem()->setRightBarButtonItem(
            LeaveNoteScreenKit::imageItem(QStringLiteral("editor_bth.png"), 40, [this] { editAction(); }));
    }
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([this] { LeaveNoteScreenKit::pop(this); }));

    const qreal width = platform::Device::screenSize().width();
    // Centred by its fixed width of 300: on a 320-point screen x is (320 - 300) / 2 = 10. A range
    // too long for that width shrinks its font.
    timeLabel = new platform::Label(QRectF((width - 300) / 2, 0, 300, 40), LeaveNoteRecord::rangeText(startTime, endTime));
    timeLabel->setFont(platform::Font::system(15));
    timeLabel->setAdjustsFontSizeToFitWidth(true);
    view()->addSubview(timeLabel);

    // The label ends at 40, so the line lies at 42, above the text view's fixed top of 60.
    auto *line = new platform::View(QRectF(0, timeLabel->frame().bottom() + 2, width, 1));
    line->setBackgroundColor(platform::Color::lightGray());
    view()->addSubview(line);

    textView = new platform::TextView(QRectF((width - 300) / 2, 60, 300, 200));
    textView->setText(contentStr);
    textView->setTextColor(platform::Color::lightGray());
    textView->setFont(platform::Font::system(15));
    textView->setBorderWidth(1);
    textView->setBorderColor(platform::Color::lightGray());
    textView->setCornerRadius(6);
    textView->setClipsToBounds(true);
    textView->setEditable(false);
    view()->addSubview(textView);

    if (!formPickViewCotrol) {
        // The text view ends at 60 + 200 = 260, which puts the button at 290.
        deleteButton = LeaveNoteScreenKit::frameButton(width, textView->frame().bottom() + 30, QStringLiteral("删除假条"));
        deleteButton->addTarget(platform::Control::Event::TouchUpInside,
                                [this](platform::Control *) { deleteButtonAction(); });
        view()->addSubview(deleteButton);
    }
}

void MainLeavingNoteViewController::editAction()
{
    platform::NavigationController *nav = navigationController();
    // Returning before the form is created leaves no unowned controller behind.
    if (!nav)
        return;
    auto *form = new UpdateLeavingNoteViewController;
    form->startTime = startTime;
    form->endTime = endTime;
    form->contentStr = contentStr;
    // The id keeps the server's type until here; the form, like the delete request, takes it as
    // text.
    form->leaveId = LeaveNoteRecord::idText(leaveId);
    nav->pushViewController(form, true);
}

void MainLeavingNoteViewController::deleteButtonAction()
{
    ProgressHUD::showWithStatus(QStringLiteral("正在删除"), ProgressHUD::MaskType::Gradient);
    auto request = DeleteLeavingNotesRequest::initRequest();
    request->leaveId = LeaveNoteRecord::idText(leaveId);
    // The user may leave while the request runs. The success text and the notification go out even
    // then; only the pop needs the screen to be alive.
    const QPointer<MainLeavingNoteViewController> screen(this);
    request->setFinishBlock([screen](TolvaneRequest &) {
        ProgressHUD::showSuccess(QStringLiteral("删除成功"));
        platform::NotificationCenter::defaultCenter().post(LeaveNoteRecord::kChangedNotification);
        if (screen)
            LeaveNoteScreenKit::pop(screen);
    });
    // A failure leaves the screen open with its values, so the button can be pressed again.
    request->setFailedBlock([](TolvaneRequest &r) { LeaveNoteScreenKit::showFailure(r, QStringLiteral("删除失败")); });
    request->startRun();
}

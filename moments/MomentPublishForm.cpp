/*
 * Lays out a publish screen's text box, picture grid and bar items, and sends the finished moment.
 * All of it is static and keeps no state: layOut hands the two views back through its out
 * parameters, and the handlers capture what they need later. The screen supplies the grid's cells
 * as its delegate and runs its own submit from the right bar item. sendMoment then reports start,
 * success and failure through the HUD, and a success is also posted as a notification for the
 * feeds.
 */
#include "moments/MomentPublishForm.h"

#include "core/AccountFormKit.h"
#include "core/SettingData.h"
#include "core/UniversalViewController.h"
#include "core/foundation/StringKit.h"
#include "moments/HappyMomentsPublishRequest.h"
#include "moments/MomentNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Device.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextView.h"
#include "widgets/NSStringEmoji.h"

#include <QPointer>

const QString MomentPublishForm::kTooLongText = QStringLiteral("亲，字数已超过500汉字限制了哦!");

void MomentPublishForm::setUpNavigation(UniversalViewController *screen, const QString &title,
                                        std::function<void()> submit)
{
    screen->initNavigationItem(title);
    // The back item's handler holds a guarded pointer, so a tap after the screen has been deleted,
    // or while it is in no navigation stack, does nothing.
    const QPointer<UniversalViewController> guard(screen);
    screen->navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([guard] {
        if (guard && guard->navigationController())
            guard->navigationController()->popViewController(true);
    }));
    screen->navigationItem()->setRightBarButtonItem(AccountFormKit::titledItem(QStringLiteral("发布"), std::move(submit)));
}

// The order matters: the grid takes its position from the text box's frame, so the text box is
// made first. Both out parameters are written before reloadData, so a delegate that reads its own
// grid or text member while answering finds it set. Neither pointer may be null.
void MomentPublishForm::layOut(UniversalViewController *screen, const QString &title, std::function<void()> submit,
                               platform::GridViewDelegate *delegate, platform::TextView **text, platform::GridView **grid)
{
    setUpNavigation(screen, title, std::move(submit));
    const qreal width = platform::Device::screenSize().width();
    *text = textView(width);
    screen->view()->addSubview(*text);
    *grid = MomentPublishForm::grid(*text, width, delegate);
    screen->view()->addSubview(*grid);
    (*grid)->reloadData();
    screen->view()->setBackgroundColor(platform::Color::rgb(236, 246, 245, 1.0));
}

platform::TextView *MomentPublishForm::textView(qreal screenWidth)
{
    // On a screen 375 wide the box is 355 wide and ends at y = 100, which puts the grid at y =
    // 120.
    auto *text = new platform::TextView(QRectF(10, 20, screenWidth - 20, 80));
    text->setBackgroundColor(Qt::white);
    text->setBorderColor(platform::Color::lightGray());
    text->setBorderWidth(2);
    text->setCornerRadius(6);
    text->setClipsToBounds(true);
    text->setFont(platform::Font::system(14));
    text->setReturnKeyType(platform::TextInput::ReturnKey::Done);
    auto *placeholder = new platform::Label(QRectF(10, 10, 200, 18));
    placeholder->setBackgroundColor(Qt::transparent);
    placeholder->setFont(platform::Font::system(15));
    placeholder->setTextColor(platform::Color::lightGray());
    placeholder->setText(QStringLiteral("说点儿什么吧..."));
    placeholder->setTag(kPlaceholderTag);
    text->addSubview(placeholder);
    text->didBeginEditing = [](platform::TextView *input) {
        // The hint goes at the first tap and does not come back.
        if (platform::View *hint = input->viewWithTag(kPlaceholderTag); hint && hint != input) {
            // Taking the hint out of the box means the next edit finds no view with the tag and
            // skips this branch. The deletion waits for the event loop, as the box is still in its
            // callback. The test against input keeps the box itself from being removed should it
            // carry the same tag.
            hint->removeFromSuperview();
            hint->deleteLater();
        }
    };
    text->shouldChangeText = [](platform::TextView *input, int, int, const QString &replacement) {
        // Only a replacement that is exactly one line break counts as Return; a pasted text with
        // line breaks inside it goes on to the length check.
        if (replacement == QLatin1String("\n")) {
            input->resignFirstResponder();
            return false;
        }
        // Told, yet inserted: the check that refuses a long text runs at publishing.
        if (replacement.size() > kMaxTextLength)
            platform::ProgressHUD::showError(kTooLongText);
        return true;
    };
    return text;
}

platform::GridView *MomentPublishForm::grid(platform::TextView *above, qreal screenWidth,
                                            platform::GridViewDelegate *delegate)
{
    auto *grid = new platform::GridView(QRectF(10, above->frame().bottom() + 20, screenWidth - 20, kRowHeight));
    grid->setBackgroundColor(platform::Color::rgb(245, 238, 238, 1.0));
    grid->setScrollEnabled(false);
    grid->setGridDelegate(delegate);
    return grid;
}

void MomentPublishForm::sendMoment(const QString &text, const QString &attId, std::function<void()> published)
{
    using platform::ProgressHUD;
    // The handlers hold no pointer to a screen, so the request can end after the screen has gone;
    // published has to do its own guarding. On success it runs before the notification is posted.
    auto request = HappyMomentsPublishRequest::initRequest();
    request->creater = SettingData::sharedSettingData().createrId;
    request->contentStr = NSStringEmoji::encodeString(text);
    request->attId = attId;
    request->setStartBlock([](TolvaneRequest &) {
        ProgressHUD::showWithStatus(QStringLiteral("正在提交..."), ProgressHUD::MaskType::Gradient);
    });
    request->setFinishBlock([published = std::move(published)](TolvaneRequest &r) {
        ProgressHUD::dismiss();
        ProgressHUD::showSuccess(r.ResultMsg());
        if (published)
            published();
        // The feeds learn of it even when the screen has gone.
        platform::NotificationCenter::defaultCenter().post(MomentNotifications::HappyTimePublishSuccess);
    });
    request->setFailedBlock([](TolvaneRequest &r) {
        ProgressHUD::dismiss();
        // A request that failed without any server text still needs a message, hence the fixed
        // one.
        ProgressHUD::showError(StringKit::isEmpty(r.ResultMsg()) ? QStringLiteral("获取数据失败") : r.ResultMsg());
    });
    request->startRun();
}

bool MomentPublishForm::canCamera()
{
    using Authorization = platform::CameraPicker::Authorization;
    switch (platform::CameraPicker::authorizationStatus()) {
    case Authorization::NotDetermined:
        // The answer is not awaited, so this first call returns true even if the user then
        // refuses; a later call sees Denied and returns false.
        platform::CameraPicker::requestAccess();
        return true;
    case Authorization::Restricted:
    case Authorization::Denied:
        return false;
    case Authorization::Authorized:
        return true;
    }
    // Reached only by a status outside the four cases, which counts as a refusal.
    return false;
}

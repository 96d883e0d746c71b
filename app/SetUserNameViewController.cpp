/*
 * Puts one text field on the screen, fills it from textString at each appearance and opens the
 * keyboard. The save button checks the typed text: a refused name shows an error and leaves the
 * screen open with the text intact, while an accepted one pops the screen and goes out as a
 * notification.
 */
#include "app/SetUserNameViewController.h"

#include "app/PersonalDataViewController.h"
#include "core/AccountFormKit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"

using namespace platform;

SetUserNameViewController::SetUserNameViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

void SetUserNameViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(QStringLiteral("修改姓名"));
    navigationItem()->setLeftBarButtonItem(AccountFormKit::backItem([this] { popController(); }));

    navigationItem()->setRightBarButtonItem(AccountFormKit::saveItem([this] { saveData(); }));

    textField = new TextField(QRectF(10, 10, 300, 37));
    textField->setBorderStyle(TextField::BorderStyle::RoundedRect);
    textField->setBackgroundColor(Qt::white);
    textField->setTextAlignment(Qt::AlignLeft);
    textField->setClearButtonMode(TextField::ViewMode::WhileEditing);
    textField->setReturnKeyType(TextInput::ReturnKey::Done);
    // Done only closes the keyboard; saving is the bar button's job.
    textField->shouldReturn = [](TextField *field) {
        field->resignFirstResponder();
        return false;
    };
    view()->addSubview(textField);
}

void SetUserNameViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // This replaces whatever the field held, so an edit not saved is lost when the screen appears
    // again; textString itself is not updated by typing or saving.
    textField->setText(textString);
    textField->becomeFirstResponder();
}

void SetUserNameViewController::saveData()
{
    const QString name = textField->text();
    if (name.isEmpty()) {
        ProgressHUD::showError(QStringLiteral("请输入您的姓名，再进行保存"));
        return;
    }
    // The length counts UTF-16 units: 15 pass and 16 are refused, and a character outside the
    // basic plane, such as an emoji, counts as two.
    if (name.size() > kMaxLength) {
        ProgressHUD::showError(QStringLiteral("您的用户名过长，至多要15位哦！"));
        return;
    }
    popController();
    // The name was copied out of the field before the pop, so the post does not depend on the view
    // still being there.
    NotificationCenter::defaultCenter().post(PersonalDataViewController::kModifyUsernameNotification, nullptr,
                                             {{PersonalDataViewController::kNotificationValueKey, name}});
}

void SetUserNameViewController::popController()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void SetUserNameViewController::hideHud()
{
    textField->becomeFirstResponder();
}

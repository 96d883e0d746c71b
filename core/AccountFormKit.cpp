/*
 * Builds the widgets the account forms have in common and reports their input errors. The builders
 * keep no state: each call sets up a widget with fixed styling and hands it to the caller, who
 * places it. saveItem is titledItem with a fixed title, and accentButton takes its fill from
 * accentColor, so a change in either base carries over. showInputError also acts after it has
 * returned, through a delayed block.
 */
#include "core/AccountFormKit.h"

#include "core/UniversalViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"

#include <QPointer>

using namespace platform;

QColor AccountFormKit::accentColor()
{
    return Color::rgb(3, 183, 237, 1.0);
}

BarButtonItem *AccountFormKit::backItem(std::function<void()> action)
{
    auto *button = new Button(QRectF(0, 0, 44, 44));
    button->setImage(Image::named(QStringLiteral("back_bth.png")));
    // `action` must hold a callable: it is called without a check, and an empty std::function
    // throws when called.
    button->addTarget(Control::Event::TouchUpInside, [action = std::move(action)](Control *) { action(); });
    return new BarButtonItem(button);
}

BarButtonItem *AccountFormKit::saveItem(std::function<void()> action)
{
    return titledItem(QStringLiteral("保存"), std::move(action));
}

BarButtonItem *AccountFormKit::titledItem(const QString &title, std::function<void()> action)
{
    auto *button = new Button(QRectF(0, 0, 60, 40));
    button->setBackgroundImage(Image::named(QStringLiteral("publish_back.png")));
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(Font::system(15));
    button->addTarget(Control::Event::TouchUpInside, [action = std::move(action)](Control *) { action(); });
    return new BarButtonItem(button);
}

Label *AccountFormKit::titleLabel(const QString &text, int pointSize)
{
    return UniversalViewController::titleLabel(text, Font::boldSystem(pointSize));
}

void AccountFormKit::showInputError(const QString &message, TextField *field, QObject *context)
{
    // Comes before the null check, so an error that belongs to no single field is still shown.
    ProgressHUD::showError(message);
    if (!field)
        return;
    // The field is focused once the error has been read, not under the HUD's first fade.
    Dispatch::after(1000, context, [field = QPointer<TextField>(field)] {
        // The field can be destroyed during the wait while `context` lives on; the QPointer then
        // reads null and the focus step is skipped.
        if (field)
            field->becomeFirstResponder();
    });
}

TextField *AccountFormKit::formField(const QRectF &frame, const QString &placeholder, bool secure)
{
    auto *field = new TextField(frame);
    field->setBackgroundColor(Qt::white);
    field->setPlaceholder(placeholder);
    field->setSecureTextEntry(secure);
    field->setReturnKeyType(TextInput::ReturnKey::Done);
    return field;
}

Button *AccountFormKit::accentButton(const QRectF &frame, const QString &title)
{
    auto *button = new Button(frame);
    button->setBackgroundColor(accentColor());
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setCornerRadius(5);
    return button;
}

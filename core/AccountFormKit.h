#pragma once

// What the account screens (registration, password reset and change, personal data) share:
// their colours, the back button, the title label, and the way an input error is told.

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>

class QObject;

namespace platform {
class BarButtonItem;
class Button;
class Label;
class TextField;
class View;
} // namespace platform

class AccountFormKit {
public:
    AccountFormKit() = delete;

    // The account forms' accent (RGB 3, 183, 237): buttons and the code button's border.
    static QColor accentColor();

    // The 44 x 44 back button with "back_bth.png", as a left bar item.
    static platform::BarButtonItem *backItem(std::function<void()> action);
    // The editors' "保存": 60 x 40, "publish_back.png" behind a white 15-pt title.
    static platform::BarButtonItem *saveItem(std::function<void()> action);
    // The same button with another title ("发布" of the publish screens).
    static platform::BarButtonItem *titledItem(const QString &title, std::function<void()> action);
    // The navigation title label (see UniversalViewController::titleLabel) in a bold system
    // font of `pointSize`.
    static platform::Label *titleLabel(const QString &text, int pointSize);

    // Shows `message` as the HUD error; `field` (when given) takes the keyboard 1.0 s later,
    // unless `context` has gone by then.
    static void showInputError(const QString &message, platform::TextField *field, QObject *context);

    // A white input row of the forms: a field with the Done return key, centred vertically.
    static platform::TextField *formField(const QRectF &frame, const QString &placeholder, bool secure);
    // A filled accent-colour button with a white title and 5-pt corners.
    static platform::Button *accentButton(const QRectF &frame, const QString &title);
};

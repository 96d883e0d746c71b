#pragma once

#include "core/UniversalViewController.h"

#include <QString>

namespace platform {
class TextField;
}

// Edits the user's name; "保存" hands a name of 1 to 15 characters back to the personal
// data screen by a notification.
class SetUserNameViewController : public UniversalViewController {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 15;

    explicit SetUserNameViewController(QObject *parent = nullptr);

    void setTextString(const QString &text) { textString = text; }
    void saveData();
    void popController();
    void hideHud();

    platform::TextField *textField = nullptr;
    QString textString;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};

#pragma once

// "添加接送人": a parent adds a person allowed to pick the child up, with a photo (taken or
// picked, uploaded at once) and the name typed after "我是宝宝的". A save pops the screen
// and posts "AddRecognizePersons_Success".

#include "core/UniversalViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <QPointer>

class RecognizePhotoPanel;

class AddRecognizePersonViewController : public UniversalViewController {
    Q_OBJECT
public:
    static const QString kSavedNotification;  // "AddRecognizePersons_Success"

    explicit AddRecognizePersonViewController(QObject *parent = nullptr);

    RecognizePhotoPanel *photoPanel() const { return m_photo; }
    platform::TextField *recognizeNameField() const { return m_recognizeNameField; }
    platform::Button *submitButton() const { return m_submitButton; }

    void submitClick();

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    RecognizePhotoPanel *m_photo = nullptr;
    QPointer<platform::TextField> m_recognizeNameField;
    QPointer<platform::Button> m_submitButton;
};

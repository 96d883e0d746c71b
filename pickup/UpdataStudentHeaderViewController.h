#pragma once

// "更新宝宝头像": the child's registered face photo, replaced by a photo taken or picked
// (uploaded at once) and registered on "完成". The caller sets the current photo's URL:
// an empty URL asks the server for it, no URL at all shows the placeholder. A successful
// update pops the screen and posts "UpdateStudentHeader_Success".

#include "core/UniversalViewController.h"
#include "platform/ui/Button.h"

#include <QPointer>

#include <optional>

class RecognizePhotoPanel;

class UpdataStudentHeaderViewController : public UniversalViewController {
    Q_OBJECT
public:
    static const QString kUpdatedNotification;  // "UpdateStudentHeader_Success"

    explicit UpdataStudentHeaderViewController(QObject *parent = nullptr);

    // Not set (the child's record had none) is kept apart from "".
    std::optional<QString> userImagVUrl() const { return m_userImagVUrl; }
    void setUserImagVUrl(const QString &url) { m_userImagVUrl = url; }

    RecognizePhotoPanel *photoPanel() const { return m_photo; }
    platform::Button *submitButton() const { return m_submitButton; }

    void submitClick();

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void showCurrentPhoto();

    std::optional<QString> m_userImagVUrl;
    RecognizePhotoPanel *m_photo = nullptr;
    QPointer<platform::Button> m_submitButton;
};

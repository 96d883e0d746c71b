#pragma once

#include "core/UniversalViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QString>
#include <QVariantMap>

namespace platform {
class Button;
class ImageView;
class TableView;
} // namespace platform

// The user's picture, name, gender and account as the server keeps them, with the editors
// for name and gender and the upload of a new picture. Opened from the me tab.
class PersonalDataViewController : public UniversalViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
    Q_OBJECT
public:
    static const QString kModifyUsernameNotification;  // "Notification_For_Modify_Username"
    static const QString kModifySexNotification;       // "Notification_For_Modify_Sex"
    // The key of the edited value in those notifications' user information.
    static const QString kNotificationValueKey;
    static constexpr int kTitleLabelTag = 20000;
    static constexpr int kValueLabelTag = 20001;

    explicit PersonalDataViewController(QObject *parent = nullptr);
    ~PersonalDataViewController() override;

    void getPersonInfoDataFromServer();
    void reloadTableView();
    void photoButtonAction();
    // Lets the user pick a still picture from the source; a source the device lacks is
    // reported in an alert.
    void getMediaFromSource(platform::ImagePicker::SourceType source);
    void saveButtonAction();
    void updateUserInfoWithOperType(const QString &operType);
    void popController();

    // What the picture picker reports.
    void imagePickerDidFinishPicking(const platform::Image &editedImage);
    void imagePickerDidCancel();

    // Opens the editors, as the first two rows do.
    void openNameEditor();
    void openGenderEditor();

    platform::ImageView *headImage = nullptr;
    platform::Button *photoButton = nullptr;
    platform::TableView *personalDataTableView = nullptr;
    platform::Button *saveButton = nullptr;
    QVariantMap personalDataDic;
    QVariantMap dataDict;
    QString uploadImageIdString;
    platform::Image oldImage;
    platform::Image selectImage;

    // The row's value as shown ("男" / "女" for the gender).
    static QString genderText(const QVariant &sex);

    // Table
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void addObservers();
    void removeObservers();
    void updateEnded(bool succeeded);
    void pushEditor(platform::ViewController *editor);

    // Updates of the last save still running, and whether one of them failed: the success
    // text waits for the last of this screen's own updates.
    int m_pendingUpdates = 0;
    platform::ImagePicker *m_picker = nullptr;
    bool m_saveFailed = false;
};

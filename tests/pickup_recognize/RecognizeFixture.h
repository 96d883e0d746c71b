#pragma once

// The pick-up photo screens and requests against fake servers: parent 10086 (province
// 11000000) whose current child is STU7 of class CLS3, the application clock pinned at
// 2015-03-09 14:07:52, the upload handler on the SOAP fake answering a photo id.

#include "app_account/AccountScreenFixture.h"

#include "core/SettingData.h"
#include "platform/ui/Application.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/ImagePicker.h"

#include <QImage>
#include <QTemporaryDir>

class RecognizeFixture : public AccountScreenFixture {
protected:
    static constexpr const char *kUpload = "/FileUploadHandler.ashx";
    QTemporaryDir pictures;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        logIn(QStringLiteral("10086"), QStringLiteral("11000000"));
        SettingData &data = SettingData::sharedSettingData();
        data.userType = UserTypeParent;
        data.oldType = QStringLiteral("20");
        data.currentClassDict = {{"classId", "CLS3"}, {"classRoleId", "STU7"}, {"className", "李小宝"}};
        const QDateTime at(QDate(2015, 3, 9), QTime(14, 7, 52));
        platform::Application::shared().setClock(
            {[at] { return at; }, [] { return qint64(0); }, [] { return QByteArray("Asia/Shanghai"); }});
        first.on("POST", kUpload, testsupport::FakeReply::text("PHOTO-1"));
    }

    void TearDown() override
    {
        platform::Application::shared().setClock(platform::Application::Clock::system());
        platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::Authorized);
        for (auto source : {platform::ImagePicker::SourceType::Camera, platform::ImagePicker::SourceType::PhotoLibrary})
            platform::ImagePicker::setSourceTypeAvailable(source, true);
        while (platform::ImagePicker::pendingInjectedChoices() > 0) {
            platform::ImagePicker picker;
            picker.present();
            testsupport::spin();
        }
        AccountScreenFixture::TearDown();
    }

    // A picture file of one colour, `w` x `h`.
    QString pictureFile(const QString &name, const QColor &colour, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = pictures.filePath(name);
        image.save(path);
        return path;
    }

    int uploads() const { return callsTo(first, kUpload); }
};

#pragma once

// The picture publish screens driven as a person would: tap the add cell, choose the
// camera (a queued file) or the library (files put there by the test, marked in the
// picker), write, "发布". The upload handler, the JSON API and the SOAP host are the first
// fake server.

#include "app_account/AccountScreenFixture.h"

#include "moments/PicturePublishViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpBatchQueue.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GridView.h"
#include "platform/ui/MultiImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include "support/StillTap.h"

class PicturePublishFixture : public AccountScreenFixture {
protected:
    static constexpr const char *kUploadPath = "/FileUploadHandler.ashx";

    QTemporaryDir library;
    QPointer<PicturePublishViewController> screen;
    int published = 0;
    QObject publishObserver;

    // Counts in `published` the posts of `name`, the screen's word that a publish went through.
    void countPublished(const QString &name)
    {
        platform::NotificationCenter::defaultCenter().addObserver(
            &publishObserver, name, [this](const platform::Notification &) { ++published; });
    }
    bool onTop() const { return nav && nav->topViewController() == screen.data(); }

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        logIn(QStringLiteral("10086"), QStringLiteral("11000000"));
        SettingData &data = SettingData::sharedSettingData();
        data.userType = UserTypeTeacher;
        data.oldType = QStringLiteral("10");
        data.currentClassDict = {{QStringLiteral("classId"), QStringLiteral("C1")},
                                 {QStringLiteral("classRoleId"), QStringLiteral("STU7")},
                                 {QStringLiteral("schoolId"), QStringLiteral("S1")}};
        platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::Authorized);
        show(new platform::ViewController);
    }

    void TearDown() override
    {
        using Picker = platform::ImagePicker;
        platform::MultiImagePicker::setLibraryFiles(std::nullopt);
        Picker::setSourceTypeAvailable(Picker::SourceType::Camera, true);
        Picker::setSourceTypeAvailable(Picker::SourceType::PhotoLibrary, true);
        platform::CameraPicker::setAuthorizationStatus(platform::CameraPicker::Authorization::Authorized);
        while (Picker::pendingInjectedChoices() > 0) {
            Picker picker;
            picker.present();
            testsupport::spin();
        }
        AccountScreenFixture::TearDown();
    }

    template <class Screen>
    Screen *open()
    {
        auto *opened = new Screen;
        screen = opened;
        nav->pushViewController(opened, false);
        testsupport::spin();
        return opened;
    }

    // A picture file in the test's library folder, one colour.
    QString picture(const QString &name, const QColor &colour, QSize size = QSize(90, 60))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = library.filePath(name);
        image.save(path);
        return path;
    }

    // Taps the add cell and answers the sheet: 0 "拍照", 1 "从相册选择", 2 "取消".
    void tapAddCell(int button)
    {
        const int index = int(screen->imageGridArray.size());
        platform::CollectionViewCell *cell = screen->imageGridView->cellAt(index / 4, index % 4);
        ASSERT_TRUE(cell);
        // The last sheet has gone before the next tap.
        ASSERT_TRUE(testsupport::waitFor([] { return platform::ActionSheet::visibleSheets().isEmpty(); }));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell; }));
        ASSERT_TRUE(testsupport::waitFor([] { return !platform::ActionSheet::visibleSheets().isEmpty(); }));
        platform::ActionSheet *sheet = platform::ActionSheet::visibleSheets().last();
        ASSERT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("拍照"));
        ASSERT_EQ(sheet->buttonTitleAtIndex(1), QStringLiteral("从相册选择"));
        ASSERT_EQ(sheet->buttonTitleAtIndex(2), QStringLiteral("取消"));
        sheet->clickButtonAtIndex(button);
    }

    // The library's picker, once shown.
    platform::MultiImagePicker *libraryPicker() const
    {
        auto *container = qobject_cast<platform::NavigationController *>(screen->presentedViewController());
        return container ? qobject_cast<platform::MultiImagePicker *>(container->topViewController()) : nullptr;
    }

    // Marks `files` in the library picker and taps "完成"; returns the picker's maximum.
    int pickFromLibrary(const QStringList &files)
    {
        platform::MultiImagePicker::setLibraryFiles(files);
        tapAddCell(1);
        // As a person would, only once it is on screen.
        if (!testsupport::waitFor([&] { return libraryPicker() != nullptr && libraryPicker()->isAppeared(); }))
            return -1;
        platform::MultiImagePicker *picker = libraryPicker();
        const int maximum = picker->maximumCount();
        for (int i = 0; i < files.size(); ++i)
            picker->toggle(i);
        picker->done();
        return maximum;
    }

    bool waitForUploads()
    {
        return testsupport::waitFor([&] {
            return screen && !screen->presentedViewController() && screen->uploadImageArray.isEmpty()
                && (!screen->networkQueue() || !screen->networkQueue()->isRunning());
        }, std::chrono::seconds(30));
    }

    void write(const QString &text)
    {
        platform::TouchSimulator::tap(screen->noticeContent);
        screen->noticeContent->setText(QString());
        testsupport::typeText(screen->noticeContent, text);
        screen->noticeContent->resignFirstResponder();
    }

    static QByteArray jpeg(const QImage &image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 20);
        return bytes;
    }

    // The upload as the handler reads it, written out here by hand.
    static QByteArray expectedUpload(const QByteArray &jpegBytes)
    {
        return QByteArray("\r\n--******\r\nContent-Disposition: form-data; name=\"ThumbnailWidth\"\r\n160"
                          "\r\n--******\r\nContent-Disposition: form-data; name=\"UserID\"\r\n\r\n10086$11000000\r\n"
                          "--******\r\nContent-Disposition: form-data; name=\"ThumbnailHeight\"\r\n160"
                          "\r\n--******\r\nContent-Disposition: form-data; name=\"file\"; filename=\"picture.jpg\"\r\n"
                          "Content-Type: image/jpeg\r\n\r\n")
            + jpegBytes + QByteArray("\r\n--******\r\n");
    }

    // Upload answers in the order the uploads arrive.
    void answerUploads(const QList<testsupport::FakeReply> &replies)
    {
        auto next = std::make_shared<int>(0);
        first.on("POST", kUploadPath, [replies, next](const testsupport::RecordedRequest &) {
            const int i = (*next)++;
            return i < replies.size() ? replies.at(i) : testsupport::FakeReply::text("FX");
        });
    }

    QList<testsupport::RecordedRequest> uploads() const
    {
        QList<testsupport::RecordedRequest> out;
        for (const testsupport::RecordedRequest &r : first.requests()) {
            if (r.path == kUploadPath)
                out.append(r);
        }
        return out;
    }
};

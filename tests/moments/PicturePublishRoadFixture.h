#pragma once

// A teacher of 大一班 (10001) against the suite's devserver, with two photos in the library,
// and publishing through a picture publish screen as a person does it: pick both photos,
// wait for their uploads, write the text, tap "发布".

#include "support/DevServerWindowTest.h"

#include "album/BabyPhotoPublishViewController.h"
#include "app/MainNavigationController.h"
#include "moments/HappyMomentRecord.h"
#include "moments/HappyTimePicesPublishViewController.h"
#include "moments/HappyTimeViewController.h"
#include "platform/net/HttpBatchQueue.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GridView.h"
#include "platform/ui/MultiImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "tools/devserver/CommentStore.h"

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUrl>

#include <httplib.h>

class PicturePublishRoadFixture : public testsupport::DevServerWindowTest {
protected:
    QTemporaryDir library;

    void SetUp() override
    {
        DevServerWindowTest::SetUp();
        logInAs(QStringLiteral("10001$11000000"), UserTypeTeacher, QString(),
                {{QStringLiteral("classId"), QStringLiteral("61001")},
                 {QStringLiteral("classRoleId"), QStringLiteral("10001")},
                 {QStringLiteral("schoolId"), QStringLiteral("51001")}});
        QStringList files;
        for (const auto &[name, colour] : {std::pair{"slide.png", QColor(230, 120, 60)}, std::pair{"sandpit.png", QColor(70, 150, 210)}}) {
            QImage photo(640, 480, QImage::Format_RGB32);
            photo.fill(colour);
            files << library.filePath(QString::fromLatin1(name));
            photo.save(files.last());
        }
        platform::MultiImagePicker::setLibraryFiles(files);
    }
    void TearDown() override
    {
        platform::MultiImagePicker::setLibraryFiles(std::nullopt);
        DevServerWindowTest::TearDown();
    }

    // Picks both library photos, writes `text` and publishes on a screen of its own; the
    // HUD's final text.
    QString publishOn(PicturePublishViewController *publisher, const QString &text, const QString &shot)
    {
        auto *nav = new MainNavigationController(new platform::ViewController);
        window->setRootViewController(nav);
        nav->pushViewController(publisher, false);
        testsupport::spin();
        return publish(publisher, text, shot);
    }
    // The same on a publish screen already on show.
    QString publish(PicturePublishViewController *publisher, const QString &text, const QString &shot)
    {
        platform::TouchSimulator::tap(publisher->imageGridView->cellAt(0, 0));
        if (!testsupport::waitFor([] { return !platform::ActionSheet::visibleSheets().isEmpty(); }))
            return QStringLiteral("no sheet");
        platform::ActionSheet::visibleSheets().first()->clickButtonAtIndex(1);
        platform::MultiImagePicker *picker = nullptr;
        testsupport::waitFor([&] {
            auto *container = qobject_cast<platform::NavigationController *>(publisher->presentedViewController());
            picker = container ? qobject_cast<platform::MultiImagePicker *>(container->topViewController()) : nullptr;
            return picker != nullptr && picker->isAppeared();
        });
        if (!picker)
            return QStringLiteral("no picker");
        picker->toggle(0);
        picker->toggle(1);
        picker->done();
        if (!testsupport::waitFor([&] { return publisher->imageStringArray.size() == 2 && !publisher->networkQueue()->isRunning(); }, std::chrono::seconds(15)))
            return QStringLiteral("uploads did not finish");
        platform::TouchSimulator::tap(publisher->noticeContent);
        testsupport::typeText(publisher->noticeContent, text);
        publisher->noticeContent->resignFirstResponder();
        testsupport::screenshot(window.get(), shot);
        platform::TouchSimulator::tapButton(QStringLiteral("发布"));
        // A list underneath that reloads on the publication may take the HUD over at once;
        // the publisher then closes itself.
        const QPointer<PicturePublishViewController> held(publisher);
        testsupport::waitFor([&] {
            return (platform::ProgressHUD::isVisible() && platform::ProgressHUD::kind() != platform::ProgressHUD::Kind::Busy)
                || !held || !held->navigationController();
        }, std::chrono::seconds(15));
        return platform::ProgressHUD::status();
    }
};

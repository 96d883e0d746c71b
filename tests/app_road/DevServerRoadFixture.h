#pragma once

#include "RoadFixture.h"

#include "app/LoginViewController.h"
#include "core/NoticeWindow.h"
#include "core/foundation/BwkKit.h"
#include "info/QMVWinterActivityPopView.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"
#include "tools/devserver/DevServer.h"

#include <QApplication>
#include <QString>

// The whole app against the devserver instead of scripted fake servers.
class DevServerRoadFixture : public RoadFixture {
protected:
    devserver::DevServer dev;

    void SetUp() override
    {
        RoadFixture::SetUp();
        dev.setLog([](const QString &) {});
        ASSERT_TRUE(dev.start());
        dev.applyEnvironment();
    }

    void TearDown() override
    {
        quit();
        dev.stop();
        RoadFixture::TearDown();
    }

    // The visible widget of type T, if any (the role question, a pop-up list).
    template <class T>
    static T *shown()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *found = qobject_cast<T *>(w); found && found->isVisible())
                return found;
        return nullptr;
    }

    // The cell of a row, scrolled into view; null when the row is not there.
    static platform::TableViewCell *cellAt(platform::TableView *table, const platform::IndexPath &path)
    {
        table->scrollToRow(path, platform::TableView::ScrollPosition::None, false);
        testsupport::spin();
        return table->cellForRow(path);
    }

    // Taps a row as a person would, scrolled into view first.
    static bool tapRow(platform::TableView *table, int section, int row)
    {
        platform::TableViewCell *cell = cellAt(table, platform::IndexPath{section, row});
        return cell && platform::TouchSimulator::tap(cell);
    }

    // Starts the app with a kept login of the first province, as after an earlier session,
    // and closes the launch pop-up.
    void launchLoggedIn(const QString &loginName, const QByteArray &password)
    {
        platform::KeychainItem item(LoginViewController::kLoginKeychainItem);
        item.setAccount(loginName);
        item.setValueData(password);
        BwkKit::saveUserPlatform(QStringLiteral("11000000"));
        launch();
        passTheLaunchPopUp();
    }

    // Closes the launch pop-up that the devserver's activities bring up, once its pictures
    // have arrived; saves a screenshot of it first when a name is given.
    void passTheLaunchPopUp(const QString &screenshotName = {})
    {
        using namespace std::chrono_literals;
        RootViewController *root = launchScreen();
        ASSERT_NE(root, nullptr);
        testsupport::waitFor([this, root] { return !launchScreen() || root->noticeWindow()->isShowing(); }, 6000ms);
        if (!launchScreen() || !root->noticeWindow()->isShowing())
            return;
        auto pops = root->noticeWindow()->window()->findChildren<QMVWinterActivityPopView *>();
        ASSERT_EQ(pops.size(), 1);
        QMVWinterActivityPopView *pop = pops.first();
        if (!screenshotName.isEmpty()) {
            testsupport::waitFor([pop] {
                for (auto *picture : pop->findChildren<platform::ImageView *>())
                    if (picture->image().isNull())
                        return false;
                return true;
            }, 3000ms);
            platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), screenshotName);
        }
        pop->closeButtonClick();
    }
};

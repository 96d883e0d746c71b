#pragma once

// The whole app against the devserver, walked as a person walks it: tabs, rows and buttons
// tapped by their texts on the screen in front, back buttons tapped where they are shown.

#include "DevServerRoadFixture.h"

#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/ViewController.h"

#include "platform/net/NetworkActivityIndicator.h"

#include <QApplication>

#include <functional>

// One tap on the way to a screen, named for the test's trace.
struct ShellStep {
    const char *name;
    std::function<bool()> tap;
};

// A way from a tab (0 to 3) to a screen, one tap at a time.
struct ShellRoad {
    const char *name;
    int tab;
    std::vector<ShellStep> steps;
};

class ShellWalkFixture : public DevServerRoadFixture {
protected:
    QPointer<CustomTabBarController> shell;

    void SetUp() override
    {
        DevServerRoadFixture::SetUp();
        // Pushes and pops land at once, so each step finds its screen in front.
        platform::Animation::setAnimationsEnabled(false);
    }

    void TearDown() override
    {
        platform::Animation::setAnimationsEnabled(true);
        DevServerRoadFixture::TearDown();
    }

    // Logged in as `loginName` with the shell shown and its first tab settled.
    void openShellAs(const QString &loginName, const QByteArray &password)
    {
        launchLoggedIn(loginName, password);
        shell = waitForShell();
        ASSERT_NE(shell, nullptr);
        ASSERT_TRUE(testsupport::waitFor([this] { return SettingData::sharedSettingData().isLogoIn && front() == shell; }));
        settle();
    }

    // A guest's tap on 我的 offers the login, and 立即登录 brings the login screen up: the
    // screen once it stands, or null when it did not come.
    LoginViewController *openTheLoginAsAGuest()
    {
        launch();
        passTheLaunchPopUp();
        shell = waitForShell();
        if (!shell)
            return nullptr;
        settle();
        shell->tapTab(3);
        if (!testsupport::waitFor([] { return platform::TouchSimulator::tapButton(QStringLiteral("立即登录")); }))
            return nullptr;
        LoginViewController *login = nullptr;
        testsupport::waitFor([&] {
            return (login = qobject_cast<LoginViewController *>(platform::UiTrace::topViewController())) && login->isAppeared();
        });
        settle();
        return login && login->isAppeared() ? login : nullptr;
    }

    platform::NavigationController *nav() const { return shell ? shell->navigationController() : nullptr; }

    // Back at the tabs, whatever was open.
    void backToTheTabs()
    {
        nav()->popToRootViewController(false);
        testsupport::spin();
    }

    // Taps the road's tab, then its steps, each once the screen before is settled. The screens
    // in front along the way, the tab's first; empty (and back at the tabs) when a step opened
    // nothing.
    QList<QPointer<platform::ViewController>> openRoad(const ShellRoad &road)
    {
        using namespace std::chrono_literals;
        shell->tapTab(road.tab);
        settle();
        QList<QPointer<platform::ViewController>> path{front()};
        for (const ShellStep &step : road.steps) {
            SCOPED_TRACE(step.name);
            const bool opened = step.tap() && testsupport::waitFor([&] { return front() != path.last(); }, 5000ms);
            EXPECT_TRUE(opened);
            if (!opened) {
                backToTheTabs();
                return {};
            }
            settle();
            path.append(front());
        }
        return path;
    }

    // The screen a person sees: the top of the shell's stack or what is presented over it.
    static platform::ViewController *front()
    {
        platform::ViewController *top = platform::UiTrace::topViewController();
        // The shell's tab screens stand for the shell itself.
        for (platform::ViewController *c = top; c; c = c->parentViewController()) {
            if (qobject_cast<CustomTabBarController *>(c))
                return c;
        }
        return top;
    }

    // Lets replies, HUDs and the keyboard come to rest, and every slide end: a screen takes no
    // touches while one runs, and on a loaded machine one may outlast any fixed pause. A screen
    // stands once its requests have been answered: a person taps what its load has put up (a
    // row's value), not what a loaded machine has not yet filled in.
    static void settle()
    {
        using namespace std::chrono_literals;
        testsupport::waitFor([] { return platform::NetworkActivityIndicator::shared().runningRequests() == 0; });
        testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }, 3000ms);
        testsupport::waitFor([] { return platform::Animation::runningCount() == 0; });
        testsupport::spin(100ms);
    }

    // A shown row label or button with `text`, front window first; rows before buttons
    // before other labels (a screen's title says what its row said).
    static platform::View *shownText(const QString &text)
    {
        platform::View *label = nullptr;
        platform::View *inRow = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (auto *candidate : top->findChildren<platform::Label *>()) {
                if (candidate->text() != text || !candidate->isVisibleOnScreen())
                    continue;
                bool row = false;
                for (QWidget *w = candidate; w && !row; w = w->parentWidget())
                    row = qobject_cast<platform::TableViewCell *>(w) != nullptr;
                (row ? inRow : label) = candidate;
            }
        }
        if (inRow)
            return inRow;
        if (platform::Button *button = platform::UiTrace::findButton(text))
            return button;
        return label;
    }

    static std::function<bool()> tapText(const QString &text)
    {
        return [text] { return platform::TouchSimulator::tap(shownText(text)); };
    }

    static ShellStep text(const char *shown) { return {shown, tapText(QString::fromUtf8(shown))}; }

    // The header picture of the feed in front: a class feed's leads to the user's own list.
    template <typename Feed>
    static ShellStep avatar(const char *name)
    {
        return {name, [] {
                    auto *feed = qobject_cast<Feed *>(platform::UiTrace::topViewController());
                    return feed && platform::TouchSimulator::tap(feed->userImageView());
                }};
    }

    // The publish button of the list in front (an own list's, the comment list's).
    template <typename List>
    static ShellStep publish(const char *name)
    {
        return {name, [] {
                    auto *list = qobject_cast<List *>(platform::UiTrace::topViewController());
                    return list && platform::TouchSimulator::tap(list->publishButton());
                }};
    }

    static ShellStep rightItem(const char *name)
    {
        return {name, [] {
                    platform::ViewController *screen = platform::UiTrace::topViewController();
                    platform::BarButtonItem *item = screen ? screen->navigationItem()->rightBarButtonItem() : nullptr;
                    return item && platform::TouchSimulator::tap(item->customView());
                }};
    }

    // The back button of the screen in front, tapped: its own left item, else the bar's.
    static bool tapBack()
    {
        platform::ViewController *screen = platform::UiTrace::topViewController();
        if (!screen)
            return false;
        if (platform::BarButtonItem *back = screen->navigationItem()->leftBarButtonItem())
            return platform::TouchSimulator::tap(back->customView());
        platform::NavigationController *stack = screen->navigationController();
        return stack && platform::TouchSimulator::tap(stack->navigationBar()->backButton());
    }
};

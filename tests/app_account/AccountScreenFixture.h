#pragma once

// The account screens on a window of their own, every server on loopback fakes (see
// RequestFixture), a keychain that lives in memory, and helpers to read what the HUD says
// and to build the user service's SOAP replies.

#include "core_requests/RequestFixture.h"
#include "support/HudShown.h"
#include "support/RequestsOver.h"
#include "support/ScreenWindowTest.h"

#include "core/Palette.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/MemoryKeychainBackend.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPointer>

#include <memory>
#include <source_location>

class AccountScreenFixture : public testsupport::ScreenWindowTest<RequestFixture> {
protected:
    static inline testsupport::HudTexts s_hudTexts;
    QPointer<platform::NavigationController> nav;

    void SetUp() override
    {
        ScreenWindowTest::SetUp();
        s_hudTexts.restart();
        platform::Keychain::setBackend(std::make_shared<platform::MemoryKeychainBackend>());
    }

    // Puts `screen` at the root of a navigation controller on the window.
    template <class T>
    T *show(T *screen)
    {
        nav = new platform::NavigationController(screen);
        // As the app's navigation controllers look.
        nav->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
        window->setRootViewController(nav);
        testsupport::spin();
        return screen;
    }

    // The box that shows the caret takes the keys: it holds the focus and the keyboard.
    static void expectKeysGoTo(platform::TextField *box)
    {
        EXPECT_EQ(platform::Keyboard::shared().firstResponder(), box);
        EXPECT_EQ(QApplication::focusWidget(), box->editor());
        EXPECT_TRUE(platform::Keyboard::shared().isVisible());
    }

    // How many recorded requests of `server` went to `path`.
    static int callsTo(const testsupport::FakeServer &server, const QByteArray &path)
    {
        int n = 0;
        for (const testsupport::RecordedRequest &r : server.requests())
            n += r.path == path;
        return n;
    }

    static QString hud() { return platform::ProgressHUD::status(); }
    static platform::ProgressHUD::Kind hudKind() { return platform::ProgressHUD::kind(); }

    // Waits until the HUD has shown `text` since the text the last wait saw (or since the test
    // began), whether or not it is still up when the test looks.
    static bool waitForHud(const QString &text, std::source_location where = std::source_location::current())
    {
        return s_hudTexts.waitFor(text, where);
    }
    // The kind of the text the last waitForHud saw.
    static platform::ProgressHUD::Kind shownHudKind() { return s_hudTexts.lastKind(); }

    // A bad or odd reply of a list's page and what the HUD then says, for tables of cases.
    struct HudReplyCase {
        const char *name;
        testsupport::FakeReply reply;
        const char *hud;
        platform::ProgressHUD::Kind kind;
    };
    static void expectHud(const HudReplyCase &c)
    {
        EXPECT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        EXPECT_EQ(shownHudKind(), c.kind);
    }

    // A reply of the user service: `json` as the text of <operation>Result.
    static testsupport::FakeReply soapReply(const QByteArray &operation, const QByteArray &json)
    {
        QByteArray text = json;
        text.replace('&', "&amp;").replace('<', "&lt;");
        return testsupport::FakeReply::xml(testsupport::soapReplyBody(operation, text));
    }

    // The operation element's children of a SOAP request body, in order, as name and the
    // text as written (escaped).
    static QList<QPair<QString, QString>> soapChildren(const QByteArray &body, const QString &operation)
    {
        const QString text = QString::fromUtf8(body);
        const QRegularExpression outer(QStringLiteral("<%1 xmlns=\"http://tempuri.org/\">(.*)</%1>")
                                           .arg(operation),
                                       QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = outer.match(text);
        QList<QPair<QString, QString>> children;
        if (!m.hasMatch())
            return children;
        static const QRegularExpression child(QStringLiteral("<(\\w+)>([^<]*)</\\1>"));
        for (auto it = child.globalMatch(m.captured(1)); it.hasNext();) {
            const QRegularExpressionMatch c = it.next();
            children.append({c.captured(1), c.captured(2)});
        }
        return children;
    }
};

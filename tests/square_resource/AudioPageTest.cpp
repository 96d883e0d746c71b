/*
 * Drives the audio page with a web backend that records loads and ends them when told to, so the
 * tests decide when a page finishes, fails or hangs. A page is set up, pushed onto the navigation
 * stack and then judged by three things: the loads the backend saw, the loading HUD and the screen
 * on top. The HUD and the notification centre are shared by the process, while the web view
 * belongs to the page. The last test needs no screen and checks how addresses are escaped.
 */
#include "square/AudioWebViewController.h"

#include "core/AppNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RecordingWebBackend.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include "support/NavigationScreenTest.h"

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using platform::ProgressHUD;

namespace {

class AudioPageTest : public testsupport::NavigationScreenTest<> {
protected:
    // Title and address are set before the push, because the load starts as the page opens.
    AudioWebViewController *open(const QUrl &url)
    {
        auto *page = new AudioWebViewController();
        page->setPageTitle(QStringLiteral("小星星"));
        page->setUrl(url);
        return push(page);
    }
    // Needs a page that still has its web view; after the push notification below it has none.
    static platform::RecordingWebBackend *backendOf(AudioWebViewController *page)
    {
        return qobject_cast<platform::RecordingWebBackend *>(page->webView()->backend());
    }
    // The mask type counts as much as the text, since it is the mask that keeps taps from the
    // page.
    static bool loadingShown()
    {
        return ProgressHUD::isVisible() && ProgressHUD::status() == AudioWebViewController::kLoadingText
               && ProgressHUD::maskType() == ProgressHUD::MaskType::Gradient;
    }
};

} // namespace

TEST_F(AudioPageTest, EveryLoadShowsTheHudUntilItEndsAndTheMaskHoldsTheBackButton)
{
    const QUrl song(QStringLiteral("http://127.0.0.1:9/media/3.mp3"));
    AudioWebViewController *page = open(song);
    platform::RecordingWebBackend *backend = backendOf(page);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->startedLoads(), QList<QUrl>{song});
    EXPECT_EQ(page->webView()->frame(), page->view()->bounds());
    EXPECT_EQ(page->view()->bounds().height(), 568 - 64);
    EXPECT_TRUE(loadingShown());
    testsupport::screenshot(window.get(), QStringLiteral("audio_web_page_loading"));

    // The mask keeps the back button from the finger while the page loads.
    platform::TouchSimulator::tap(QPointF(22, 42));
    // Gives a wrongly accepted tap time to pop the page before the check that it is still there.
    testsupport::spin(100ms);
    EXPECT_EQ(navigation->topViewController(), page);

    backend->finishLoad();
    EXPECT_FALSE(ProgressHUD::isVisible());
    // A load within the page (a frame, a redirect) shows it again; a failure ends it too.
    backend->followLink(QUrl(QStringLiteral("http://127.0.0.1:9/media/3-frame.html")));
    EXPECT_TRUE(loadingShown());
    backend->failLoad(404, QStringLiteral("Not Found"));
    EXPECT_FALSE(ProgressHUD::isVisible());
    EXPECT_EQ(navigation->topViewController(), page) << "a failed page stays, empty";

    // The same point as before, now with no mask: that it leads home also shows that the earlier
    // tap was aimed at the back button.
    platform::TouchSimulator::tap(QPointF(22, 42));
    EXPECT_TRUE(testsupport::waitFor([&] { return navigation->topViewController() == home; }));
}

TEST_F(AudioPageTest, APushTapBlanksThePageAndItStays)
{
    AudioWebViewController *page = open(QUrl(QStringLiteral("http://127.0.0.1:9/media/3.mp3")));
    // Fetched before the notification, as the page gives up its web view then. The QPointer turns
    // null if the backend is deleted, which the ASSERT below checks before reading from it.
    QPointer<platform::RecordingWebBackend> backend = backendOf(page);
    backend->finishLoad();
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TouchAPNStatusBar);
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->startedLoads().last(), QUrl(QStringLiteral("about:blank")));
    EXPECT_EQ(page->webView(), nullptr);
    EXPECT_FALSE(ProgressHUD::isVisible());
    EXPECT_EQ(navigation->topViewController(), page);
}

TEST_F(AudioPageTest, AStalledLoadLetsGoOfTheMask)
{
    auto *page = new AudioWebViewController();
    page->setUrl(QUrl(QStringLiteral("http://127.0.0.1:9/media/slow.mp3")));
    // Set before the push so that it applies to this load. The backend is told neither to finish
    // nor to fail, so the timeout alone can take the HUD away.
    page->setLoadingTimeoutMs(200);
    push(page);
    EXPECT_TRUE(loadingShown());
    EXPECT_TRUE(testsupport::waitFor([] { return !ProgressHUD::isVisible(); }, 3s));
}

TEST(AudioPageAddress, ResourceAddressesAreEscapedTolerantly)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("http://host/media/3.mp3"), QStringLiteral("http://host/media/3.mp3")},
        {QStringLiteral("http://host/儿歌/小 星星.mp3"), QStringLiteral("http://host/%E5%84%BF%E6%AD%8C/%E5%B0%8F%20%E6%98%9F%E6%98%9F.mp3")},
        {QStringLiteral("http://host/a%20b.mp3"), QStringLiteral("http://host/a%20b.mp3")},
    };
    // Compares the encoded bytes: a plain space becomes %20, while a %20 already there stays and
    // does not turn into %2520.
    for (const auto &c : cases)
        EXPECT_EQ(AudioWebViewController::urlForResource(c.in).toEncoded(), c.out.toUtf8()) << c.in.toStdString();
}

#include "NetTestHelpers.h"
#include "StuckResolver.h"

#include "platform/foundation/NetBackend.h"
#include "platform/net/HttpTransferEngine.h"

#include <atomic>
#include <future>

using platform::HttpError;
using platform::HttpRequest;
using testsupport::FakeReply;
using testsupport::FakeServer;

namespace {

// Long past any load: a lookup the network thread waited for shows as a call that ends only
// once the resolver gives up.
std::chrono::milliseconds lookupGiveUp()
{
    return testsupport::scaled(std::chrono::milliseconds(60000));
}

class StuckLookupTest : public ::testing::Test {
protected:
    FakeServer server;

    void SetUp() override
    {
        stuckresolver::hold(lookupGiveUp());
        server.on("GET", "/alone", FakeReply::text("alone"));
    }
    void TearDown() override { stuckresolver::release(); }

    // Waits until the network thread is inside the lookup of the `n`th stuck name.
    static void awaitLookup(int n)
    {
        testsupport::waitFor([n] { return stuckresolver::begun() >= n && stuckresolver::holding() > 0; });
    }

    // A call to the loopback server started now: whether it ended while the stuck lookup
    // still held.
    bool callEndsBesideTheLookup()
    {
        const auto request = HttpRequest::create(QUrl(server.url(QStringLiteral("/alone"))));
        bool endedWhileHeld = false;
        request->setFinishedCallback([&](HttpRequest &) { endedWhileHeld = stuckresolver::holding() > 0; });
        EXPECT_TRUE(runToEnd(request));
        EXPECT_EQ(request->error(), HttpError::None) << request->errorString().toStdString();
        EXPECT_EQ(request->responseData(), "alone");
        return endedWhileHeld;
    }
};

} // namespace

// A transfer whose name is still being looked up ends at once when it is cancelled or its
// time runs out, and the one network thread goes on with every other transfer meanwhile.
TEST_F(StuckLookupTest, EndingALookupHoldsNoOtherTransfer)
{
    const struct {
        const char *name;
        bool cancel;
        int timeoutMs;
    } cases[] = {
        {"cancelled", true, HttpRequest::kDefaultTimeoutMs},
        {"timed out", false, 300},
    };
    int lookups = stuckresolver::begun();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto stuck = HttpRequest::create(QUrl(QStringLiteral("http://pictures.stuck.test/a.jpg")));
        stuck->setTimeout(c.timeoutMs);
        CallbackLog log;
        recordCallbacks(stuck, log);
        stuck->startAsynchronous();
        awaitLookup(++lookups);
        if (c.cancel) {
            stuck->cancel();
        } else {
            testsupport::waitFor([&] { return stuck->isEnded(); });
            EXPECT_EQ(log.events, QStringList({"started", "failed"}));
            EXPECT_EQ(log.error, HttpError::Timeout);
        }
        EXPECT_TRUE(callEndsBesideTheLookup()) << "the network thread waited for the lookup";
    }
}

// Quitting while a name is looked up returns at once: the app's window closes, whatever the
// resolver does.
TEST_F(StuckLookupTest, QuittingDuringALookupReturnsAtOnce)
{
    struct QuietListener : platform::HttpTransferListener {
        void transferHead(quint64, const platform::HttpTransferHead &) override {}
        void transferWrote(quint64, qint64) override {}
        void transferEnded(quint64, const platform::HttpTransferEnd &) override {}
    } listener;
    const platform::NetBackendModule *module = platform::NetBackend::module();
    ASSERT_TRUE(module);
    std::unique_ptr<platform::HttpTransferEngine> engine(module->makeEngine(&listener));
    const int lookups = stuckresolver::begun();
    platform::HttpTransferOrder order;
    order.url = QUrl(QStringLiteral("http://api.stuck.test/login"));
    engine->start(1, order);
    awaitLookup(lookups + 1);
    std::atomic<bool> heldWhenDone{false};
    auto quit = std::async(std::launch::async, [&] {
        engine->shutdown();
        heldWhenDone = stuckresolver::holding() > 0;
    });
    // The resolver gives up by itself long after; a shutdown that waited for it ends then.
    quit.wait();
    EXPECT_TRUE(heldWhenDone.load()) << "the quit waited for the lookup";
}

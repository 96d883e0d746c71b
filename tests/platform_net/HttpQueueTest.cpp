/*
 * Checks how requests run, end and are cancelled on the shared queue and in a batch, and how the
 * activity indicator follows them. A fake server holds its replies behind a gate or a delay, so
 * that a request is still under way when a test cancels it or looks at it. Callbacks write into a
 * log or a counter, and the tests compare that with the exact events expected, often again after
 * the held replies are let go, when a late answer would show. The shared queue and the indicator
 * outlive each test, so what one test leaves running would be counted in the next.
 */
#include "NetTestHelpers.h"

#include "platform/net/HttpBatchQueue.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "support/RequestsOver.h"

#include <atomic>

using platform::HttpBatchQueue;
using platform::HttpError;
using platform::HttpQueue;
using platform::HttpRequest;
using platform::NetworkActivityIndicator;
using testsupport::FakeReply;
using testsupport::FakeServer;
using namespace std::chrono_literals;

class HttpQueueTest : public ::testing::Test {
protected:
    FakeServer server;

    // Runs while the fixture's server still exists, and leaves the shared queue empty for the next
    // test's operation counts.
    void TearDown() override { HttpQueue::shared().cancelAll(); }

    // Gives back a request that is set up but not started, so that a test can start several
    // together or cancel one first. The owner may be null.
    platform::HttpRequestPtr slowRequest(QObject *owner, CallbackLog &log)
    {
        auto r = HttpRequest::create(QUrl(server.url("/slow")));
        r->setOwner(owner);
        recordCallbacks(r, log);
        return r;
    }
};

TEST_F(HttpQueueTest, ScreenCancelsOnlyTheRequestsItStarted)
{
    // Both are answered only once one has been cancelled.
    const testsupport::ReplyGate cancelled;
    server.on("GET", "/slow", FakeReply::text("done").heldBy(cancelled));
    QObject loginScreen, profileScreen;
    CallbackLog loginLog, profileLog;
    auto login = slowRequest(&loginScreen, loginLog);
    auto profile = slowRequest(&profileScreen, profileLog);
    login->startAsynchronous();
    profile->startAsynchronous();
    ASSERT_EQ(HttpQueue::shared().operationCount(), 2);
    // Both have to be at the server before the cancel, or it might only stop a request that was
    // never sent.
    ASSERT_TRUE(server.waitForRequests(2, kMustCome));

    // The log is read with no wait after this call, so the callback has to come from within it.
    // Cancelling by owner reports only "cancelled", where cancel() on the request itself reports
    // "failed" as well.
    HttpQueue::shared().cancelAllOwnedBy(&profileScreen);
    EXPECT_EQ(profileLog.events, QStringList({"started", "cancelled"}));
    EXPECT_EQ(HttpQueue::shared().operations(), QList<platform::HttpRequestPtr>({login}));

    releaseHeldReplies(server, cancelled);
    ASSERT_TRUE(testsupport::waitFor([&] { return login->isEnded(); }, kMustCome));
    EXPECT_EQ(loginLog.events, QStringList({"started", "finished"}));
    EXPECT_EQ(login->responseString(), QStringLiteral("done"));
    // Looked at again now that the held replies are out: an answer to a cancelled request must add
    // no event.
    EXPECT_EQ(profileLog.events, QStringList({"started", "cancelled"}));
    EXPECT_EQ(HttpQueue::shared().operationCount(), 0);
}

TEST_F(HttpQueueTest, CancelAllEndsEveryRunningRequest)
{
    // The delay leaves time to cancel all three before any is answered.
    server.on("GET", "/slow", FakeReply::text("done").withDelay(400ms));
    QObject a, b, c;
    CallbackLog logA, logB, logC;
    auto ra = slowRequest(&a, logA);
    auto rb = slowRequest(&b, logB);
    auto rc = slowRequest(&c, logC);
    for (const auto &r : {ra, rb, rc})
        r->startAsynchronous();
    ASSERT_EQ(HttpQueue::shared().operationCount(), 3);

    HttpQueue::shared().cancelAll();
    EXPECT_EQ(HttpQueue::shared().operationCount(), 0);
    for (const CallbackLog *log : {&logA, &logB, &logC})
        EXPECT_EQ(log->events.last(), QStringLiteral("cancelled"));
}

TEST_F(HttpQueueTest, DestroyedOwnerCancelsItsRequestsQuietly)
{
    const testsupport::ReplyGate ownerGone;
    server.on("GET", "/slow", FakeReply::text("done").heldBy(ownerGone));
    auto screen = std::make_unique<QObject>();
    CallbackLog log;
    auto r = slowRequest(screen.get(), log);
    r->startAsynchronous();
    ASSERT_TRUE(server.waitForRequests(1, kMustCome));
    // The request has to end within the owner's destructor, as nothing is waited for before the
    // next check. No "cancelled" is logged, since callbacks may refer to the owner that is going.
    screen.reset();
    EXPECT_TRUE(r->isEnded());
    releaseHeldReplies(server, ownerGone);
    EXPECT_EQ(log.events, QStringList({"started"}));
    EXPECT_EQ(HttpQueue::shared().operationCount(), 0);
}

// A caller's object that the request's callbacks keep alive, and that holds the request
// and clears its callbacks when it goes (as a request class wrapping this one does).
struct CallbackOwner {
    platform::HttpRequestPtr request;
    // The last reference to this object can be the one in the request's own callbacks. Then this
    // runs while the request is dropping them, and clearCallbacks() is entered a second time on
    // the same request.
    ~CallbackOwner()
    {
        if (request)
            request->clearCallbacks();
    }
};

TEST_F(HttpQueueTest, CallbacksMayHoldWhatHoldsTheRequest)
{
    server.on("GET", "/slow", FakeReply::text("done").withDelay(300ms));
    // The ring of request, callback and holder is broken in two ways: by the owner's end, and by
    // clearing the callbacks directly.
    for (const bool destroyOwner : {true, false}) {
        auto screen = std::make_unique<QObject>();
        std::weak_ptr<HttpRequest> watch;
        {
            auto r = HttpRequest::create(QUrl(server.url("/slow")));
            r->setOwner(screen.get());
            auto holder = std::make_shared<CallbackOwner>();
            holder->request = r;
            r->setFinishedCallback([holder](HttpRequest &) {});
            r->setCancelledCallback([holder](HttpRequest &) {});
            r->startAsynchronous();
            // Past this block the test holds only a weak pointer, so whatever still keeps the
            // request alive is the ring itself or the queue.
            watch = r;
        }
        if (destroyOwner)
            screen.reset();
        else
            watch.lock()->clearCallbacks();
        // Expiry proves that the ring is gone; a callback left in place would keep the request for
        // good and run this into the time limit.
        ASSERT_TRUE(testsupport::waitFor([&] { return watch.expired(); }, kMustCome)) << destroyOwner;
    }
}

TEST_F(HttpQueueTest, CancelReportsFailureOnceAndOnlyOnce)
{
    const testsupport::ReplyGate cancelled;
    server.on("GET", "/slow", FakeReply::text("done").heldBy(cancelled));
    CallbackLog log;
    auto r = slowRequest(nullptr, log);
    r->startAsynchronous();
    // The second call must find the request already ended and report nothing more.
    r->cancel();
    r->cancel();
    releaseHeldReplies(server, cancelled);
    EXPECT_EQ(log.events, QStringList({"started", "cancelled", "failed"}));
    EXPECT_EQ(log.error, HttpError::Cancelled);

    // Not yet started: it never reaches the server.
    CallbackLog idleLog;
    auto idle = slowRequest(nullptr, idleLog);
    idle->cancel();
    // Starting after a cancel does nothing: the log gets no "started", and the two events from the
    // cancel stay the only ones.
    idle->startAsynchronous();
    testsupport::spin();
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(idleLog.events, QStringList({"cancelled", "failed"}));
}

TEST_F(HttpQueueTest, ActivityIndicatorFollowsRunningRequestsAndTheApp)
{
    auto &indicator = NetworkActivityIndicator::shared();
    QList<bool> changes;
    // Declared after the list, so destroyed before it: the connection to the shared indicator is
    // cut while the list still exists.
    QObject context;
    QObject::connect(&indicator, &NetworkActivityIndicator::visibleChanged, &context,
                     [&changes](bool visible) { changes << visible; });
    const testsupport::ReplyGate looked;
    server.on("GET", "/slow", FakeReply::text("done").heldBy(looked));
    CallbackLog a, b;
    auto first = slowRequest(nullptr, a), second = slowRequest(nullptr, b);
    first->startAsynchronous();
    second->startAsynchronous();
    EXPECT_TRUE(testsupport::waitFor([&] { return indicator.runningRequests() == 2; }));
    EXPECT_TRUE(indicator.isVisible());
    looked.open();
    ASSERT_TRUE(testsupport::waitFor([&] { return first->isEnded() && second->isEnded(); }, kMustCome));
    EXPECT_EQ(indicator.runningRequests(), 0);
    EXPECT_FALSE(indicator.isVisible());

    indicator.setVisible(true);
    EXPECT_TRUE(indicator.isVisible());
    indicator.setVisible(false);
    // The two overlapping requests give one true and one false between them, not a pair each; the
    // second pair comes from the setVisible() calls.
    EXPECT_EQ(changes, QList<bool>({true, false, true, false}));
}

// Counts how many requests the server is handling at once.
struct ConcurrencyProbe {
    std::atomic<int> now {0};
    std::atomic<int> most {0};

    // The handler keeps a pointer to this probe, which therefore has to outlive the last request
    // served.
    testsupport::FakeHandler handler(std::chrono::milliseconds hold)
    {
        return [this, hold](const testsupport::RecordedRequest &request) {
            const int current = ++now;
            int seen = most.load();
            // Raises the maximum without a lock. If handlers with 2 and 3 race from 1 and the 3 is
            // stored first, the other's exchange fails, seen becomes 3 and the loop ends with 3
            // kept.
            while (current > seen && !most.compare_exchange_weak(seen, current)) {
            }
            // Held open so that a second request sent too early would overlap and be counted.
            std::this_thread::sleep_for(hold);
            --now;
            return FakeReply::text(request.path);
        };
    }
};

TEST_F(HttpQueueTest, BatchSendsOneAtATimeAndReportsEachAndTheEnd)
{
    ConcurrencyProbe probe;
    server.onAny(probe.handler(60ms));
    HttpBatchQueue batch;
    QStringList events;
    batch.setRequestStartedCallback([&](HttpRequest &r) { events << "start " + r.userInfo()["name"].toString(); });
    batch.setRequestFinishedCallback([&](HttpRequest &r) { events << "finish " + r.responseString(); });
    batch.setRequestFailedCallback([&](HttpRequest &r) { events << "fail " + r.userInfo()["name"].toString(); });
    batch.setQueueFinishedCallback([&] { events << QStringLiteral("end"); });
    for (const char *name : {"0", "1", "2"}) {
        auto r = HttpRequest::create(QUrl(server.url(QStringLiteral("/photo/%1").arg(name))));
        r->setUserInfo({{QStringLiteral("name"), QString::fromLatin1(name)}});
        r->addFile("jpeg", QStringLiteral("picture.jpg"), QStringLiteral("image/jpeg"), QStringLiteral("file"));
        batch.add(r);
    }
    batch.go();
    ASSERT_TRUE(testsupport::waitFor([&] { return events.contains(QStringLiteral("end")); }, kMustCome));
    // No limit was set on the batch, so this order also pins its default: the next request starts
    // only after the one before has reported.
    EXPECT_EQ(events, QStringList({"start 0", "finish /photo/0", "start 1", "finish /photo/1", "start 2",
                                   "finish /photo/2", "end"}));
    EXPECT_EQ(probe.most.load(), 1);
    EXPECT_EQ(HttpQueue::shared().operationCount(), 0);  // a batch is not on the shared queue
}

TEST_F(HttpQueueTest, BatchWithCancelOnFailureReportsTheRestAsFailed)
{
    // "/a" is never answered; "/fail" fails once "/a" is under way beside it. It is cut
    // short after its headers, since Qt would resend a request dropped before any reply.
    const testsupport::ReplyGate never;
    server.on("GET", "/a", FakeReply::text("late").heldBy(never));
    server.on("GET", "/fail", [this](const testsupport::RecordedRequest &) {
        // Waits up to 5 seconds (500 times 10 ms). The count includes this request, so 2 means
        // that the other one has arrived.
        for (int i = 0; i < 500 && server.requestCount() < 2; ++i)
            std::this_thread::sleep_for(10ms);
        return FakeReply::truncated("partial reply", 3);
    });
    HttpBatchQueue batch;
    // Two places for four requests: "/fail" and "/a" run, while "/b" and "/c" are still waiting
    // when the failure comes.
    batch.setMaxConcurrent(2);
    batch.setCancelsOnFailure(true);
    QStringList failed;
    int finished = 0, ends = 0;
    batch.setRequestFinishedCallback([&](HttpRequest &) { ++finished; });
    batch.setRequestFailedCallback([&](HttpRequest &r) { failed << r.url().path(); });
    batch.setQueueFinishedCallback([&] { ++ends; });
    for (const char *path : {"/fail", "/a", "/b", "/c"})
        batch.add(HttpRequest::create(QUrl(server.url(QString::fromLatin1(path)))));
    batch.go();
    ASSERT_TRUE(testsupport::waitFor([&] { return ends > 0; }, kMustCome));
    // Time for a second end or a late finish to show itself before the counts are checked.
    testsupport::spin(100ms);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(finished, 0);
    // The one that failed comes first, then the running one, then those never sent, in the order
    // they were added.
    EXPECT_EQ(failed, QStringList({"/fail", "/a", "/b", "/c"}));
    QStringList sent;
    for (const auto &request : server.requests())
        sent << QString::fromUtf8(request.path);
    // The first two go out side by side and may arrive in either order.
    sent.sort();
    EXPECT_EQ(sent, QStringList({"/a", "/fail"}));
}

TEST_F(HttpQueueTest, BatchResetStopsQuietly)
{
    const testsupport::ReplyGate reset;
    server.onAny(FakeReply::text("ok").heldBy(reset));
    HttpBatchQueue batch;
    int callbacks = 0;
    // One counter serves all three callbacks, as none of them may be called after a reset.
    batch.setRequestFinishedCallback([&](HttpRequest &) { ++callbacks; });
    batch.setRequestFailedCallback([&](HttpRequest &) { ++callbacks; });
    batch.setQueueFinishedCallback([&] { ++callbacks; });
    batch.add(HttpRequest::create(QUrl(server.url("/a"))));
    batch.add(HttpRequest::create(QUrl(server.url("/b"))));
    batch.go();
    // The reset then meets one request under way and one still waiting.
    ASSERT_TRUE(server.waitForRequests(1, kMustCome));
    batch.reset();
    releaseHeldReplies(server, reset);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(batch.requestCount(), 0);
    // Only the first request ever went out; the waiting one was dropped with the batch.
    EXPECT_EQ(requestsBeside(server), 1);
}

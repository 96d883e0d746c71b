/*
 * Checks that removing one owner's requests from the shared queue leaves other owners' requests
 * running and calls none of the removed requests' callbacks. Three requests are held at the
 * server, two are dropped, and the replies are then released.
 */
#include "core/foundation/VUXOperationQueue.h"

#include "support/FakeServer.h"
#include "support/RequestsOver.h"
#include "support/TestSupport.h"

#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(VUXOperationQueue, DropsOnlyTheDelegatesRequestsAndSilently)
{
    testsupport::FakeServer server;
    // No answer before the screen's requests have been dropped.
    const testsupport::ReplyGate dropped;
    server.onAny(testsupport::FakeReply::text("late").heldBy(dropped));
    QObject screen, other;
    QStringList heard;
    // The callbacks write to `heard` by reference, so the test must see the requests end before it
    // returns; `tag` is copied because it is a temporary.
    const auto start = [&](QObject *owner, const QString &tag) {
        auto request = platform::HttpRequest::create(QUrl(server.url(QStringLiteral("/") + tag)));
        request->setOwner(owner);
        request->setFinishedCallback([&heard, tag](platform::HttpRequest &) { heard << tag + QStringLiteral(":finished"); });
        request->setFailedCallback([&heard, tag](platform::HttpRequest &) { heard << tag + QStringLiteral(":failed"); });
        request->setCancelledCallback([&heard, tag](platform::HttpRequest &) { heard << tag + QStringLiteral(":cancelled"); });
        platform::HttpQueue::shared().add(request);
    };
    start(&screen, QStringLiteral("a"));
    start(&other, QStringLiteral("b"));
    start(&screen, QStringLiteral("c"));
    // Once the server has all three, the removal acts on requests already under way.
    ASSERT_TRUE(server.waitForRequests(3));

    EXPECT_EQ(&VUXOperationQueue::mainQueue(), &VUXOperationQueue::mainQueue());
    VUXOperationQueue::mainQueue().removeOperationsWithDelegate(&screen);
    dropped.open();
    ASSERT_TRUE(testsupport::waitFor([&] { return platform::HttpQueue::shared().operationCount() == 0; }));
    testsupport::waitForRequestsToEnd();
    // Neither a failure nor a cancellation is heard for `a` and `c`.
    EXPECT_EQ(heard, QStringList{QStringLiteral("b:finished")});
}

} // namespace

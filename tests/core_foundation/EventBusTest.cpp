/*
 * Exercises ObjectKit's event functions by watching, posting and unwatching, then comparing what
 * the watcher heard. Watcher turns deliveries into short texts such as "h:E", so one list
 * comparison checks the handler, the event and the order together. The tests share the event names
 * and the default notification center, and each uses its own local watcher. Posts made on the
 * test's own thread are checked at once, while posts from a background thread to a main watch need
 * the event loop to run first.
 */
#include "core/foundation/ObjectKit.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>
#include <thread>

namespace {

const QString E = QStringLiteral("E");
const QString F = QStringLiteral("F");

class Watcher : public QObject {
public:
    QStringList heard;
    void onEvent(const platform::Notification &n) { heard << QStringLiteral("action:") + n.name; }
    // The closure keeps a copy of tag but only a pointer to this watcher, so it must not run after
    // the watcher is gone. With tag "h" and event E it appends "h:E".
    HXEvent::Handler recorder(const QString &tag)
    {
        return [this, tag](const platform::Notification &n) { heard << tag + QLatin1Char(':') + n.name; };
    }
};

TEST(EventBus, WatchingAgainReplacesTheWatch)
{
    Watcher watcher;
    QObject poster;
    ObjectKit::hxWatchObjectEventBlock(&watcher, nullptr, E, watcher.recorder(QStringLiteral("first")));
    // A watcher holds one watch per event name, and the main and plain variants share that slot,
    // so this call displaces the handler registered above.
    ObjectKit::hxWatchObjectEventMainBlock(&watcher, nullptr, E, watcher.recorder(QStringLiteral("second")));
    ObjectKit::hxPostEventUserInfo(&poster, E);
    EXPECT_EQ(watcher.heard, QStringList{QStringLiteral("second:E")});
    EXPECT_EQ(ObjectKit::hxEvents(&watcher).size(), 1);
}

struct FilterCase {
    const char *label;
    bool filterOnA;
    bool postByA;
    bool delivered;
};

TEST(EventBus, SenderFilter)
{
    const FilterCase cases[] = {
        {"filter A, post by A", true, true, true},
        {"filter A, post by B", true, false, false},
        {"no filter, post by A", false, true, true},
        {"no filter, post by B", false, false, true},
    };
    for (const auto &c : cases) {
        // A new watcher for each row keeps one row's watch and its heard list from counting in the
        // next.
        Watcher watcher;
        QObject a, b;
        ObjectKit::hxWatchObjectEventBlock(&watcher, c.filterOnA ? &a : nullptr, E, watcher.recorder(QStringLiteral("h")));
        ObjectKit::hxPostEventUserInfo(c.postByA ? &a : &b, E);
        EXPECT_EQ(watcher.heard.size(), c.delivered ? 1 : 0) << c.label;
    }
}

TEST(EventBus, UnwatchingByEventBySenderAndAll)
{
    Watcher watcher;
    QObject a, b;
    const QString G = QStringLiteral("G");
    ObjectKit::hxWatchObjectEventBlock(&watcher, &a, E, watcher.recorder(QStringLiteral("h")));
    ObjectKit::hxWatchObjectEventBlock(&watcher, nullptr, F, watcher.recorder(QStringLiteral("h")));
    ObjectKit::hxWatchObjectEventBlock(&watcher, &b, G, watcher.recorder(QStringLiteral("h")));

    // Removal by sender drops just the watch filtered on a, the one for E. F has no filter and G
    // is filtered on b, so both stay.
    ObjectKit::hxUnwatchObject(&watcher, &a);
    for (const QString &event : {E, F, G}) {
        ObjectKit::hxPostEventUserInfo(&a, event);
        ObjectKit::hxPostEventUserInfo(&b, event);
    }
    // Of the six posts, F is heard from a and from b, and G only from b. The list order is the
    // posting order.
    EXPECT_EQ(watcher.heard, (QStringList{QStringLiteral("h:F"), QStringLiteral("h:F"), QStringLiteral("h:G")}));

    watcher.heard.clear();
    // G was watched with b as its sender, yet naming a still removes it, because the event name
    // alone decides.
    ObjectKit::hxUnwatchObjectEvent(&watcher, &a, G); // the object argument does not matter
    ObjectKit::hxPostEventUserInfo(&b, G);
    EXPECT_TRUE(watcher.heard.isEmpty());

    ObjectKit::hxUnwatchEvents(&watcher);
    ObjectKit::hxPostEventUserInfo(&b, F);
    EXPECT_TRUE(watcher.heard.isEmpty());
    EXPECT_TRUE(ObjectKit::hxEvents(&watcher).isEmpty());
    // Unwatching an unknown event must be harmless, here on a watcher that has no watches left.
    ObjectKit::hxUnwatchObjectEvent(&watcher, nullptr, QStringLiteral("never watched"));
}

TEST(EventBus, ActionsAndDirectPostsMeet)
{
    Watcher watcher;
    ObjectKit::hxWatchObjectEventAction(&watcher, nullptr, E, &Watcher::onEvent);
    ObjectKit::hxWatchObjectEventMainAction(&watcher, nullptr, F, &Watcher::onEvent);
    // Posting straight to the center must reach watches made through ObjectKit, since both use the
    // same center.
    platform::NotificationCenter::defaultCenter().post(E);
    ObjectKit::hxPostEventUserInfo(nullptr, F);
    EXPECT_EQ(watcher.heard, (QStringList{QStringLiteral("action:E"), QStringLiteral("action:F")}));
}

TEST(EventBus, MainWatchPostedFromABackgroundThreadRunsOnTheMainThread)
{
    Watcher watcher;
    QObject poster;
    QThread *ranOn = nullptr;
    platform::Notification received;
    ObjectKit::hxWatchObjectEventMainBlock(&watcher, nullptr, E, [&](const platform::Notification &n) {
        ranOn = QThread::currentThread();
        received = n;
    });
    const QVariantMap info{{QStringLiteral("Type"), 2}, {QStringLiteral("aps"), QVariantMap{{QStringLiteral("badge"), 3}}}};
    // The join ends only the posting thread. The handler may still be pending, so the test waits
    // for ranOn to be set before it reads received.
    std::thread([&] { ObjectKit::hxPostEventUserInfo(&poster, E, info); }).join();
    ASSERT_TRUE(testsupport::waitFor([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QThread::currentThread());
    EXPECT_EQ(received.object, &poster);
    EXPECT_EQ(received.userInfo, info);
}

TEST(EventBus, AWatchDiesWithItsWatcher)
{
    int calls = 0;
    auto watcher = std::make_unique<Watcher>();
    ObjectKit::hxWatchObjectEventMainBlock(watcher.get(), nullptr, E, [&](const platform::Notification &) { ++calls; });
    std::thread([] { ObjectKit::hxPostEventUserInfo(nullptr, E); }).join();
    watcher.reset(); // the delivery is still queued
    // Spinning gives the queued delivery its chance to run. Without it the count would be zero
    // simply because nothing had been dispatched yet.
    testsupport::spin(std::chrono::milliseconds(20));
    // A second post, from this thread, checks the direct route as well as the queued one.
    ObjectKit::hxPostEventUserInfo(nullptr, E);
    EXPECT_EQ(calls, 0);
}

TEST(EventBus, RecordDescription)
{
    Watcher watcher;
    ObjectKit::hxWatchObjectEventBlock(&watcher, nullptr, E, watcher.recorder(QStringLiteral("h")));
    EXPECT_EQ(ObjectKit::hxEvents(&watcher).value(E)->description(), QStringLiteral("E : (null) : block"));
}

} // namespace

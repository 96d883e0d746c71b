#include "platform/foundation/NotificationCenter.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using platform::Delivery;
using platform::Notification;
using platform::NotificationCenter;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter center;
};

} // namespace

TEST_F(NotificationCenterTest, FiltersByNameAndSender)
{
    QObject a, b;
    const struct {
        const char *name;
        QString observed;
        const QObject *filter;
        QString posted;
        QObject *poster;
        bool delivered;
    } cases[] = {
        {"same name, any sender", QStringLiteral("E"), nullptr, QStringLiteral("E"), &a, true},
        {"same name, no sender", QStringLiteral("E"), nullptr, QStringLiteral("E"), nullptr, true},
        {"other name", QStringLiteral("E"), nullptr, QStringLiteral("F"), &a, false},
        {"all names", QString(), nullptr, QStringLiteral("F"), &a, true},
        {"filtered sender matches", QStringLiteral("E"), &a, QStringLiteral("E"), &a, true},
        {"filtered sender differs", QStringLiteral("E"), &a, QStringLiteral("E"), &b, false},
        {"filtered sender, anonymous post", QStringLiteral("E"), &a, QStringLiteral("E"), nullptr, false},
    };
    for (const auto &c : cases) {
        QObject observer;
        int runs = 0;
        center.addObserver(&observer, c.observed, [&](const Notification &) { ++runs; },
                           Delivery::PostingThread, c.filter);
        center.post(c.posted, c.poster);
        EXPECT_EQ(runs, c.delivered ? 1 : 0) << c.name;
    }
}

TEST_F(NotificationCenterTest, DeliversNameSenderAndUserInfoUnchanged)
{
    QObject observer, sender;
    Notification seen;
    center.addObserver(&observer, QStringLiteral("NotificationTouchAPNStatusBar"),
                       [&](const Notification &n) { seen = n; });
    const QVariantMap info{{QStringLiteral("Type"), 1}, {QStringLiteral("aps"), QVariantMap{{QStringLiteral("badge"), 3}}}};
    center.post(QStringLiteral("NotificationTouchAPNStatusBar"), &sender, info);
    EXPECT_EQ(seen.name, QStringLiteral("NotificationTouchAPNStatusBar"));
    EXPECT_EQ(seen.object, &sender);
    EXPECT_EQ(seen.userInfo, info);
}

TEST_F(NotificationCenterTest, ObservationDiesWithItsObserver)
{
    int runs = 0;
    for (Delivery delivery : {Delivery::PostingThread, Delivery::MainThread}) {
        auto observer = std::make_unique<QObject>();
        center.addObserver(observer.get(), QStringLiteral("E"), [&](const Notification &) { ++runs; }, delivery);
        observer.reset();
        center.post(QStringLiteral("E"));
    }
    testsupport::spin();
    EXPECT_EQ(runs, 0);
}

TEST_F(NotificationCenterTest, QueuedMainThreadDeliveryIsDroppedWhenObserverDies)
{
    auto observer = std::make_unique<QObject>();
    auto other = std::make_unique<QObject>();
    int observerRuns = 0, otherRuns = 0;
    center.addObserver(observer.get(), QStringLiteral("E"), [&](const Notification &) { ++observerRuns; });
    center.addObserver(other.get(), QStringLiteral("E"), [&](const Notification &) { ++otherRuns; });

    std::thread poster([&] { center.post(QStringLiteral("E")); });
    poster.join();
    EXPECT_EQ(observerRuns, 0) << "posted off the main thread, so queued";
    observer.reset();
    ASSERT_TRUE(testsupport::waitFor([&] { return otherRuns == 1; }));
    testsupport::spin();
    EXPECT_EQ(observerRuns, 0);
}

TEST_F(NotificationCenterTest, RunsEachHandlerOnTheThreadItAskedFor)
{
    QObject observer;
    std::atomic<QThread *> mainSeen{nullptr}, postingSeen{nullptr};
    std::atomic<bool> postingRanBeforeReturn{false};
    center.addObserver(&observer, QStringLiteral("E"), [&](const Notification &) { mainSeen = QThread::currentThread(); },
                       Delivery::MainThread);
    center.addObserver(&observer, QStringLiteral("E"), [&](const Notification &) { postingSeen = QThread::currentThread(); },
                       Delivery::PostingThread);
    QThread *posterThread = nullptr;
    std::thread poster([&] {
        posterThread = QThread::currentThread();
        center.post(QStringLiteral("E"));
        postingRanBeforeReturn = postingSeen.load() != nullptr;
    });
    poster.join();
    EXPECT_TRUE(postingRanBeforeReturn);
    EXPECT_EQ(postingSeen.load(), posterThread);
    ASSERT_TRUE(testsupport::waitFor([&] { return mainSeen.load() != nullptr; }));
    EXPECT_EQ(mainSeen.load(), QCoreApplication::instance()->thread());
}

TEST_F(NotificationCenterTest, RemovalStopsDeliveryPrecisely)
{
    QObject observer;
    QStringList runs;
    auto record = [&](const QString &tag) { return [&runs, tag](const Notification &n) { runs << tag + n.name; }; };
    center.addObserver(&observer, QStringLiteral("E"), record(QStringLiteral("1")), Delivery::PostingThread);
    center.addObserver(&observer, QStringLiteral("F"), record(QStringLiteral("2")), Delivery::PostingThread);
    const quint64 third = center.addObserver(&observer, QStringLiteral("F"), record(QStringLiteral("3")), Delivery::PostingThread);

    center.removeObservation(third);
    center.post(QStringLiteral("F"));
    center.removeObserver(&observer, QStringLiteral("E"));
    center.post(QStringLiteral("E"));
    center.post(QStringLiteral("F"));
    center.removeObserver(&observer);
    center.post(QStringLiteral("F"));
    EXPECT_EQ(runs, (QStringList{QStringLiteral("2F"), QStringLiteral("2F")}));
}

TEST_F(NotificationCenterTest, HandlerMayRemoveObservationsDuringAPost)
{
    QObject first, second;
    int secondRuns = 0;
    center.addObserver(&first, QStringLiteral("E"), [&](const Notification &) {
        center.removeObserver(&first);
        center.removeObserver(&second);
    });
    center.addObserver(&second, QStringLiteral("E"), [&](const Notification &) { ++secondRuns; });
    center.post(QStringLiteral("E"));
    center.post(QStringLiteral("E"));
    EXPECT_EQ(secondRuns, 0);
}

TEST_F(NotificationCenterTest, SenderFilterOnADestroyedSenderMatchesNothing)
{
    QObject observer;
    auto sender = std::make_unique<QObject>();
    int runs = 0;
    center.addObserver(&observer, QStringLiteral("E"), [&](const Notification &) { ++runs; }, Delivery::PostingThread,
                       sender.get());
    QObject *const stale = sender.get();
    sender.reset();
    QObject anyone;
    center.post(QStringLiteral("E"), &anyone);
    center.post(QStringLiteral("E"));
    // A new object may be born at the dead sender's address; it is not that sender.
    center.post(QStringLiteral("E"), stale);
    EXPECT_EQ(runs, 0);
}

TEST_F(NotificationCenterTest, ConcurrentPostersAndObserversStayConsistent)
{
    QObject observer;
    std::atomic<int> runs{0};
    center.addObserver(&observer, QStringLiteral("E"), [&](const Notification &) { ++runs; }, Delivery::PostingThread);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                center.post(QStringLiteral("E"));
                // Churn: observers come and go on other threads meanwhile.
                QObject transient;
                center.addObserver(&transient, QStringLiteral("E"), [](const Notification &) {}, Delivery::PostingThread);
            }
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(runs.load(), 2000);
}

namespace {

class WatchedObject : public QObject {
public:
    bool isWatched() const { return isSignalConnected(QMetaMethod::fromSignal(&QObject::destroyed)); }
};

} // namespace

TEST(NotificationCenterLifetimeTest, ObserversMayOutliveTheirCentre)
{
    WatchedObject observer;
    {
        NotificationCenter center;
        center.addObserver(&observer, QStringLiteral("E"), [](const Notification &) {});
        EXPECT_TRUE(observer.isWatched());
    }
    EXPECT_FALSE(observer.isWatched()) << "the dead centre would hear the observer go";
}

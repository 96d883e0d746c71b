#include "NetTestHelpers.h"

#include <QDir>
#include <QFile>

using platform::HttpRequest;
using testsupport::FakeReply;
using testsupport::FakeServer;

namespace {

// The network thread's id, found by its name; 0 when no thread has it.
QString networkThread()
{
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "bw-network")
            return task;
    }
    return {};
}

// How many times the thread has gone to sleep and woken since it started.
qint64 wakes(const QString &task)
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(24).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

// With no transfer the network thread sleeps until work comes; it has a name of its own in a
// stack dump or a process list.
TEST(IdleEngineTest, TheNetworkThreadSleepsUntilWorkComes)
{
    FakeServer server;
    server.on("GET", "/one", FakeReply::text("one"));
    const auto request = HttpRequest::create(QUrl(server.url(QStringLiteral("/one"))));
    ASSERT_TRUE(runToEnd(request));
    ASSERT_EQ(request->responseData(), "one");
    const QString task = networkThread();
    ASSERT_FALSE(task.isEmpty()) << "no thread is named bw-network";
    // The connection the call kept stays idle: libcurl has nothing due for it.
    const qint64 before = wakes(task);
    testsupport::spin(std::chrono::milliseconds(2500));
    // A thread that woke each second to look for work shows at least two wakes here, however
    // late a busy machine let it run.
    EXPECT_LE(wakes(task) - before, 1);
}

#include "platform/net/HttpRequest.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "support/HostilePeer.h"
#include "support/MainThreadBusy.h"

#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <vector>

using platform::HttpRequest;
using testsupport::HostilePeer;
using Connection = testsupport::HostilePeer::Connection;
using namespace std::chrono_literals;

// Eight list pictures, each redirected to a body without end: the network thread reads each
// to its ceiling and no further, and the main thread never waits on them.
TEST(ImageLoaderHostilePeerTest, EightEndlessPicturesEachStopAtTheirCeiling)
{
    HostilePeer peer([](Connection &c) {
        c.readRequest();
        const QByteArray body(64 * 1024, 'p');
        if (c.send("HTTP/1.1 302 Found\r\nLocation: /endless\r\nContent-Length: 0\r\n\r\n") && !c.readRequest().isEmpty()
            && c.send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n")) {
            while (c.send(body)) {
            }
        }
    });
    QTemporaryDir cache;
    platform::ImageLoader loader(cache.path());
    std::vector<std::unique_ptr<platform::ImageView>> views;
    int answered = 0;
    for (int i = 0; i < 8; ++i) {
        views.push_back(std::make_unique<platform::ImageView>(QRectF(0, 0, 40, 40)));
        loader.setImage(views.back().get(), QUrl(peer.url(QStringLiteral("/picture-%1").arg(i))), {},
                        [&answered](const platform::Image &image, const QUrl &) {
                            EXPECT_TRUE(image.isNull());
                            ++answered;
                        });
    }
    qreal longestMs = 0;
    ASSERT_TRUE(testsupport::waitMeasuringBusy([&] { return answered == 8; }, 10min, longestMs));
    EXPECT_LT(longestMs, 100);
    // Each read to its ceiling and no further (a few socket buffers besides).
    EXPECT_LT(peer.sent(), 8 * (HttpRequest::kMaxPictureReplyBytes + 8 * 1024 * 1024));
}

// A screen's pictures that are still coming stop when the screen goes: their connections
// close at once and the next screen's picture is not held behind them, though they would
// never end on their own.
TEST(ImageLoaderHostilePeerTest, PicturesOfAScreenThatWentFreeTheirConnectionsAtOnce)
{
    std::atomic<int> slowLeft{0};
    const QByteArray picture = testsupport::imageBytes(Qt::green, QSize(4, 4), "PNG");
    HostilePeer peer([&slowLeft, picture](Connection &c) {
        for (;;) {
            const QByteArray request = c.readRequest();
            if (request.isEmpty())
                return;
            if (request.startsWith("GET /next")) {
                if (!c.send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                            + QByteArray::number(picture.size()) + "\r\n\r\n" + picture))
                    return;
                continue;
            }
            // A dish picture that trickles in and never ends.
            if (c.send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000000\r\n\r\n")) {
                while (c.send("p") && c.pause(100)) {
                }
            }
            ++slowLeft;
            return;
        }
    });
    QTemporaryDir cache;
    platform::ImageLoader loader(cache.path());
    loader.setReplyLimits(HttpRequest::kMaxPictureReplyBytes, 0);
    {
        std::vector<std::unique_ptr<platform::ImageView>> dishes;
        for (int i = 0; i < 13; ++i) {
            dishes.push_back(std::make_unique<platform::ImageView>(QRectF(0, 0, 40, 40)));
            loader.setImage(dishes.back().get(), QUrl(peer.url(QStringLiteral("/dish-%1.png").arg(i))));
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return peer.connections() >= 6; }, 10min));
    }
    platform::ImageView next(QRectF(0, 0, 40, 40));
    bool shown = false;
    loader.setImage(&next, QUrl(peer.url(QStringLiteral("/next.png"))), {},
                    [&shown](const platform::Image &image, const QUrl &) { shown = !image.isNull(); });
    ASSERT_TRUE(testsupport::waitFor([&] { return shown; }, 10min));
    // Every dish that went out was let go of (a waiting one may have gone out as a slot freed
    // while the screen came down); only the next picture's connection stays open.
    // (A connection opened for a dish cancelled before its request went out ends unasked.)
    ASSERT_TRUE(testsupport::waitFor([&] { return peer.closed() == peer.connections() - 1; }, 10min));
    EXPECT_GE(slowLeft.load(), 6);
    EXPECT_LE(peer.connections(), 14);
    EXPECT_EQ(loader.pendingCount(), 0);
}

// A table reloading its cells hands a picture still coming from one cell to another: the
// download goes on for the cell that takes it, and is not asked for again.
TEST(ImageLoaderHostilePeerTest, APictureHandedFromCellToCellIsFetchedOnce)
{
    std::atomic<int> asksForA{0};
    std::atomic<bool> release{false};
    const QByteArray picture = testsupport::imageBytes(Qt::blue, QSize(4, 4), "PNG");
    HostilePeer peer([&](Connection &c) {
        for (;;) {
            const QByteArray request = c.readRequest();
            if (request.isEmpty())
                return;
            if (request.startsWith("GET /a.png"))
                ++asksForA;
            while (!release && c.pause(10)) {
            }
            if (!c.send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(picture.size())
                        + "\r\n\r\n" + picture))
                return;
        }
    });
    QTemporaryDir cache;
    platform::ImageLoader loader(cache.path());
    platform::ImageView first(QRectF(0, 0, 40, 40)), second(QRectF(0, 0, 40, 40));
    loader.setImage(&first, QUrl(peer.url(QStringLiteral("/a.png"))));
    ASSERT_TRUE(testsupport::waitFor([&] { return asksForA == 1; }, 10min));
    bool shown = false;
    loader.setImage(&first, QUrl(peer.url(QStringLiteral("/b.png"))));
    loader.setImage(&second, QUrl(peer.url(QStringLiteral("/a.png"))), {},
                    [&shown](const platform::Image &image, const QUrl &) { shown = !image.isNull(); });
    release = true;
    ASSERT_TRUE(testsupport::waitFor([&] { return shown; }, 10min));
    EXPECT_EQ(asksForA.load(), 1);
}

#include "platform/net/HttpRequest.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "support/HostilePeer.h"
#include "support/MainThreadBusy.h"

#include <QTemporaryDir>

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
    ASSERT_TRUE(testsupport::waitMeasuringBusy([&] { return answered == 8; }, 120s, longestMs));
    EXPECT_LT(longestMs, 100);
    // Each read to its ceiling and no further (a few socket buffers besides).
    EXPECT_LT(peer.sent(), 8 * (HttpRequest::kMaxPictureReplyBytes + 8 * 1024 * 1024));
}

#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"

#include "support/EndlessBody.h"
#include "support/MainThreadStalls.h"
#include "support/WebTestServer.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace platform;

// Outside an anonymous namespace: each test derives from it.
class ImageLoaderTest : public testsupport::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        red = testsupport::imageBytes(Qt::red, QSize(8, 8));
        blue = testsupport::imageBytes(Qt::blue, QSize(12, 12));
        server.server.Get(R"(/(red|blue|slow)\.png)", [this](const httplib::Request &req, httplib::Response &res) {
            ++server.hits;
            if (req.matches[1] == "slow")
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const QByteArray &body = req.matches[1] == "blue" ? blue : red;
            res.set_content(body.toStdString(), "image/png");
        });
        // Pictures of 640 KB once decoded, as an article's picture is.
        server.server.Get(R"(/large-(\d)\.png)", [this](const httplib::Request &req, httplib::Response &res) {
            ++server.hits;
            const QByteArray body = testsupport::imageBytes(QColor::fromHsv(std::stoi(req.matches[1]) * 40, 200, 200), QSize(400, 400));
            res.set_content(body.toStdString(), "image/png");
        });
        // A photo of detail above a blue strip: cut short, Qt's reader paints the strip grey.
        QImage halves(160, 160, QImage::Format_RGB32);
        halves.fill(Qt::blue);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                halves.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (y * 53) % 256));
        QBuffer buffer(&photo);
        buffer.open(QIODevice::WriteOnly);
        halves.save(&buffer, "JPEG", 90);
        server.server.Get("/halves.jpg", [this](const httplib::Request &, httplib::Response &res) {
            ++server.hits;
            res.set_content(photo.toStdString(), "image/jpeg");
        });
        server.server.Get("/broken.png", [this](const httplib::Request &, httplib::Response &res) {
            ++server.hits;
            res.set_content("<html>not here</html>", "text/html");
        });
        // A brotli stream with more than 64 KiB after its end: Qt's own decoder crashed on it.
        server.server.Get("/brotli.png", [](const httplib::Request &, httplib::Response &res) {
            res.set_header("Content-Encoding", "br");
            res.set_content(std::string("\xb0\x00\x10{\"code\":200}\x03", 16) + std::string(70 * 1024, 'z'),
                            "application/octet-stream");
        });
        server.server.Get("/missing.png", [](const httplib::Request &, httplib::Response &res) {
            res.status = 404;
            res.set_content(std::string(), "image/png");
        });
        // Bodies that never end: fast, announced as a terabyte, and a trickle that never stalls.
        const QByteArray pngStart = red.left(16);
        server.server.Get("/endless.png", [pngStart](const httplib::Request &, httplib::Response &res) {
            testsupport::serveEndlessBody(res, testsupport::EndlessFraming::Chunked, pngStart.repeated(4096),
                                           std::chrono::milliseconds(1), "image/png");
        });
        server.server.Get("/huge-length.png", [pngStart](const httplib::Request &, httplib::Response &res) {
            testsupport::serveEndlessBody(res, testsupport::EndlessFraming::HugeLength, pngStart.repeated(4096),
                                           std::chrono::milliseconds(1), "image/png");
        });
        server.server.Get("/trickle.png", [pngStart](const httplib::Request &, httplib::Response &res) {
            testsupport::serveEndlessBody(res, testsupport::EndlessFraming::Chunked, pngStart.left(4),
                                           std::chrono::milliseconds(40), "image/png");
        });
        fast = testsupport::routeFastEndlessBodies(server.server, "/", "fast", "image/png", pngStart);
        server.start();
        placeholder = Image(QImage(4, 4, QImage::Format_ARGB32));
    }
    QUrl url(const char *path) const { return QUrl(server.url(path)); }

    QByteArray red, blue, photo;
    WebTestServer server;
    QList<testsupport::FastEndlessRoute> fast;
    Image placeholder;
};

TEST_F(ImageLoaderTest, ShowsThePlaceholderThenThePictureAndCachesIt)
{
    ImageLoader loader;
    ImageView first(QRectF(0, 0, 40, 40));
    loader.setImage(&first, url("/red.png"), placeholder);
    EXPECT_EQ(first.image().size(), QSizeF(4, 4));
    ASSERT_TRUE(testsupport::waitFor([&] { return first.image().size() == QSizeF(8, 8); }));
    EXPECT_EQ(first.image().bitmap().pixelColor(2, 2), QColor(Qt::red));
    const QString file = loader.cache().filePath(url("/red.png"));
    EXPECT_TRUE(file.startsWith(Sandbox::caches() + QStringLiteral("/ImageCache/")));
    EXPECT_TRUE(QFileInfo::exists(file));

    // The next view gets it from memory, before setImage returns.
    ImageView second(QRectF(0, 0, 40, 40));
    loader.setImage(&second, url("/red.png"), placeholder);
    EXPECT_EQ(second.image().size(), QSizeF(8, 8));

    // A new loader (a new run) finds it on disk.
    ImageLoader later;
    ImageView third(QRectF(0, 0, 40, 40));
    later.setImage(&third, url("/red.png"), placeholder);
    ASSERT_TRUE(testsupport::waitFor([&] { return third.image().size() == QSizeF(8, 8); }));
    EXPECT_EQ(server.hits, 1);
}

TEST_F(ImageLoaderTest, OneDownloadServesEveryoneWaitingAndReusedViewsKeepTheirLastAddress)
{
    ImageLoader loader;
    ImageView a(QRectF(0, 0, 40, 40)), b(QRectF(0, 0, 40, 40)), reused(QRectF(0, 0, 40, 40));
    Button button(QRectF(0, 0, 40, 40));
    loader.setImage(&a, url("/slow.png"), placeholder);
    loader.setImage(&b, url("/slow.png"), placeholder);
    loader.setBackgroundImage(&button, url("/slow.png"), Control::Normal, placeholder);
    // A cell scrolled off and filled for another row before its first picture came.
    loader.setImage(&reused, url("/slow.png"), placeholder);
    loader.setImage(&reused, url("/blue.png"), placeholder);
    ASSERT_TRUE(testsupport::waitFor([&] { return loader.pendingCount() == 0; }));
    testsupport::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(a.image().size(), QSizeF(8, 8));
    EXPECT_EQ(b.image().size(), QSizeF(8, 8));
    EXPECT_EQ(button.backgroundImage().size(), QSizeF(8, 8));
    EXPECT_EQ(reused.image().size(), QSizeF(12, 12));
    EXPECT_EQ(server.hits, 2);
}

TEST_F(ImageLoaderTest, FailuresKeepThePlaceholderAndCacheNothing)
{
    ImageLoader loader;
    struct Case {
        QUrl url;
    } cases[] = {
        {url("/broken.png")},
        {url("/missing.png")},
        {url("/brotli.png")},
        {QUrl(QStringLiteral("http://127.0.0.1:1/red.png"))},
        {QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))},
        {QUrl()},
    };
    for (const Case &c : cases) {
        ImageView view(QRectF(0, 0, 40, 40));
        bool done = false;
        bool failed = false;
        loader.setImage(&view, c.url, placeholder, [&](const Image &image, const QUrl &) {
            done = true;
            failed = image.isNull();
        });
        ASSERT_TRUE(testsupport::waitFor([&] { return done; })) << c.url.toString().toStdString();
        EXPECT_TRUE(failed);
        EXPECT_EQ(view.image().size(), QSizeF(4, 4));
        if (c.url.isValid()) {
            EXPECT_FALSE(QFileInfo::exists(loader.cache().filePath(c.url)));
        }
    }
}

// A cache file left empty or cut (a crash, a full disk under an older version) is a miss: the
// picture is fetched again and shown whole, never half grey, and the whole one replaces it.
TEST_F(ImageLoaderTest, AnEmptyOrCutCacheFileIsFetchedAgainAndReplacedByTheWholePicture)
{
    const QByteArray large = testsupport::imageBytes(QColor::fromHsv(5 * 40, 200, 200), QSize(400, 400));
    const struct {
        const char *name;
        const char *path;
        QByteArray onDisk;
        QByteArray served;
        int fetches;
    } cases[] = {
        {"empty file", "/halves.jpg", QByteArray(), photo, 1},
        {"JPEG cut in half", "/halves.jpg", photo.left(photo.size() / 2), photo, 1},
        {"JPEG cut at a disk page", "/halves.jpg", photo.left(4096), photo, 1},
        {"JPEG without its last bytes", "/halves.jpg", photo.chopped(2), photo, 1},
        {"PNG cut in half", "/large-5.png", large.left(large.size() / 2), large, 1},
        {"PNG without its end chunk", "/large-5.png", large.chopped(12), large, 1},
        {"whole JPEG", "/halves.jpg", photo, photo, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ImageLoader loader;
        const QString file = loader.cache().filePath(url(c.path));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile stale(file);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        ASSERT_EQ(stale.write(c.onDisk), c.onDisk.size());
        stale.close();
        const int hits = server.hits;
        ImageView view(QRectF(0, 0, 40, 40));
        loader.setImage(&view, url(c.path), placeholder);
        ASSERT_TRUE(testsupport::waitFor([&] { return view.image().size() != QSizeF(4, 4); }));
        testsupport::spin(std::chrono::milliseconds(100));
        EXPECT_EQ(server.hits - hits, c.fetches);
        const QImage shown = view.image().bitmap();
        const QImage whole = QImage::fromData(c.served);
        EXPECT_EQ(shown.size(), whole.size());
        const QPoint low(whole.width() / 2, whole.height() - 4);
        EXPECT_EQ(shown.pixelColor(low), whole.pixelColor(low)) << "the lower part is the picture's, not grey";
        QFile stored(file);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_TRUE(stored.readAll() == c.served);
    }
}

TEST_F(ImageLoaderTest, AMemoryWarningEmptiesBothCaches)
{
    ImageLoader loader;
    ImageView view(QRectF(0, 0, 40, 40));
    loader.setImage(&view, url("/blue.png"), placeholder);
    ASSERT_TRUE(testsupport::waitFor([&] { return view.image().size() == QSizeF(12, 12); }));
    ASSERT_EQ(loader.cache().memoryCount(), 1);
    Application::shared().receiveMemoryWarning();
    EXPECT_EQ(loader.cache().memoryCount(), 0);
    EXPECT_FALSE(QDir(loader.cache().directory()).exists());
    EXPECT_TRUE(loader.cachedImage(url("/blue.png")).isNull());

    loader.setImage(&view, url("/blue.png"), placeholder);
    ASSERT_TRUE(testsupport::waitFor([&] { return view.image().size() == QSizeF(12, 12); }));
    EXPECT_EQ(server.hits, 2);
}

TEST_F(ImageLoaderTest, PicturesOfAScreenThatWentAreLetGoOldestFirst)
{
    ImageLoader loader;
    const auto show = [&](ImageView &view, const char *path) {
        loader.setImage(&view, url(path), placeholder);
        return testsupport::waitFor([&] { return view.image().size() == QSizeF(400, 400); });
    };
    // Shown all along, and the first in: never let go while it shows.
    ImageView stays(QRectF(0, 0, 40, 40));
    ASSERT_TRUE(show(stays, "/large-1.png"));
    {
        // A screen with two pictures (1.3 MB, more than a row's worth), then the screen goes.
        ImageView first(QRectF(0, 0, 40, 40));
        ImageView second(QRectF(0, 0, 40, 40));
        ASSERT_TRUE(show(first, "/large-2.png"));
        ASSERT_TRUE(show(second, "/large-3.png"));
    }
    // The next screen's picture: the older picture of the screen that went is let go, the newer
    // one is kept for a way back.
    ImageView next(QRectF(0, 0, 40, 40));
    loader.setImage(&next, url("/red.png"), placeholder);
    ASSERT_TRUE(testsupport::waitFor([&] { return next.image().size() == QSizeF(8, 8); }));
    EXPECT_FALSE(loader.cache().memoryImage(url("/large-1.png")).isNull());
    EXPECT_TRUE(loader.cache().memoryImage(url("/large-2.png")).isNull());
    EXPECT_FALSE(loader.cache().memoryImage(url("/large-3.png")).isNull());
    EXPECT_EQ(loader.cache().memoryCount(), 3);

    // Asked for again, the picture let go comes from the disk, not the network.
    const int hits = server.hits;
    ImageView back(QRectF(0, 0, 40, 40));
    ASSERT_TRUE(show(back, "/large-2.png"));
    EXPECT_EQ(server.hits, hits);
}

TEST_F(ImageLoaderTest, APictureWhoseBodyNeverEndsFailsWithinTheCeilingAndTheTimeLimit)
{
    ImageLoader loader;
    loader.setReplyLimits(256 * 1024, 800);
    const struct {
        const char *path;
        bool loads;
    } cases[] = {
        {"/endless.png", false},      // past the ceiling
        {"/huge-length.png", false},  // announced past it
        {"/trickle.png", false},      // past the time limit, though bytes keep coming
        {"/red.png", true},           // a picture within both
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        ImageView view(QRectF(0, 0, 40, 40));
        bool done = false;
        loader.setImage(&view, url(c.path), placeholder, [&](const Image &, const QUrl &) { done = true; });
        ASSERT_TRUE(testsupport::waitFor([&] { return done; }, std::chrono::milliseconds(4000)));
        EXPECT_EQ(view.image().size(), c.loads ? QSizeF(8, 8) : QSizeF(4, 4));
        EXPECT_EQ(QFileInfo::exists(loader.cache().filePath(url(c.path))), c.loads);
    }
}

TEST_F(ImageLoaderTest, APictureWhoseBodyNeverEndsIsRefusedAtFullSpeedAndItsConnectionClosed)
{
    ImageLoader loader;
    loader.setReplyLimits(256 * 1024, 0);
    for (const testsupport::FastEndlessRoute &route : fast) {
        SCOPED_TRACE(route.name);
        const QUrl address = url(("/" + route.name).c_str());
        ImageView view(QRectF(0, 0, 40, 40));
        bool done = false;
        loader.setImage(&view, address, placeholder, [&](const Image &, const QUrl &) { done = true; });
        ASSERT_TRUE(testsupport::waitFor([&] { return done; }, std::chrono::seconds(30)));
        EXPECT_EQ(view.image().size(), QSizeF(4, 4));
        EXPECT_FALSE(QFileInfo::exists(loader.cache().filePath(address)));
        testsupport::expectRefusedAndLeft(*route.log);
    }
}

// The same with the main thread held up at any point, as on a loaded machine, and through a
// redirect too: the picture's reading is bounded from the first byte of every reply. A hold
// lands between two calls of the main thread only now and then, so each case runs a few times.
TEST_F(ImageLoaderTest, APictureWhoseBodyNeverEndsIsRefusedThoughTheMainThreadIsHeldUp)
{
    constexpr int kRounds = 3;
    ImageLoader loader;
    loader.setReplyLimits(256 * 1024, 0);
    testsupport::MainThreadStalls stalls(std::chrono::microseconds(100), std::chrono::milliseconds(1));
    for (const char *hop : {"", "redirect-", "redirect-303-"}) {
        for (const testsupport::FastEndlessRoute &route : fast) {
            for (int round = 0; round < kRounds; ++round) {
                const std::string path = "/" + std::string(hop) + route.name;
                SCOPED_TRACE(path);
                ImageView view(QRectF(0, 0, 40, 40));
                bool done = false;
                loader.setImage(&view, url(path.c_str()), placeholder, [&](const Image &, const QUrl &) { done = true; });
                ASSERT_TRUE(testsupport::waitFor([&] { return done; }, std::chrono::seconds(60)));
                EXPECT_EQ(view.image().size(), QSizeF(4, 4));
                testsupport::expectRefusedAndLeft(*route.log);
            }
        }
    }
}

// Limits switched off, as HttpRequest takes them (a negative ceiling, a time limit of 0): a
// picture loads whole.
TEST_F(ImageLoaderTest, WithoutLimitsAPictureLoads)
{
    ImageLoader loader;
    loader.setReplyLimits(-1, 0);
    ImageView view(QRectF(0, 0, 40, 40));
    loader.setImage(&view, url("/blue.png"), placeholder);
    ASSERT_TRUE(testsupport::waitFor([&] { return view.image().size() == QSizeF(12, 12); }));
}

/*
 * Checks the start-up picture: which one is chosen for a given moment, and how a downloaded one is
 * stored, kept or removed. The state lives in a picture file in the documents folder and in the
 * user defaults keys startTime and endTime. Tests prepare these directly, then either call
 * RootViewController or launch the whole app against scripted servers, and read the same file and
 * keys back. A new startTime is the sign that a download was accepted, so tests wait for it before
 * they look at the rest.
 */
#include "RoadFixture.h"

#include "core/foundation/CommonKit.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "support/EndlessBody.h"
#include "support/WebTestServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>

#include <condition_variable>
#include <mutex>

using testsupport::FakeReply;
using testsupport::RecordedRequest;
using namespace std::chrono_literals;

namespace {

// A small valid picture in one plain colour, so a test can recognise it by a single pixel.
QByteArray png()
{
    return testsupport::imageBytes(Qt::red, QSize(8, 8));
}

// Negative offsets lie in the past: at(-3600) is an hour ago. Each call reads the clock again, so
// a test that needs two equal times keeps one result in a variable.
QString at(qint64 secondsFromNow)
{
    return CommonKit::yyyyMMddHHmmssWithDate(QDateTime::currentDateTime().addSecs(secondsFromNow));
}

// The SOAP service's answer that names the picture and its period.
FakeReply welcomePictureReply(const QString &url, const QString &start, const QString &end)
{
    // The three values go into one arg() call, which fills the placeholders in a single pass. A
    // sequence such as %20 inside the URL is therefore not taken for another placeholder.
    const QByteArray result = QStringLiteral(R"({"result":"success","msg":{"welcomePagePicUrl":"%1","startTime":"%2","endTime":"%3"}})")
                                  .arg(url, start, end)
                                  .toUtf8();
    // The JSON becomes the text of the XML element without escaping. Its quotes are legal there,
    // but a URL with & or < would make the XML malformed.
    return FakeReply::xml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<string xmlns=\"http://tempuri.org/\">" + result
                          + "</string>");
}

// Opening with WriteOnly truncates, so a longer old file leaves no tail behind. The bytes are
// flushed when the QFile is destroyed on return. A failed ASSERT leaves this helper only; the
// calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class WelcomePictureTest : public RoadFixture {
protected:
    // The shared defaults object, so the app code and the test see the same keys.
    platform::UserDefaults &defaults = platform::UserDefaults::standard();

    // Both keys are removed first, so an invalid QVariant, written {} in the tables, means an
    // absent key and not one left by the case before. The case "only a start" thus ends with
    // startTime set and no endTime.
    void setPeriod(const QVariant &start, const QVariant &end)
    {
        defaults.remove(QStringLiteral("startTime"));
        defaults.remove(QStringLiteral("endTime"));
        if (start.isValid())
            defaults.setValue(QStringLiteral("startTime"), start);
        if (end.isValid())
            defaults.setValue(QStringLiteral("endTime"), end);
    }

    // Builds the reply in its decoded form, as welcomePicRequstFinished takes it, so a test can
    // start at that step without the SOAP query.
    QVariantMap reply(const QVariantMap &msg) const
    {
        return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), msg}};
    }
};

TEST_F(WelcomePictureTest, TheDownloadedPictureIsShownOnlyInsideItsPeriodAndWhenItCanBeRead)
{
    // Read once and passed to both the table and chooseLaunchPicture, so that the "equals now"
    // cases hold exactly even if the clock moves on.
    const QString now = at(0);
    // Both ends of the period belong to it: a start or an end equal to now still expects the
    // downloaded picture. One missing key is treated like no period. The last two rows have
    // neither file nor period and vary the screen: 640 by 960 selects the second bundled picture,
    // while an empty size falls back to the usual one.
    const struct {
        const char *name;
        QVariant start, end;
        QByteArray file;
        QSize mode;
        QString expected;
    } cases[] = {
        {"no period", {}, {}, png(), QSize(640, 1136), QStringLiteral("启动页.png")},
        {"start equals now", now, at(3600), png(), QSize(640, 1136), RootViewController::welcomePicturePath()},
        {"end equals now", at(-3600), now, png(), QSize(640, 1136), RootViewController::welcomePicturePath()},
        {"period ended", at(-7200), at(-3600), png(), QSize(640, 1136), QStringLiteral("启动页.png")},
        {"period to come", at(3600), at(7200), png(), QSize(640, 1136), QStringLiteral("启动页.png")},
        {"only a start", at(-3600), {}, png(), QSize(640, 1136), QStringLiteral("启动页.png")},
        {"file unreadable", at(-3600), at(3600), "not a picture", QSize(640, 1136), QStringLiteral("启动页.png")},
        {"file missing", at(-3600), at(3600), {}, QSize(640, 1136), QStringLiteral("启动页.png")},
        {"small screen", {}, {}, {}, QSize(640, 960), QStringLiteral("启动页4.png")},
        {"no mode", {}, {}, {}, QSize(), QStringLiteral("启动页.png")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setPeriod(c.start, c.end);
        // The cases share one path, so the file of the case before has to go, or "file missing"
        // would find it.
        QFile::remove(RootViewController::welcomePicturePath());
        // Empty bytes stand for no file. Writing them would create an empty file, which is a
        // different case.
        if (!c.file.isEmpty())
            writeFile(RootViewController::welcomePicturePath(), c.file);
        // Set in every round, because the device keeps the size from one case to the next.
        platform::Device::setCurrentModeSize(c.mode);
        EXPECT_EQ(RootViewController::chooseLaunchPicture(now), c.expected);
        // The picture handed back is the one the path names.
        platform::Image picture;
        RootViewController::chooseLaunchPicture(now, &picture);
        // The downloaded picture is rebuilt from the bytes written above, a bundled one is loaded
        // by name. Comparing bitmaps shows up a path and a picture that disagree.
        const platform::Image named = c.expected == RootViewController::welcomePicturePath()
                                          ? platform::Image::fromData(png())
                                          : platform::Image::named(c.expected);
        EXPECT_EQ(picture.bitmap(), named.bitmap());
    }
}

TEST_F(WelcomePictureTest, TheLaunchScreenShowsTheDownloadedPictureInsideItsPeriod)
{
    // File and period must be in place before launch(), since the launch screen is examined right
    // after it without a wait.
    writeFile(RootViewController::welcomePicturePath(), png());
    setPeriod(at(-3600), at(3600));
    launch();
    ASSERT_NE(launchScreen(), nullptr);
    ASSERT_NE(launchScreen()->image(), nullptr);
    const QImage shown = launchScreen()->image()->image().bitmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(WelcomePictureTest, AnEndedPeriodDeletesThePictureAndBothKeys)
{
    writeFile(RootViewController::welcomePicturePath(), png());
    // The stored period still covers the present, while the one in the reply ended an hour ago.
    // The deletion can therefore only follow from the reply's end time.
    setPeriod(at(-7200), at(3600));
    RootViewController root;
    root.welcomePicRequstFinished(reply({{QStringLiteral("welcomePagePicUrl"), server.url(QStringLiteral("/w.png"))},
                                         {QStringLiteral("startTime"), at(-7200)},
                                         {QStringLiteral("endTime"), at(-3600)}}));
    // Checked without a wait: an ended period has to be dealt with inside the call itself.
    EXPECT_FALSE(QFile::exists(RootViewController::welcomePicturePath()));
    EXPECT_FALSE(defaults.value(QStringLiteral("startTime")).isValid());
    EXPECT_FALSE(defaults.value(QStringLiteral("endTime")).isValid());
}

TEST_F(WelcomePictureTest, ThePeriodIsStoredOnlyOnceThePictureArrived)
{
    const QString start = at(-60), end = at(86400);
    const QVariantMap msg{{QStringLiteral("welcomePagePicUrl"), server.url(QStringLiteral("/w.png"))},
                          {QStringLiteral("startTime"), start},
                          {QStringLiteral("endTime"), end}};
    RootViewController root;

    // A failed download leaves the old period and picture.
    writeFile(RootViewController::welcomePicturePath(), "old");
    // These texts are markers rather than times, so an untouched key is easy to tell from a
    // rewritten one.
    setPeriod(QStringLiteral("old start"), QStringLiteral("old end"));
    server.on("GET", "/w.png", FakeReply::text("gone", 404));
    root.welcomePicRequstFinished(reply(msg));
    // This proves that the download was tried. The next wait lets it finish, so that unchanged
    // values mean a handled failure and not a download still under way.
    ASSERT_TRUE(server.waitForRequests(1));
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("startTime")), QStringLiteral("old start"));
    QFile old(RootViewController::welcomePicturePath());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    // Closed before the second download replaces the file, as some platforms refuse to replace one
    // that is open.
    old.close();

    server.on("GET", "/w.png", FakeReply::text(png()).withHeader("Content-Type", "image/png"));
    root.welcomePicRequstFinished(reply(msg));
    // The end time and the picture are then checked without another wait, so both must be in place
    // once startTime has changed.
    ASSERT_TRUE(testsupport::waitFor([&] { return defaults.stringForKey(QStringLiteral("startTime")) == start; }));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("endTime")), end);
    EXPECT_EQ(RootViewController::chooseLaunchPicture(at(0)), RootViewController::welcomePicturePath());
}

TEST_F(WelcomePictureTest, APictureThatDoesNotDecodeWholeLeavesTheOldOneAndItsPeriod)
{
    const QString start = at(-60), end = at(86400);
    const QVariantMap msg{{QStringLiteral("welcomePagePicUrl"), server.url(QStringLiteral("/w.png"))},
                          {QStringLiteral("startTime"), start},
                          {QStringLiteral("endTime"), end}};
    const QByteArray old = png();
    // The closing IEND chunk of a PNG takes 12 bytes, 4 each for length, type and checksum.
    // Chopping 12 bytes below thus leaves the pixel data complete and removes just the end mark,
    // which still has to count as a broken picture.
    const QByteArray bigPng = testsupport::imageBytes(Qt::green, QSize(320, 568));
    const QByteArray jpeg = testsupport::imageBytes(Qt::blue, QSize(320, 568), "JPG", 90);
    const struct {
        const char *name;
        QByteArray body;
    } cases[] = {
        {"png cut short", bigPng.left(bigPng.size() / 2)},
        {"png without its last bytes", bigPng.chopped(12)},
        {"jpeg cut short", jpeg.left(jpeg.size() * 2 / 3)},
        {"not a picture", "<html>welcome</html>"},
    };
    RootViewController root;
    // The server's count runs on across the cases, so the number to wait for grows with it: 1, 2,
    // 3, 4.
    int requests = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // File and keys are set afresh, so a case that wrongly replaced them can't affect the next
        // one.
        writeFile(RootViewController::welcomePicturePath(), old);
        setPeriod(QStringLiteral("old start"), QStringLiteral("old end"));
        // The length sent is that of the cut body, so the download itself succeeds.
        server.on("GET", "/w.png", FakeReply::text(c.body).withHeader("Content-Type", "image/png"));
        root.welcomePicRequstFinished(reply(msg));
        ASSERT_TRUE(server.waitForRequests(++requests));
        testsupport::waitForRequestsToEnd();
        EXPECT_EQ(defaults.stringForKey(QStringLiteral("startTime")), QStringLiteral("old start"));
        QFile kept(RootViewController::welcomePicturePath());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), old);
        // The listing must hold the picture in use and nothing else with its prefix, so a refused
        // download may not leave a partial or unchecked file beside it.
        EXPECT_EQ(QDir(platform::Sandbox::documents()).entryList({QStringLiteral("welcomePicture*")}, QDir::Files),
                  QStringList{RootViewController::kWelcomePictureFile});
    }

    // The same JPEG that was refused at two thirds of its length is now sent whole. Its acceptance
    // shows that the cut was the reason for the refusal, not the format.
    server.on("GET", "/w.png", FakeReply::text(jpeg).withHeader("Content-Type", "image/jpeg"));
    root.welcomePicRequstFinished(reply(msg));
    ASSERT_TRUE(testsupport::waitFor([&] { return defaults.stringForKey(QStringLiteral("startTime")) == start; }));
    QFile stored(RootViewController::welcomePicturePath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The stored bytes equal those sent, so the picture is checked by decoding but not encoded
    // again.
    EXPECT_EQ(stored.readAll(), jpeg);
}

TEST_F(WelcomePictureTest, RepliesThatAreNotAFullSuccessChangeNothing)
{
    writeFile(RootViewController::welcomePicturePath(), png());
    setPeriod(QStringLiteral("s"), QStringLiteral("e"));
    RootViewController root;
    // The third reply has an end time an hour ago but no start time. It must not count as an ended
    // period, or the picture and both keys would be deleted. The fourth lacks the URL and the end
    // time.
    const QVariantMap cases[] = {
        {},
        {{QStringLiteral("result"), QStringLiteral("fail")}},
        reply({{QStringLiteral("welcomePagePicUrl"), server.url(QStringLiteral("/w.png"))}, {QStringLiteral("endTime"), at(-3600)}}),
        reply({{QStringLiteral("startTime"), at(-3600)}}),
    };
    for (const QVariantMap &c : cases)
        root.welcomePicRequstFinished(c);
    testsupport::waitForRequestsToEnd();
    // No request at all may go out, so an incomplete reply has to be turned down before its URL is
    // fetched.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(QFile::exists(RootViewController::welcomePicturePath()));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("startTime")), QStringLiteral("s"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("endTime")), QStringLiteral("e"));
}

namespace {

// Holds a scripted reply back until the test opens it (or goes).
struct WelcomePictureGate {
    // Guards open, which the test's thread sets and the server's handler reads.
    std::mutex mutex;
    std::condition_variable opened;
    // Stays true once set, so a wait that begins after the release returns at once.
    bool open = false;

    // May be called more than once, as the test below does: directly, and again through its guard.
    void release()
    {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        // Notified after the inner block has given up the mutex, so a woken waiter needn't block
        // on it again.
        opened.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex);
        // The predicate covers both a wake-up without cause and a release that came before the
        // wait. The time limit keeps a handler from blocking for ever; after it the reply goes out
        // even though the gate is closed.
        opened.wait_for(lock, testsupport::scaled(30s), [this] { return open; });
    }
};

} // namespace

TEST_F(WelcomePictureTest, AReplySlowerThanTheLaunchStillStoresThePictureAndItsPeriod)
{
    const QString start = at(-60), end = at(86400);
    server.onAny(FakeReply::json(R"({"code":500,"msg":"用户名或密码错误"})"));
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(R"({"code":200,"msg":"","result":[]})"));
    server.on("GET", "/w.png", FakeReply::text(png()).withHeader("Content-Type", "image/png"));
    const FakeReply answer = welcomePictureReply(server.url(QStringLiteral("/w.png")), start, end);
    // Shared, because the handler and the guard below each keep a copy and the handler may still
    // use it when the test's locals are gone.
    const auto gate = std::make_shared<WelcomePictureGate>();
    server.on("POST", "/SettingInterface.asmx/getWelcomePagePic", [gate, answer](const RecordedRequest &) {
        gate->wait();
        return answer;
    });
    // A shared_ptr calls its deleter even for a null pointer. The gate is thus opened on every way
    // out of the test, including a failed ASSERT, which would otherwise leave the handler waiting
    // until its time limit.
    const std::shared_ptr<void> releaseAtEnd(nullptr, [gate](void *) { gate->release(); });

    launch();
    ASSERT_NE(waitForShell(), nullptr);
    // The launch is over while the SOAP reply is still held, which is the order this test needs
    // before it opens the gate.
    EXPECT_EQ(launchScreen(), nullptr);
    gate->release();
    EXPECT_TRUE(testsupport::waitFor([&] { return defaults.stringForKey(QStringLiteral("startTime")) == start; }, 8000ms));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("endTime")), end);
    EXPECT_EQ(RootViewController::chooseLaunchPicture(at(0)), RootViewController::welcomePicturePath());
}

// A picture's server that sends a picture's head and then zeros for ever, as fast as the
// socket takes them: the download stops at a picture's ceiling, ends its connection and
// leaves no file behind.
TEST_F(WelcomePictureTest, APictureThatNeverEndsFailsAndLeavesNoFile)
{
    // A server of its own for the picture, so the endless body is kept apart from the replies the
    // app needs to reach its shell.
    WebTestServer pictures;
    // A write may stall for 60 seconds before the server gives up, so the connection's end is more
    // likely the client's doing than a server timeout.
    pictures.server.set_write_timeout(60, 0);
    const auto log = std::make_shared<testsupport::EndlessBodyLog>();
    pictures.server.Get("/welcome.png", [log](const httplib::Request &, httplib::Response &res) {
        testsupport::EndlessBody body;
        body.chunk = QByteArray(64 * 1024, '\0');
        body.contentType = "image/png";
        // The first 33 bytes of a PNG are its 8-byte signature and the 25-byte IHDR chunk, so the
        // body starts like a real picture before the zeros follow.
        body.head = png().left(33);
        // The server stops by itself after 256 MiB, so the test ends even if the client would read
        // on.
        body.giveUpAfter = 256LL * 1024 * 1024;
        body.log = log;
        testsupport::serveEndlessBody(res, body);
    });
    pictures.start();
    server.onAny(FakeReply::json(R"({"code":500,"msg":"用户名或密码错误"})"));
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(R"({"code":200,"msg":"","result":[]})"));
    server.on("POST", "/SettingInterface.asmx/getWelcomePagePic",
              welcomePictureReply(pictures.url("/welcome.png"), at(-60), at(86400)));

    launch();
    ASSERT_NE(waitForShell(), nullptr);
    // Makes sure that the body had begun, so the refusal checked next concerns a running download.
    ASSERT_TRUE(testsupport::waitFor([&] { return log->sent > 0; }, 10s));
    testsupport::expectRefusedAndLeft(*log);
    // The file may disappear a little after the connection closes, hence a wait and not a single
    // look.
    EXPECT_TRUE(testsupport::waitFor([] {
        return QDir(platform::Sandbox::documents()).entryList({QStringLiteral("welcomePicture*")}, QDir::Files).isEmpty();
    }, 10s)) << QDir(platform::Sandbox::documents()).entryList().join(' ').toStdString();
    EXPECT_FALSE(defaults.value(QStringLiteral("startTime")).isValid());
}

// A download cut off by the app's end (a closed window ends it with exit(), where no clean-up
// of the download runs) leaves its part and perhaps a picture not yet checked; the next start
// removes both, even when that start downloads nothing. The picture in use stays.
TEST_F(WelcomePictureTest, TheNextStartRemovesWhatAnUnfinishedDownloadLeft)
{
    const QString picture = RootViewController::welcomePicturePath();
    // The files are written before the launch, when the folder may not exist yet.
    QDir().mkpath(QFileInfo(picture).absolutePath());
    writeFile(picture, png());
    writeFile(picture + QStringLiteral(".download"), QByteArray(7 * 1024 * 1024, '\0'));
    writeFile(picture + QStringLiteral(".new"), png().left(20));
    server.onAny(FakeReply::json(R"({"code":500,"msg":"用户名或密码错误"})"));
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(R"({"code":200,"msg":"","result":[]})"));
    // The query fails, so no new picture arrives that could replace the leftovers; their removal
    // has to come from the start itself.
    server.on("POST", "/SettingInterface.asmx/getWelcomePagePic", FakeReply::text("", 500));

    launch();
    ASSERT_NE(waitForShell(), nullptr);
    EXPECT_FALSE(QFile::exists(picture + QStringLiteral(".download")));
    EXPECT_FALSE(QFile::exists(picture + QStringLiteral(".new")));
    EXPECT_TRUE(QFile::exists(picture));
}

// A hostile SOAP host answers the start-up's welcome query (a POST) with a body that never
// ends, as fast as the socket takes it, while the JSON host answers as usual: the query is
// refused within a text reply's ceiling and its connection closed, and the replies of the
// other host still come, so the app reaches its tabs.
TEST_F(WelcomePictureTest, AnEndlessSoapReplyAtStartIsRefusedAndHoldsNothingBack)
{
    // The three framings differ in what the client can know beforehand: chunks announce no total,
    // an until-close body ends with its connection, and a huge length is stated in the head. Each
    // round has its own server, log and run of the app.
    for (const testsupport::EndlessFraming framing :
         {testsupport::EndlessFraming::Chunked, testsupport::EndlessFraming::UntilClose,
          testsupport::EndlessFraming::HugeLength}) {
        SCOPED_TRACE(int(framing));
        WebTestServer soap;
        soap.server.set_write_timeout(60, 0);
        const auto log = std::make_shared<testsupport::EndlessBodyLog>();
        // The pattern matches every POST path, so whichever SOAP call comes first gets the endless
        // body.
        soap.server.Post(R"(/.*)", [log, framing](const httplib::Request &, httplib::Response &res) {
            testsupport::EndlessBody body;
            body.framing = framing;
            body.chunk = QByteArray(1024 * 1024, '<');
            // A type the test server does not compress, so every byte it counts goes out.
            body.contentType = "application/soap+xml";
            // Far past what a client that never gives up would take in the test's time.
            body.giveUpAfter = 64LL << 30;
            body.log = log;
            testsupport::serveEndlessBody(res, body);
        });
        soap.start();
        // Both variables point to this round's server and are set before launch(), so the app
        // starts with the new address.
        for (const char *name : {"BRIGHTWICK_URL_SOAP", "BRIGHTWICK_URL_SOAP2"})
            qputenv(name, soap.url("").toUtf8());
        server.onAny(FakeReply::json(R"({"code":500,"msg":"用户名或密码错误"})"));
        server.on("GET", "/activity/getActivityInfoList", FakeReply::json(R"({"code":200,"msg":"","result":[]})"));

        launch();
        // A length of 10^12 is refused at the head, and the client may be gone before the
        // server wrote a byte of the body.
        ASSERT_TRUE(testsupport::waitFor([&] { return log->sent > 0 || log->clientLeft; }, 10s));
        testsupport::expectRefusedAndLeft(*log);
        // An EXPECT lets the round go on to quit() when the shell fails to come.
        EXPECT_NE(waitForShell(), nullptr);
        // The app has to end before the next round launches it again, and before this round's
        // server goes out of scope.
        quit();
    }
}

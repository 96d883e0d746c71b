/*
 * Checks the settings store and the behaviour that rests on it: what reaches the plist file and
 * survives a reload, what clearing the cache leaves, province lookups, host switching, the notice
 * for self-registered users, unread counts and push token binding. There is one shared store,
 * which the fixture reloads around each test, and the tests set its fields directly or through its
 * update methods. Results are read back from the file, from the store or from the services it
 * calls. The push tests add a layer of setup that also resets the shared push service.
 */
#include "RequestFixture.h"

#include "core/foundation/CommonKit.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Sandbox.h"
#include "platform/services/PushSdk.h"
#include "platform/ui/AlertView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace std::chrono_literals;

namespace {

// The settings file as Python's plistlib reads it, turned into JSON.
QVariantMap readWithPlistlib(const QString &path)
{
    // An independent reader is used because a mistake shared by the app's own plist writer and
    // reader would go unnoticed if it read back its own output.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json,plistlib,sys\n"
                                 "print(json.dumps(plistlib.load(open(sys.argv[1],'rb')), ensure_ascii=False))"),
                  path});
    // This also covers a python3 that cannot be started. A file holding dates or raw data would
    // end here too, as json.dumps cannot write those. The empty map then makes the caller's
    // comparisons fail instead of stopping the test.
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).toVariant().toMap();
}

// Creates missing parent folders as well. The assertion inside leaves only this helper, so the
// calling test goes on after a failure.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Hidden entries are included, so a leftover dot file would show. Sorting makes the result
// independent of the file system, with capitals before small letters: "SettingData.plist" comes
// before "cfg". A missing folder gives an empty list, just like an empty one.
QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace

class SettingDataTest : public RequestFixture {
protected:
    SettingData &data = SettingData::sharedSettingData();
    QString file;

    void SetUp() override
    {
        RequestFixture::SetUp();
        // Asked for after the base SetUp, because the path lies inside the sandbox made there.
        file = SettingData::settingFilePath();
    }
};

TEST_F(SettingDataTest, FirstStartSeedsTheSettingsFile)
{
    EXPECT_EQ(file, platform::Sandbox::caches() + QStringLiteral("/Data/SettingData.plist"));
    ASSERT_TRUE(QFileInfo::exists(file));
    const QVariantMap seeded = platform::Plist::read(file).toMap();
    // A missing key would give an invalid variant, which is not equal to false, so this also shows
    // that the key was written.
    EXPECT_EQ(seeded.value(QStringLiteral("loginStatus")), QVariant(false));
    EXPECT_FALSE(data.isLogoIn);
    EXPECT_TRUE(data.loginDict.isEmpty());
    EXPECT_FALSE(data.isLogin());
}

TEST_F(SettingDataTest, SavedValuesReachTheFileAndComeBackAtTheNextStart)
{
    // Holds a null as a map value and another inside a list, and a plist has no null. The expected
    // result drops the key "gone" and shortens the roles list from two entries to one.
    const QVariantMap login{{QStringLiteral("userName"), QStringLiteral("王老师")},
                            {QStringLiteral("gone"), QVariant::fromValue(nullptr)},
                            {QStringLiteral("roles"), QVariantList{QVariantMap{{QStringLiteral("id"), 3}}, QVariant::fromValue(nullptr)}}};
    data.upDateLoginDict(login);
    data.upDateLoginStatus(true);
    data.upDateLoginIp(QStringLiteral("4"));
    data.upDateSearchArray({QStringLiteral("儿歌"), QStringLiteral("a&b")});
    data.upDateHistoryArray({QVariantMap{{QStringLiteral("title"), QStringLiteral("小星星")}}});

    // Read straight after the updates with no separate save, so each update method has to write
    // the file itself.
    const QVariantMap written = readWithPlistlib(file);
    const QVariantMap expectedLogin{{QStringLiteral("userName"), QStringLiteral("王老师")},
                                    {QStringLiteral("roles"), QVariantList{QVariantMap{{QStringLiteral("id"), 3}}}}};
    // Compared as JSON because the number 3 may come back through Python and JSON as another
    // numeric type than the int put in.
    EXPECT_EQ(QJsonDocument::fromVariant(written.value(QStringLiteral("loginDict"))),
              QJsonDocument::fromVariant(expectedLogin));
    EXPECT_EQ(written.value(QStringLiteral("loginStatus")), QVariant(true));
    EXPECT_EQ(written.value(QStringLiteral("loginIp")), QStringLiteral("4"));
    EXPECT_EQ(written.value(QStringLiteral("search")).toStringList(), (QStringList{QStringLiteral("儿歌"), QStringLiteral("a&b")}));

    data.upDateSearchArray({});
    // An emptied search list must be stored as an empty list; a removed key would give an invalid
    // variant here.
    EXPECT_EQ(platform::Plist::read(file).toMap().value(QStringLiteral("search")), QVariant(QVariantList()));

    // Stands for the next start: the values checked below have to come from the file.
    data.reloadFromFile();
    EXPECT_TRUE(data.isLogoIn);
    EXPECT_EQ(data.loginip, QStringLiteral("4"));
    EXPECT_TRUE(data.searchArray.isEmpty());
    EXPECT_EQ(data.historyArray.size(), 1);
    EXPECT_EQ(data.loginDict.value(QStringLiteral("userName")), QStringLiteral("王老师"));
}

TEST_F(SettingDataTest, ClearCacheKeepsTheSettingsFileAndLaterSavesStillLand)
{
    const QString documents = platform::Sandbox::documents();
    const QString caches = platform::Sandbox::caches();
    // Places files in documents, caches and tmp, some to be kept and some to go. The
    // SettingData.plist in documents is not the store's own file, which lies in the Data folder
    // under caches.
    for (const QString &path : {documents + QStringLiteral("/SettingData.plist"), documents + QStringLiteral("/cfg"),
                                documents + QStringLiteral("/welcomePicture.png"), documents + QStringLiteral("/x/y.mp3"),
                                caches + QStringLiteral("/cfg"), caches + QStringLiteral("/Private Documents/keep"),
                                caches + QStringLiteral("/Data/NoticeMessage_7.dat"),
                                caches + QStringLiteral("/RichChat/voice/1.amr"), platform::Sandbox::tmp() + QStringLiteral("/t")})
        touch(path);
    data.upDateLoginStatus(true);

    SettingData::clearCache();

    // In documents the picture and the folder x are gone. In caches RichChat is gone while Private
    // Documents stays, and inside Data only the settings file is left, without the NoticeMessage
    // file.
    EXPECT_EQ(entries(documents), (QStringList{QStringLiteral("SettingData.plist"), QStringLiteral("cfg")}));
    EXPECT_EQ(entries(caches), (QStringList{QStringLiteral("Data"), QStringLiteral("Private Documents"), QStringLiteral("cfg")}));
    EXPECT_EQ(entries(caches + QStringLiteral("/Data")), QStringList{QStringLiteral("SettingData.plist")});
    EXPECT_TRUE(entries(platform::Sandbox::tmp()).isEmpty());

    // Logout stores its values after the clearing; even without the folder they must land.
    QDir(caches + QStringLiteral("/Data")).removeRecursively();
    // The folder was just removed, so saving has to create it again before writing.
    data.upDateLoginStatus(false);
    data.upDateLoginIp(QString());
    const QVariantMap saved = platform::Plist::read(file).toMap();
    EXPECT_EQ(saved.value(QStringLiteral("loginStatus")), QVariant(false));
    // The null string passed in must be written as an empty one; leaving the key out would give an
    // invalid variant and fail.
    EXPECT_EQ(saved.value(QStringLiteral("loginIp")), QStringLiteral(""));
}

TEST_F(SettingDataTest, ProvinceTableAnswersByNameAndCode)
{
    ASSERT_FALSE(data.provinceArray.isEmpty());
    const struct {
        QString name;
        QString code;  // null: unknown
    } cases[] = {
        {QStringLiteral("北京"), QStringLiteral("11000000")},
        {QStringLiteral("北京市"), QStringLiteral("11000000")},
        {QStringLiteral("内蒙古自治区"), QStringLiteral("15000000")},
        {QStringLiteral("北"), QString()},
        {QString(), QString()},
    };
    // The short 北京 and the full 北京市 both give 11000000, but the single character 北 is no match
    // even though both names begin with it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(data.provinceCodeWithName(c.name), c.code);
        // Null and empty strings compare as equal, so this makes sure an unknown name gives null
        // and not an empty code.
        EXPECT_EQ(data.provinceCodeWithName(c.name).isNull(), c.code.isNull());
    }
    EXPECT_EQ(data.provinceNameWithCode(QStringLiteral("15000000")), QStringLiteral("内蒙古自治区"));
    EXPECT_TRUE(data.provinceNameWithCode(QStringLiteral("99")).isNull());
}

TEST_F(SettingDataTest, OwnItemsAreThoseOfTheServerIdBeforeTheLastDollar)
{
    // The id is cut at its last dollar, so "a$b$11000000" belongs to "a$b". Only the whole server
    // id matches: 1234 does not own items of 12345. An empty server id owns nothing, not even
    // items with an empty id, and an id without a dollar owns nothing either.
    const struct {
        QString userId;
        QString itemUserId;
        bool own;
    } cases[] = {
        {QStringLiteral("12345$62000000"), QStringLiteral("12345"), true},
        {QStringLiteral("12345$62000000"), QStringLiteral("1234"), false},
        {QStringLiteral("a$b$11000000"), QStringLiteral("a$b"), true},
        {QStringLiteral("$62000000"), QString(), false},
        {QStringLiteral("$62000000"), QStringLiteral(""), false},
        {QStringLiteral("12345"), QStringLiteral("12345"), false},
        {QString(), QString(), false},
        {QStringLiteral("1$2"), QStringLiteral("1"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.userId + QLatin1Char('|') + c.itemUserId).toStdString());
        data.userId = c.userId;
        EXPECT_EQ(data.isOwnItem(c.itemUserId), c.own);
    }
}

TEST_F(SettingDataTest, ProvinceSwitchFollowsTheStoredProvinces)
{
    const QString soap = first.baseUrl();
    // Contains the host twice, the second time inside the query. The expected text replaces both,
    // so the switch must not stop at the first occurrence.
    const QString soapUrl = soap + QStringLiteral("/UserInterface.asmx?back=") + soap + QStringLiteral("/x");
    const QString jsonUrl = first.baseUrl() + QStringLiteral("/personcenter/getUserInfoV4");
    // The second stored code decides when it is not empty: 11000000 there prevents the switch
    // although provinceCode is 62000000. When it is null or empty, provinceCode decides, and with
    // both missing nothing is switched.
    const struct {
        QString two, code;
        bool switched;
    } cases[] = {
        {QStringLiteral("62000000"), QStringLiteral("11000000"), true},
        {QStringLiteral("11000000"), QStringLiteral("62000000"), false},
        {QString(), QStringLiteral("62000000"), true},
        {QStringLiteral(""), QStringLiteral("62000000"), true},
        {QString(), QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.two + QLatin1Char('|') + c.code).toStdString());
        data.provinceCodeTwo = c.two;
        data.provinceCode = c.code;
        EXPECT_EQ(CommonKit::isGSProvinceCode(), c.switched);
        const QString toSecond = second.baseUrl();
        EXPECT_EQ(CommonKit::isGSProvinceCodeToUrlStr(soapUrl),
                  c.switched ? QString(soapUrl).replace(soap, toSecond) : soapUrl);
        EXPECT_EQ(CommonKit::isGSProvinceCodeToJavaUrlStr(jsonUrl),
                  c.switched ? QString(jsonUrl).replace(soap, toSecond) : jsonUrl);
        // An address outside the app's own hosts stays as it is, even in the cases where the
        // switch is on.
        EXPECT_EQ(CommonKit::isGSProvinceCodeToJavaUrlStr(QStringLiteral("http://elsewhere/x")), QStringLiteral("http://elsewhere/x"));
    }
}

TEST_F(SettingDataTest, OnlySelfRegisteredUsersAreToldWhomToAsk)
{
    data.systemUserRole = 1;
    data.systemUserRoleNetLogin();
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());

    data.systemUserRole = 2;
    data.systemUserRoleNetLogin();
    const auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    // Only the beginning and the end of the title are checked; the text between them may vary.
    EXPECT_TRUE(alerts.first()->title().startsWith(QStringLiteral("亲，暂无数据！详情请咨询")));
    EXPECT_TRUE(alerts.first()->title().endsWith(QLatin1Char('!')));
    EXPECT_TRUE(alerts.first()->message().isEmpty());
    EXPECT_EQ(alerts.first()->buttonTitles(), QStringList{QStringLiteral("我知道了")});
    // Closing is waited for, as the alert need not be gone when the click returns, and the list of
    // visible alerts is shared with other tests.
    alerts.first()->clickButtonAtIndex(0);
    EXPECT_TRUE(testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); }));
}

TEST_F(SettingDataTest, UnreadCountsByType)
{
    // The count comes first and the type second. The later call replaces the earlier count, so 7
    // is expected and not 12, and a type never set gives 0.
    data.setUnread(5, 2);
    data.setUnread(7, 2);
    EXPECT_EQ(data.getUnreadWithType(2), 7);
    EXPECT_EQ(data.getUnreadWithType(0), 0);
}

// Adds a started push service and a sample token to the settings fixture. The service is shared by
// the whole process, so it is reset before each test and again afterwards; registrations and
// responders would otherwise carry over into the next one.
class PushBindingTest : public SettingDataTest {
protected:
    platform::PushSdk &push = platform::PushSdk::shared();
    const QByteArray token = QByteArray::fromHex("a1b2c3");

    void SetUp() override
    {
        SettingDataTest::SetUp();
        push.reset();
        push.startApp(QStringLiteral("id"), QStringLiteral("key"));
    }
    void TearDown() override
    {
        push.reset();
        SettingDataTest::TearDown();
    }

    // A binding's answer (and the retry a failed one starts) is a call queued on the main
    // thread: one queued after the last attempt runs once that answer has been handled.
    static void waitForTheLastAnswer()
    {
        bool handled = false;
        platform::Dispatch::main([&handled] { handled = true; });
        testsupport::waitFor([&handled] { return handled; });
    }
};

TEST_F(PushBindingTest, ATokenBeforeLoginIsKeptAndBoundByTheNextLogin)
{
    data.regDevToken(token);
    // That nothing happens cannot be waited for, so a wrong early registration is given a short
    // time to appear.
    testsupport::spin(50ms);
    EXPECT_TRUE(push.registrations().isEmpty());

    data.userId = QStringLiteral("12345$11000000");
    // Two attempts are allowed, but the first succeeds, so exactly one registration must be
    // recorded.
    data.sendDevTokenWithRetry(2);
    ASSERT_TRUE(testsupport::waitFor([&] { return push.isRegistered(); }));
    EXPECT_EQ(push.binding().account, QStringLiteral("12345$11000000"));
    EXPECT_EQ(push.binding().token, token);
    EXPECT_EQ(push.registrations().size(), 1);
}

TEST_F(PushBindingTest, FailedBindingsAreRetriedAsOftenAsAsked)
{
    data.userId = QStringLiteral("1$2");
    // Set directly, because regDevToken would start attempts of its own and upset the counts.
    data.orginDevToken = token;
    const struct {
        qint64 retries;
        int attempts;
    } cases[] = {{0, 0}, {-1, 0}, {1, 1}, {3, 3}};
    // The argument is the total number of attempts and not the extra ones after a first: 1 gives
    // one attempt, 3 gives three, and 0 or a negative number gives none.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.retries);
        push.setRegistrationResponder([](const platform::PushSdk::Registration &) { return false; });
        // The list of registrations grows from case to case, so only the difference belongs to
        // this one.
        const int before = push.registrations().size();
        data.sendDevTokenWithRetry(c.retries);
        ASSERT_TRUE(testsupport::waitFor([&] { return push.registrations().size() - before >= c.attempts; }));
        // The wait above ends as soon as the expected number is reached, or at once for zero. An
        // attempt too many would come only after the last answer, so that has to be handled before
        // counting.
        waitForTheLastAnswer();
        EXPECT_EQ(push.registrations().size() - before, c.attempts);
    }
    // regDevToken's own attempt plus two retries.
    const int before = push.registrations().size();
    // Relies on the user id set above and on the refusing responder left by the loop; without the
    // refusals one attempt would be enough.
    data.regDevToken(token);
    ASSERT_TRUE(testsupport::waitFor([&] { return push.registrations().size() - before >= 3; }));
    waitForTheLastAnswer();
    EXPECT_EQ(push.registrations().size() - before, 3);
}

TEST_F(PushBindingTest, UnbindingParksTheTokenThenUnregistersAndAsksAgain)
{
    int asked = 0;
    int succeeded = 0;
    // The handler refers to a local counter and the store outlives the test, so it is replaced by
    // an empty one at the end.
    data.setRegisterAPNSHandler([&] { ++asked; });
    data.unregisterTokenSucc([&] { ++succeeded; }, {});
    testsupport::spin(50ms);
    EXPECT_EQ(push.unregistrationCount(), 0);  // nothing without a token

    data.orginDevToken = token;
    data.unregisterTokenSucc([&] { ++succeeded; }, {});
    // Counts on the first call, made without a token, having reported no success; otherwise the
    // value would not stand for the second call.
    ASSERT_TRUE(testsupport::waitFor([&] { return succeeded == 1; }));
    // The last registration before the unregistering uses the account "*", so the token has been
    // moved away from the user's account by then.
    EXPECT_EQ(push.registrations().last().account, QStringLiteral("*"));
    EXPECT_EQ(push.unregistrationCount(), 1);
    EXPECT_EQ(asked, 1);
    data.setRegisterAPNSHandler({});
}

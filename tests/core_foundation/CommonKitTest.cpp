/*
 * Pins the exact results of the general helpers: date texts, hashes, version numbers, input
 * checks, URL switching, view styling, resource loading and text measuring. Most tests are tables
 * or single calls with literal results. The exceptions install something shared, such as a
 * provider of province codes or a measuring function, and then call the helper that reads it.
 * Those two hooks are removed again afterwards, so one test cannot steer the next.
 */
#include "core/foundation/CommonKit.h"
#include "core/foundation/StringKit.h"

#include "platform/foundation/Config.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <memory>

namespace {

TEST(CommonKitDates, FixedFormatsUseLocalTime)
{
    const QDateTime local(QDate(2026, 3, 7), QTime(9, 5, 4, 321), Qt::LocalTime);
    EXPECT_EQ(CommonKit::yyyyMMddHHmmssWithDate(local), QStringLiteral("2026-03-07 09:05:04"));
    EXPECT_EQ(CommonKit::yyyyMMddWithDate(local), QStringLiteral("2026-03-07"));
    EXPECT_EQ(CommonKit::yyyyMMddHHmmssTimestampWithDate(local), QStringLiteral("20260307090504"));
    // 09:05 plus 14 hours is 23:05, which shows the 24-hour clock.
    EXPECT_EQ(CommonKit::HHmmWithDate(local.addSecs(14 * 3600)), QStringLiteral("23:05"));
    // The same moment given in UTC must print the same text, so the helper converts to local time
    // before formatting.
    EXPECT_EQ(CommonKit::yyyyMMddHHmmssWithDate(local.toUTC()), QStringLiteral("2026-03-07 09:05:04"));

    const qint64 ms = local.toMSecsSinceEpoch();
    EXPECT_EQ(CommonKit::yyyyMMddHHmmss(ms), QStringLiteral("2026-03-07 09:05:04"));
    EXPECT_EQ(CommonKit::yyyyMMdd(ms), QStringLiteral("2026-03-07"));
    EXPECT_EQ(CommonKit::yyyyMMddHHmmssTimestamp(ms), QStringLiteral("20260307090504"));

    // An invalid date yields a null string, which callers can tell from an empty one.
    EXPECT_TRUE(CommonKit::yyyyMMddWithDate(QDateTime()).isNull());
}

TEST(CommonKitDates, PatternsParseAndFormat)
{
    const QDateTime parsed = CommonKit::dateString(QStringLiteral("2026-12-14 08:30:15"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(parsed.isValid());
    EXPECT_EQ(parsed, QDateTime(QDate(2026, 12, 14), QTime(8, 30, 15), Qt::LocalTime));
    EXPECT_FALSE(CommonKit::dateString(QStringLiteral("14/12/2026"), QStringLiteral("yyyy-MM-dd")).isValid());
    // With no separators the digits are split by the pattern's field widths: 2026 12 14 08 30 15
    // 123.
    EXPECT_EQ(CommonKit::dateString(QStringLiteral("20261214083015123"), QStringLiteral("yyyyMMddHHmmssSSS")),
              QDateTime(QDate(2026, 12, 14), QTime(8, 30, 15, 123), Qt::LocalTime));

    const QDateTime date(QDate(2026, 12, 14), QTime(8, 30, 15, 7), Qt::LocalTime);
    // The milliseconds are padded to three digits, so 7 becomes 007 and the text keeps its fixed
    // length of 17.
    EXPECT_EQ(CommonKit::stringWithDate(date, QStringLiteral("yyyyMMddHHmmssSSS")), QStringLiteral("20261214083015007"));
    // The week-based year: 2025-12-28 (a Sunday) starts the week of 1 January 2026.
    const QDateTime lateDecember(QDate(2025, 12, 28), QTime(10, 0), Qt::LocalTime);
    // Only the year follows the week; month and day stay those of the calendar, so the text names
    // a day one year ahead. ISO weeks begin on Monday and would still give 2025 here, so this line
    // and the next fix the start of the week to Sunday.
    EXPECT_EQ(CommonKit::stringWithDate(lateDecember, QStringLiteral("YYYY-MM-ddHHmmss")), QStringLiteral("2026-12-28100000"));
    EXPECT_EQ(CommonKit::stringWithDate(lateDecember.addDays(-1), QStringLiteral("YYYY")), QStringLiteral("2025"));
}

TEST(CommonKitHashes, Md5IsUpperCaseHexOfUtf8BeforeTheFirstZero)
{
    // The last row has the same digest as "abc": everything from the zero character on is ignored,
    // so texts that differ only after it hash alike.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("班级"), QStringLiteral("8AC67C8074F3D3CB29709C3AEB7391C5")},
        {QString(), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E")},
        {QStringLiteral("abc"), QStringLiteral("900150983CD24FB0D6963F7D28E17F72")},
        {QStringLiteral("abc") + QChar(0) + QStringLiteral("tail"), QStringLiteral("900150983CD24FB0D6963F7D28E17F72")},
    };
    for (const auto &[text, digest] : cases)
        EXPECT_EQ(CommonKit::getMD5(text), digest);
}

TEST(CommonKitHashes, UuidTexts)
{
    static const QRegularExpression canonical(
        QStringLiteral("\\A[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\z"));
    static const QRegularExpression bare(QStringLiteral("\\A[0-9A-F]{32}\\z"));
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString uuid = CommonKit::getUUID();
        const QString plain = CommonKit::getUUIDNoSeparator();
        EXPECT_TRUE(canonical.match(uuid).hasMatch()) << uuid.toStdString();
        EXPECT_TRUE(bare.match(plain).hasMatch()) << plain.toStdString();
        seen << uuid << plain;
    }
    // Twenty rounds add two texts each, and a set drops repeats, so any duplicate would bring the
    // size below 40. The two forms differ in length and cannot equal each other.
    EXPECT_EQ(seen.size(), 40);
}

TEST(CommonKitVersions, VersionIntegers)
{
    // Three parts are packed in steps of a thousand: 1.10.0 is 1 * 1000000 + 10 * 1000 + 0 =
    // 1010000. Absent parts count as 0, a fourth part is dropped, and a part is read up to its
    // first non-digit, so "2b" gives 2 and "v" gives 0.
    const std::pair<QVariant, qint64> cases[] = {
        {QStringLiteral("1.10.0"), 1010000}, {QStringLiteral("1.9.9"), 1009009}, {QStringLiteral("7.0"), 7000000},
        {QStringLiteral("2"), 2000000}, {QStringLiteral("4.2.1.9"), 4002001}, {QStringLiteral("v.x"), 0},
        {QStringLiteral(""), 0}, {QVariant(), 0}, {QStringLiteral("3.2b.07"), 3002007},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(CommonKit::verStrToInt(text), value) << text.toString().toStdString();
    // Compared as text, "1.10.0" would sort before "1.9.9"; the packed numbers put them in the
    // right order.
    EXPECT_GT(CommonKit::verStrToInt(QStringLiteral("1.10.0")), CommonKit::verStrToInt(QStringLiteral("1.9.9")));

    EXPECT_EQ(CommonKit::fullVersion(), CommonKit::bundleVersion() + QLatin1Char('.') + CommonKit::bundleBuild());
    EXPECT_EQ(CommonKit::appVer(), CommonKit::verStrToInt(CommonKit::bundleVersion()));
    // Unreadable version text gives 0 on both sides of the check above, so this line makes sure a
    // real version was read.
    EXPECT_GT(CommonKit::appVer(), 0);
}

TEST(CommonKitChecks, PhoneNumbers)
{
    // Accepted are 3 to 20 ASCII digits and nothing else, as the rows on either side of both
    // limits show. The full-width digits are digits to Unicode, so a check based on QChar::isDigit
    // would wrongly let them through.
    const std::pair<QVariant, bool> cases[] = {
        {QStringLiteral("12"), false}, {QStringLiteral("123"), true}, {QStringLiteral("+8613800000000"), false},
        {QStringLiteral("12345678901234567890"), true}, {QStringLiteral("123456789012345678901"), false},
        {QStringLiteral("138 0000"), false}, {QStringLiteral("１２３"), false}, {QVariant(), false},
        {QVariant::fromValue(nullptr), false},
    };
    for (const auto &[text, phone] : cases)
        EXPECT_EQ(CommonKit::isPhone(text), phone) << text.toString().toStdString();
}

// One row of the decision table: two is looked at first, and code counts only when two is null or
// empty.
struct ProvinceCase {
    const char *label;
    QString two;
    QString code;
    bool switched;
};

class ProvinceSwitchTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a provider never outlives its test.
    void TearDown() override { CommonKit::setProvinceCodesProvider({}); }
    void useCodes(const QString &two, const QString &code)
    {
        // The codes are captured by value because the provider is called later, when the
        // temporaries passed to useCodes no longer exist.
        CommonKit::setProvinceCodesProvider([two, code] { return std::make_pair(two, code); });
    }
};

TEST_F(ProvinceSwitchTest, SecondCodeDecidesWhenSet)
{
    // With "11000000" second and "62000000" first, the answer is false: a second code that is set
    // settles the matter and the first is not consulted. Empty the second and the same first code
    // gives true.
    const ProvinceCase cases[] = {
        {"second code selects", QStringLiteral("62000000"), QStringLiteral("11000000"), true},
        {"second code overrides", QStringLiteral("11000000"), QStringLiteral("62000000"), false},
        {"empty second code", QStringLiteral(""), QStringLiteral("62000000"), true},
        {"null second code", QString(), QStringLiteral("62000000"), true},
        {"both nil", QString(), QString(), false},
    };
    for (const auto &c : cases) {
        useCodes(c.two, c.code);
        EXPECT_EQ(CommonKit::isGSProvinceCode(), c.switched) << c.label;
    }
    // With no provider at all the answer is false, the same as for two null codes.
    CommonKit::setProvinceCodesProvider({});
    EXPECT_FALSE(CommonKit::isGSProvinceCode());
}

TEST_F(ProvinceSwitchTest, RewritesTheFirstHostsOnly)
{
    using platform::Config;
    using platform::Server;
    const QString soap = Config::baseUrl(Server::Soap);
    const QString soap2 = Config::baseUrl(Server::Soap2);
    const QString json = Config::baseUrl(Server::Json);
    const QString json2 = Config::baseUrl(Server::Json2);
    // The host appears twice, once inside the query, so the comparison below fails if only the
    // first occurrence is replaced.
    const QString soapUrl = soap + QStringLiteral("/UserInterface.asmx?back=") + soap + QStringLiteral("/x");
    const QString jsonUrl = json + QStringLiteral("/publicV4/loginV4");
    const QString other = QStringLiteral("http://elsewhere.example/a");

    useCodes(QString(), QStringLiteral("11000000"));
    // Taken while the codes do not select the switch, so the URL must come back unchanged.
    const QString before = CommonKit::isGSProvinceCodeToUrlStr(soapUrl);

    useCodes(QStringLiteral("62000000"), QString());
    EXPECT_EQ(CommonKit::isGSProvinceCodeToUrlStr(soapUrl),
              soap2 + QStringLiteral("/UserInterface.asmx?back=") + soap2 + QStringLiteral("/x"));
    EXPECT_EQ(CommonKit::isGSProvinceCodeToJavaUrlStr(jsonUrl), json2 + QStringLiteral("/publicV4/loginV4"));
    EXPECT_EQ(CommonKit::isGSProvinceCodeToUrlStr(other), other);
    EXPECT_EQ(CommonKit::isGSProvinceCodeToJavaUrlStr(other), other);
    EXPECT_EQ(before, soapUrl) << "a URL built before the login keeps its host";

    // The JSON host is switched only with its port.
    if (json.endsWith(QLatin1String(":8080"))) {
        // chopped(5) cuts off ":8080", which leaves the bare host. The block runs only when the
        // configured address ends in that port.
        const QString noPort = json.chopped(5) + QStringLiteral("/a");
        EXPECT_EQ(CommonKit::isGSProvinceCodeToJavaUrlStr(noPort), noPort);
    }
}

TEST(CommonKitViews, BadgeStyleRoundsAndBorders)
{
    platform::View view(QRectF(0, 0, 30, 20));
    CommonKit::iosNoticeCountStyle(&view, Qt::red);
    // 10 is half of the height of 20, which turns the short sides into semicircles.
    EXPECT_DOUBLE_EQ(view.cornerRadius(), 10);
    EXPECT_TRUE(view.clipsToBounds());
    EXPECT_DOUBLE_EQ(view.borderWidth(), 1);
    EXPECT_EQ(view.borderColor(), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(view.shadowOpacity(), 0.8);
}

TEST(CommonKitObjects, SerializedCopyIsDeepAndEqual)
{
    const QVariantMap source{{QStringLiteral("list"), QVariantList{1, QStringLiteral("班"), QVariantMap{{QStringLiteral("k"), true}}}}};
    EXPECT_EQ(CommonKit::objectWithSerializedObject(source), QVariant(source));
    EXPECT_TRUE(CommonKit::isNil(QVariant()));
    EXPECT_TRUE(CommonKit::isNil(QVariant::fromValue(nullptr)));
    // Nil means an invalid variant or a stored nullptr; an empty string is still a value.
    EXPECT_FALSE(CommonKit::isNil(QStringLiteral("")));
}



TEST(CommonKitResources, LayoutsLoadOnlyAsTheAskedClass)
{
    // The registry is shared and nothing here removes the entry, so the name stays registered for
    // tests that run later.
    platform::LayoutRegistry::shared().add(QStringLiteral("KitsBadgeCell"),
                                           [](QObject *) { return new platform::Label(QRectF(0, 0, 20, 20)); });
    QObject owner;
    // The label is declared after owner and so destroyed before it, which also holds up if owner
    // is its parent, since a QObject leaves its parent when deleted.
    std::unique_ptr<platform::Label> label(CommonKit::loadObjectFromNibName<platform::Label>(QStringLiteral("KitsBadgeCell"), &owner));
    EXPECT_NE(label, nullptr);
    EXPECT_EQ(CommonKit::loadObjectFromNibName<platform::View>(QStringLiteral("KitsNoSuchLayout")), nullptr);
    struct Other : platform::View {};
    // The layout yields a Label, which is not an Other, so the loader answers null instead of a
    // pointer of the wrong type.
    EXPECT_EQ(CommonKit::loadObjectFromNibName<Other>(QStringLiteral("KitsBadgeCell")), nullptr);
}

TEST(CommonKitResources, StretchableAndColourImages)
{
    const platform::Image named = platform::Image::named(QStringLiteral("find_nav_nor"));
    // Fatal, because the insets expected below are computed from this image's size.
    ASSERT_FALSE(named.isNull());
    const platform::Image stretched = CommonKit::imageStretchWithName(QStringLiteral("find_nav_nor"), 5, 6);
    const QSizeF size = named.size();
    // The right and bottom insets leave a stretchable strip one point wide and high: at a width of
    // 20, left 5 and right 14 leave 1.
    EXPECT_EQ(stretched.capInsets(), QMarginsF(5, 6, size.width() - 6, size.height() - 7));
    EXPECT_TRUE(CommonKit::imageStretchWithName(QStringLiteral("kits-no-such-image"), 5, 6).isNull());

    const platform::Image colour = CommonKit::colorImage(QColor(10, 20, 30));
    EXPECT_EQ(colour.size(), QSizeF(10, 10));
    EXPECT_EQ(colour.capInsets(), QMarginsF(1, 1, 1, 1));
    EXPECT_EQ(QColor(colour.bitmap().pixel(3, 3)), QColor(10, 20, 30));
}

TEST(CommonKitResources, BadgeNumberIsCleared)
{
    // A non-zero number is set first so that clearing it has a visible effect.
    platform::Application::shared().setApplicationIconBadgeNumber(5);
    CommonKit::clearApplicationIconBadgeNumber();
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);
}

TEST(StringKitMeasure, HeightWrapsAtTheWidthAndWidthIsOneLine)
{
    QSizeF seen;
    platform::TextMeasure::setMeasure([&](const QString &text, const QFont &, const QSizeF &constraint) {
        seen = constraint;
        const double perLine = constraint.width() > 0 ? qMax(1.0, constraint.width() / 10) : 1e9;
        const double lines = std::ceil(text.size() / perLine);
        return QSizeF(qMin<double>(text.size(), perLine) * 10, lines * 20);
    });
    const QFont font;
    EXPECT_DOUBLE_EQ(StringKit::heightWithFont(QString(25, QLatin1Char('x')), font, 100), 60);
    EXPECT_EQ(seen.width(), 100);
    EXPECT_DOUBLE_EQ(StringKit::widthWithFont(QStringLiteral("abcd"), font), 40);
    EXPECT_LE(seen.width(), 0) << "one unbounded line";
    // The measuring function refers to the local variable seen, so it has to be removed before
    // this test returns.
    platform::TextMeasure::setMeasure({});
}

} // namespace

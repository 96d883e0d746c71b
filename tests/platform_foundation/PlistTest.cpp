#include "platform/foundation/Plist.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>

#include <sys/resource.h>

using platform::Plist;
using testsupport::SandboxTest;

namespace {

QString python()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Runs python3 with a script and arguments; returns stdout, or a null string on failure.
QString runPython(const QString &script, const QStringList &args)
{
    QProcess p;
    p.start(python(), QStringList{QStringLiteral("-c"), script} + args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QVariant fromJson(const char *json)
{
    return QJsonDocument::fromJson(json).toVariant();
}

QVariantMap bigValue(int generation)
{
    QVariantList payload;
    for (int i = 0; i < 20000; ++i)
        payload.append(QStringLiteral("entry %1 of generation %2 班级").arg(i).arg(generation));
    return {{QStringLiteral("generation"), generation}, {QStringLiteral("payload"), payload}};
}

} // namespace

TEST(PlistTest, RoundTripsEveryPlistType)
{
    const QDateTime when(QDate(2014, 9, 1), QTime(8, 30, 5), Qt::UTC);
    const struct {
        const char *name;
        QVariant value;
    } cases[] = {
        {"text with markup and Chinese", QStringLiteral("a<b>&c \"d\" '班级通知' 😀")},
        {"empty text", QString()},
        {"carriage return and tab", QStringLiteral("line1\r\nline2\tend")},
        {"negative integer", qlonglong(-42)},
        {"largest signed", std::numeric_limits<qlonglong>::max()},
        {"largest unsigned", std::numeric_limits<qulonglong>::max()},
        {"real", 0.1},
        {"negative real", -1234.5e-7},
        {"true", true},
        {"false", false},
        {"date", when},
        {"data", QByteArray("\x00\x01\xfe\xff binary", 11)},
        {"long data", QByteArray(300, 'x')},
        {"empty dict", QVariantMap()},
        {"empty array", QVariantList()},
        {"nested", QVariantMap{{QStringLiteral("loginDict"), QVariantMap{{QStringLiteral("userId"), QStringLiteral("12345$62000000")}}},
                               {QStringLiteral("search"), QVariantList{QStringLiteral("儿歌"), 3, QVariantList{true}}}}},
    };
    for (const auto &c : cases) {
        bool ok = false;
        const QByteArray xml = Plist::serialize(c.value);
        ASSERT_FALSE(xml.isEmpty()) << c.name;
        const QVariant back = Plist::parse(xml, &ok);
        EXPECT_TRUE(ok) << c.name << "\n" << xml.toStdString();
        if (c.value.metaType().id() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(back.toDouble(), c.value.toDouble()) << c.name;
        else
            EXPECT_EQ(back, c.value) << c.name << "\n" << xml.toStdString();
    }
}

TEST_F(SandboxTest, DatesOutsideTheWrittenYearsFailTheWholeWriteAndKeepTheFile)
{
    const QString path = homePath() + QStringLiteral("/Documents/dates.plist");
    const QVariantList before{QStringLiteral("first"), QStringLiteral("second")};
    ASSERT_TRUE(Plist::write(path, before));
    const struct {
        const char *name;
        QDateTime when;
        bool writable;
    } cases[] = {
        {"last second of 9999 behind UTC", QDateTime::fromString(QStringLiteral("9999-12-31T23:59:59-01:00"), Qt::ISODate), false},
        {"first hour of year 1 ahead of UTC", QDateTime::fromString(QStringLiteral("0001-01-01T00:00:00+01:00"), Qt::ISODate), false},
        {"year 10000", QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC), false},
        {"last second of 9999", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC), true},
        {"first second of year 1", QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.when.isValid());
        // Anywhere in the value: a date deep inside fails the whole write, not only its key.
        const QVariantMap value{{QStringLiteral("events"), QVariantList{before.first(), QVariantMap{{QStringLiteral("when"), c.when}}}}};
        EXPECT_EQ(Plist::write(path, value), c.writable);
        bool ok = false;
        const QVariant stored = Plist::read(path, &ok);
        ASSERT_TRUE(ok);
        if (c.writable) {
            EXPECT_EQ(stored, value);
            ASSERT_TRUE(Plist::write(path, before));
        } else {
            EXPECT_TRUE(Plist::serialize(c.when).isEmpty());
            EXPECT_EQ(stored, before);
        }
    }
}

TEST(PlistTest, DropsNullsAtEveryDepth)
{
    const QVariant decoded = fromJson(R"({"a": null, "b": {"c": null, "d": [1, null, {"e": null, "f": "x"}]}, "g": [null]})");
    const QVariant expected = fromJson(R"({"b": {"d": [1, {"f": "x"}]}, "g": []})");
    bool ok = false;
    const QVariant back = Plist::parse(Plist::serialize(decoded), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(QJsonDocument::fromVariant(back), QJsonDocument::fromVariant(expected));
    EXPECT_TRUE(Plist::serialize(QVariant()).isEmpty());
    EXPECT_TRUE(Plist::serialize(fromJson("[null]").toList().first()).isEmpty());
}

// Saves reuse one buffer: what a save writes must not depend on what was saved before it,
// in this file or another, and a failed save must leave the next one whole.
TEST_F(SandboxTest, EachSaveWritesItsOwnDocumentWhateverCameBefore)
{
    const QVariantMap small{{QStringLiteral("loginStatus"), true}, {QStringLiteral("name"), QStringLiteral("王老师 & <班>")},
                            {QStringLiteral("count"), -42}, {QStringLiteral("ids"), QVariantList{1, 2u, qint64(1) << 40}}};
    const QByteArray smallAlone = Plist::serialize(small);
    ASSERT_FALSE(smallAlone.isEmpty());
    const QString a = QDir(homePath()).filePath(QStringLiteral("a.plist"));
    const QString b = QDir(homePath()).filePath(QStringLiteral("b.plist"));
    const QVariant unwritable = QVariantMap{{QStringLiteral("when"), QDateTime(QDate(-5, 1, 1), QTime(0, 0), Qt::UTC)}};
    const struct {
        const char *step;
        QString path;
        QVariant value;
        bool written;
    } steps[] = {
        {"large first", a, bigValue(1), true},
        {"small after large, same file", a, small, true},
        {"large into another file", b, bigValue(2), true},
        {"refused", a, unwritable, false},
        {"small after a refused save", b, small, true},
    };
    for (const auto &step : steps) {
        EXPECT_EQ(Plist::write(step.path, step.value), step.written) << step.step;
        if (!step.written)
            continue;
        QFile file(step.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << step.step;
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes, Plist::serialize(step.value)) << step.step;
        EXPECT_EQ(Plist::parse(bytes), step.value) << step.step;
    }
    EXPECT_EQ(Plist::serialize(small), smallAlone);
    EXPECT_TRUE(Plist::serialize(small).endsWith("</dict>\n</plist>\n"));
}

TEST(PlistTest, DropsCharactersXmlCannotCarry)
{
    bool ok = false;
    const QVariant back = Plist::parse(Plist::serialize(QStringLiteral("a\x01" "b\x1f" "c")), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back.toString(), QStringLiteral("abc"));
}

TEST(PlistTest, RefusesMalformedDocuments)
{
    const char *cases[] = {
        "",
        "not xml",
        "<plist version=\"1.0\"><dict><key>a</key></dict></plist>",
        "<plist version=\"1.0\"><dict><string>no key</string></dict></plist>",
        "<plist version=\"1.0\"><integer>12x</integer></plist>",
        "<plist version=\"1.0\"><real>fast</real></plist>",
        "<plist version=\"1.0\"><date>yesterday</date></plist>",
        "<plist version=\"1.0\"><data>!!!</data></plist>",
        "<plist version=\"1.0\"><array><string>a</string>",
        "<plist version=\"1.0\"><widget/></plist>",
        "<plist version=\"1.0\"><string>a</string><string>b</string></plist>",
    };
    for (const char *xml : cases) {
        bool ok = true;
        const QVariant v = Plist::parse(QByteArray(xml), &ok);
        EXPECT_FALSE(ok) << xml;
        EXPECT_FALSE(v.isValid()) << xml;
    }
    // Characters XML forbids, which the writer could never write back.
    static const char withNul[] = "<plist version=\"1.0\"><string>a\0b</string></plist>";
    static const char withControl[] = "<plist version=\"1.0\"><dict><key>k\x01</key><true/></dict></plist>";
    for (const QByteArray &xml : {QByteArray(withNul, sizeof withNul - 1), QByteArray(withControl, sizeof withControl - 1)}) {
        bool ok = true;
        EXPECT_FALSE(Plist::parse(xml, &ok).isValid());
        EXPECT_FALSE(ok);
    }
}

TEST(PlistTest, ReadsHexIntegersAndSpecialReals)
{
    bool ok = false;
    const QVariantList v = Plist::parse(
        "<plist version=\"1.0\"><array><integer>0x1F</integer><integer> -7 </integer>"
        "<real>inf</real><real>-inf</real><real>nan</real><real>1e3</real></array></plist>", &ok).toList();
    ASSERT_TRUE(ok);
    ASSERT_EQ(v.size(), 6);
    EXPECT_EQ(v[0].toLongLong(), 31);
    EXPECT_EQ(v[1].toLongLong(), -7);
    EXPECT_TRUE(std::isinf(v[2].toDouble()) && v[2].toDouble() > 0);
    EXPECT_TRUE(std::isinf(v[3].toDouble()) && v[3].toDouble() < 0);
    EXPECT_TRUE(std::isnan(v[4].toDouble()));
    EXPECT_DOUBLE_EQ(v[5].toDouble(), 1000.0);
}

TEST_F(SandboxTest, PythonPlistlibReadsWhatWeWrite)
{
    ASSERT_FALSE(python().isEmpty()) << "python3 is needed to check the file format";
    const QString path = homePath() + QStringLiteral("/Documents/check.plist");
    const QVariantMap value{
        {QStringLiteral("text"), QStringLiteral("班级 <&> \r\n end")},
        {QStringLiteral("int"), -5},
        {QStringLiteral("real"), 2.5},
        {QStringLiteral("flag"), true},
        {QStringLiteral("when"), QDateTime(QDate(2015, 1, 2), QTime(3, 4, 5), Qt::UTC)},
        {QStringLiteral("bytes"), QByteArray("\x00\xff", 2)},
        {QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QVariantMap()}},
        {QStringLiteral("gone"), QVariant()},
    };
    ASSERT_TRUE(Plist::write(path, value));
    const QString out = runPython(QStringLiteral(
        "import plistlib, sys\n"
        "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
        "print(repr(sorted(d.keys())))\n"
        "print(repr(d['text']), d['int'], d['real'], d['flag'], d['when'].isoformat(), d['bytes'].hex(), repr(d['list']))\n"),
        {path});
    EXPECT_EQ(out, QStringLiteral("['bytes', 'flag', 'int', 'list', 'real', 'text', 'when']\n"
                                  "'班级 <&> \\r\\n end' -5 2.5 True 2015-01-02T03:04:05 00ff [1, 'two', {}]"));
}

TEST_F(SandboxTest, ReadsWhatPythonPlistlibWrites)
{
    ASSERT_FALSE(python().isEmpty()) << "python3 is needed to check the file format";
    const QString path = homePath() + QStringLiteral("/Documents/from-python.plist");
    runPython(QStringLiteral(
        "import plistlib, sys, datetime\n"
        "v = {'loginStatus': True, 'loginIp': '3', 'search': ['儿歌', 7, 1.25],\n"
        "     'when': datetime.datetime(2016, 5, 6, 7, 8, 9), 'blob': bytes(range(100)), 'empty': {}}\n"
        "plistlib.dump(v, open(sys.argv[1], 'wb'))\n"),
        {path});
    bool ok = false;
    const QVariantMap v = Plist::read(path, &ok).toMap();
    ASSERT_TRUE(ok);
    EXPECT_EQ(v.value(QStringLiteral("loginStatus")), QVariant(true));
    EXPECT_EQ(v.value(QStringLiteral("loginIp")), QVariant(QStringLiteral("3")));
    EXPECT_EQ(v.value(QStringLiteral("search")).toList(), (QVariantList{QStringLiteral("儿歌"), qlonglong(7), 1.25}));
    EXPECT_EQ(v.value(QStringLiteral("when")).toDateTime(), QDateTime(QDate(2016, 5, 6), QTime(7, 8, 9), Qt::UTC));
    QByteArray blob;
    for (int i = 0; i < 100; ++i)
        blob.append(char(i));
    EXPECT_EQ(v.value(QStringLiteral("blob")).toByteArray(), blob);
    EXPECT_EQ(v.value(QStringLiteral("empty")).toMap(), QVariantMap());
}

TEST_F(SandboxTest, WriteIntoMissingFolderFailsAndCreatesNothing)
{
    const QString path = homePath() + QStringLiteral("/Library/Caches/Data/SettingData.plist");
    EXPECT_FALSE(Plist::write(path, QVariantMap{{QStringLiteral("k"), 1}}));
    EXPECT_FALSE(QFile::exists(path));
    bool ok = true;
    EXPECT_FALSE(Plist::read(path, &ok).isValid());
    EXPECT_FALSE(ok);
}

// Run only as the child of the test below: writes one large plist over the given file.
TEST(PlistCrash, DISABLED_ChildWriter)
{
    const QString path = qEnvironmentVariable("BW_PLIST_CRASH_FILE");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(Plist::write(path, bigValue(1)));
}

namespace {

// Runs the child writer; with `sizeLimit` the system kills it (SIGXFSZ) once a file
// grows past that many bytes, i.e. in the middle of writing the plist.
QProcess::ExitStatus runChildWriter(const QString &path, rlim_t sizeLimit)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BW_PLIST_CRASH_FILE"), path);
    child.setProcessEnvironment(env);
    child.setChildProcessModifier([sizeLimit] {
        if (sizeLimit) {
            const rlimit limit{sizeLimit, sizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=PlistCrash.DISABLED_ChildWriter")});
    child.waitForFinished(-1);
    return child.exitStatus();
}

} // namespace

TEST_F(SandboxTest, FileSurvivesAWriterKilledMidWrite)
{
    const QString path = homePath() + QStringLiteral("/Documents/crash.plist");
    const QVariantMap before{{QStringLiteral("generation"), 0}, {QStringLiteral("payload"), QVariantList{1, 2, 3}}};
    ASSERT_TRUE(Plist::write(path, before));

    EXPECT_EQ(runChildWriter(path, 64 * 1024), QProcess::CrashExit);
    bool ok = false;
    EXPECT_EQ(Plist::read(path, &ok).toMap(), before);
    EXPECT_TRUE(ok);

    // The same writer without the limit does replace the file.
    EXPECT_EQ(runChildWriter(path, 0), QProcess::NormalExit);
    EXPECT_EQ(Plist::read(path, &ok).toMap(), bigValue(1));
    EXPECT_TRUE(ok);
}

/*
 * Tests that user defaults last across a reload, lose removed keys and move with the sandbox home.
 * The tests share the one UserDefaults::standard() object, so each runs under the fixture's home
 * and writes the keys it later reads. Values go in through setValue, and reload() stands in for a
 * restart before they are read back.
 */
#include "platform/foundation/AppInfo.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

using platform::UserDefaults;
using testsupport::SandboxTest;

TEST_F(SandboxTest, UserDefaultsSurviveARestartAsAPlistInPreferences)
{
    UserDefaults &defaults = UserDefaults::standard();
    // Too large for 32 bits, so a store or getter that narrowed it to int would fail the checks
    // after the reload.
    defaults.setValue(QStringLiteral("file_length"), qlonglong(12345678901));
    defaults.setValue(QStringLiteral("name"), QStringLiteral("班级"));
    defaults.setValue(QStringLiteral("flag"), true);
    defaults.setValue(QStringLiteral("dict"), QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QVariant()}});

    const QString path = platform::Sandbox::preferences() + QLatin1Char('/') + platform::AppInfo::bundleIdentifier()
        + QStringLiteral(".plist");
    EXPECT_EQ(defaults.filePath(), path);
    bool ok = false;
    // Reads the file directly, with no synchronize() before it, so setValue itself must have
    // written it.
    EXPECT_EQ(platform::Plist::read(path, &ok).toMap().value(QStringLiteral("name")), QVariant(QStringLiteral("班级")));
    EXPECT_TRUE(ok) << "every change is on disk at once";

    defaults.reload();
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("file_length")), 12345678901);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("file_length")), QStringLiteral("12345678901"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("name")), QStringLiteral("班级"));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("flag")));
    // The null entry is dropped on the way: {a: 1, b: null} comes back as {a: 1}.
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("dict")), (QVariantMap{{QStringLiteral("a"), qlonglong(1)}}));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("dict")), QString()) << "a dictionary is not text";
    EXPECT_FALSE(defaults.value(QStringLiteral("missing")).isValid());
}

TEST_F(SandboxTest, UserDefaultsRemoveKeysBySettingNull)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setValue(QStringLiteral("a"), 1);
    defaults.setValue(QStringLiteral("b"), 2);
    defaults.setValue(QStringLiteral("a"), QVariant());
    defaults.remove(QStringLiteral("b"));
    // Without the reload, the checks below could pass on memory alone while the keys were still in
    // the file.
    defaults.reload();
    EXPECT_FALSE(defaults.value(QStringLiteral("a")).isValid());
    EXPECT_FALSE(defaults.value(QStringLiteral("b")).isValid());
    EXPECT_TRUE(defaults.synchronize());
}

TEST_F(SandboxTest, UserDefaultsFollowTheSandboxHome)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setValue(QStringLiteral("who"), QStringLiteral("first"));

    QTemporaryDir other;
    const QString first = platform::Sandbox::home();
    platform::Sandbox::setHome(other.path());
    // No reload() follows setHome, so the same object has to notice the changed home by itself.
    EXPECT_FALSE(defaults.value(QStringLiteral("who")).isValid()) << "a new home starts empty";
    defaults.setValue(QStringLiteral("who"), QStringLiteral("second"));
    EXPECT_TRUE(QFileInfo::exists(defaults.filePath())) << "the preferences folder is made on demand";

    // Getting "first" back shows that writing "second" left the first home's file alone.
    platform::Sandbox::setHome(first);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("who")), QStringLiteral("first"));
}

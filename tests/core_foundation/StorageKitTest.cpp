/*
 * These tests run the storage helpers against real files inside a sandbox: building paths,
 * archiving values, named caches, file sizes and dates, the defaults domain, background clearing
 * and console redirection. Path builders create the folder that later writes depend on, so tests
 * call them first. Background clearing reports through callbacks delivered while the event loop
 * runs, so its test waits before reading results.
 */
#include "core/foundation/CommonKit.h"
#include "core/foundation/StorageKit.h"

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

using testsupport::SandboxTest;
using platform::Sandbox;

// Creates missing parent folders and replaces existing content. The fatal assertion needs a void
// function and leaves this helper alone, so a caller carries on after a failure.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using StorageKitTest = SandboxTest;

// Lets one loop run the same checks over three builders, with `root` as the folder that builder
// must start from.
struct PathCase {
    const char *label;
    QString (*build)(const QString &, const QString &);
    QString root;
};

TEST_F(StorageKitTest, PathsCreateTheirFolderOnly)
{
    const PathCase cases[] = {
        {"caches", &StorageKit::cachePathWithDirectory, Sandbox::caches()},
        {"documents", &StorageKit::documentPathWithDirectory, Sandbox::documents()},
        {"tmp", &StorageKit::tmpPathWithDirectory, Sandbox::tmp()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.build(QStringLiteral("Data"), QStringLiteral("SettingData.plist")),
                  c.root + QStringLiteral("/Data/SettingData.plist")) << c.label;
        // The folder is made but the file is not, so asking for a path never looks like stored
        // data.
        EXPECT_TRUE(QFileInfo(c.root + QStringLiteral("/Data")).isDir()) << c.label;
        EXPECT_FALSE(QFileInfo::exists(c.root + QStringLiteral("/Data/SettingData.plist"))) << c.label;
        // Without a directory the file sits directly under the root, with no doubled slash.
        // Without a file name, the result is the folder itself, created through all its levels.
        EXPECT_EQ(c.build(QString(), QStringLiteral("f")), c.root + QStringLiteral("/f")) << c.label;
        EXPECT_EQ(c.build(QStringLiteral("Deep/Er"), QString()), c.root + QStringLiteral("/Deep/Er")) << c.label;
        EXPECT_TRUE(QFileInfo(c.root + QStringLiteral("/Deep/Er")).isDir()) << c.label;
    }
    EXPECT_EQ(StorageKit::cacheURLWithDirectory(QStringLiteral("A"), QStringLiteral("b")).toLocalFile(),
              Sandbox::caches() + QStringLiteral("/A/b"));
    EXPECT_EQ(StorageKit::ioLogPath(), Sandbox::documents() + QStringLiteral("/LOG"));
    EXPECT_TRUE(QFileInfo(StorageKit::ioLogErrorPath()).isDir());
}

TEST_F(StorageKitTest, ArchivesRoundTripAndReplaceAtomically)
{
    const QString path = StorageKit::cachePathWithDirectory(QStringLiteral("Data"), QStringLiteral("voice.archive"));
    // A file not yet written reads as an invalid variant, the same answer as for unreadable
    // content further down.
    EXPECT_FALSE(StorageKit::loadSerializeDataWithFilePath(path).isValid());

    const QVariant played = QVariantMap{{QStringLiteral("played"), QStringList{QStringLiteral("n1"), QStringLiteral("班级通知")}}};
    ASSERT_TRUE(StorageKit::serializeDataWithObject(played, path));
    EXPECT_EQ(StorageKit::loadSerializeDataWithFilePath(path), played);
    const QVariant second = QVariantMap{{QStringLiteral("second"), QStringList()}};
    ASSERT_TRUE(StorageKit::serializeDataWithObject(second, path));
    EXPECT_EQ(StorageKit::loadSerializeDataWithFilePath(path), second);
    // The folder was created for this one file, so a second entry could only be a leftover from
    // writing.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1) << "no temporary file left";
    // A value of a shape the archive does not hold is refused and the file keeps the last one.
    EXPECT_FALSE(StorageKit::serializeDataWithObject(QVariantList{QStringLiteral("n1"), 42}, path));
    EXPECT_EQ(StorageKit::loadSerializeDataWithFilePath(path), second);

    // Foreign bytes are put in place directly, bypassing the writer. The last check shows that
    // saving does not create missing folders; that is left to the path builders.
    writeFile(path, "not an archive");
    EXPECT_FALSE(StorageKit::loadSerializeDataWithFilePath(path).isValid());
    EXPECT_FALSE(StorageKit::serializeDataWithObject(played, Sandbox::caches() + QStringLiteral("/missing/dir/f")));
}

TEST_F(StorageKitTest, NamedCaches)
{
    const QVariantMap object{{QStringLiteral("k"), QStringList{QStringLiteral("v")}}};
    ASSERT_TRUE(StorageKit::saveCacheWithObject(object, QStringLiteral("hot")));
    // The file is named after the MD5 of "DC_" plus the cache name, so the name passed in never
    // appears in the path. Changing the prefix would orphan caches already saved.
    EXPECT_TRUE(QFileInfo::exists(Sandbox::caches() + QStringLiteral("/Cache/") + CommonKit::getMD5(QStringLiteral("DC_hot"))));
    EXPECT_EQ(StorageKit::loadCacheWithName(QStringLiteral("hot")), QVariant(object));
    EXPECT_FALSE(StorageKit::loadCacheWithName(QStringLiteral("cold")).isValid());
    StorageKit::deleteCacheWithName(QStringLiteral("hot"));
    EXPECT_FALSE(StorageKit::loadCacheWithName(QStringLiteral("hot")).isValid());
}

TEST_F(StorageKitTest, FileFactsAndRemoval)
{
    const QString root = StorageKit::cachePathWithDirectory(QStringLiteral("Sizes"), QString());
    // The second file is one level down, so the folder total of 100 + 23 = 123 holds only if
    // subfolders are counted.
    writeFile(root + QStringLiteral("/a"), QByteArray(100, 'a'));
    writeFile(root + QStringLiteral("/sub/b"), QByteArray(23, 'b'));
    EXPECT_EQ(StorageKit::fileSize(root + QStringLiteral("/a")), 100);
    // A missing file or folder counts as size 0 instead of an error.
    EXPECT_EQ(StorageKit::fileSize(root + QStringLiteral("/none")), 0);
    EXPECT_FLOAT_EQ(StorageKit::fileSizeForDir(root), 123.0f);
    EXPECT_FLOAT_EQ(StorageKit::fileSizeForDir(root + QStringLiteral("/none")), 0.0f);
    EXPECT_FALSE(StorageKit::isExist(QString()));
    EXPECT_TRUE(StorageKit::isExist(root + QStringLiteral("/sub")));

    // A whole second in UTC, so the comparison depends on neither the local time zone nor finer
    // file timestamps. It is set after the files are written, as adding a file would change its
    // folder's date again.
    const QDateTime when(QDate(2020, 5, 6), QTime(7, 8, 9), Qt::UTC);
    StorageKit::changeModificationDate(root + QStringLiteral("/sub"), when);
    StorageKit::changeModificationDate(root + QStringLiteral("/a"), when);
    EXPECT_EQ(StorageKit::modificationDateWithPath(root + QStringLiteral("/a")), when);
    EXPECT_EQ(StorageKit::modificationDateWithPath(root + QStringLiteral("/sub")), when);
    EXPECT_FALSE(StorageKit::modificationDateWithPath(root + QStringLiteral("/none")).isValid());

    // Clearing keeps the folder and empties it, hidden entries included; `removeWithPath` takes
    // the folder away too.
    StorageKit::clearDirectoryWithPath(root);
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_TRUE(QDir(root).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    StorageKit::removeWithPath(root);
    EXPECT_FALSE(QFileInfo::exists(root));
}

TEST_F(StorageKitTest, DefaultsDomainRoundTrip)
{
    platform::UserDefaults::standard().setValue(QStringLiteral("startTime"), QStringLiteral("2026-01-01"));
    // The dictionary is a copy to edit, and saving it replaces the domain instead of merging: the
    // key removed here must be gone from the defaults afterwards.
    QVariantMap domain = StorageKit::defaultsDict();
    EXPECT_EQ(domain.value(QStringLiteral("startTime")), QVariant(QStringLiteral("2026-01-01")));
    domain.insert(QStringLiteral("file_length"), 800000);
    domain.remove(QStringLiteral("startTime"));
    StorageKit::saveDefaultsDict(domain);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("file_length")), 800000);
    EXPECT_FALSE(platform::UserDefaults::standard().value(QStringLiteral("startTime")).isValid());
}

TEST_F(StorageKitTest, ASecondClearingStopsTheFirstAndReports)
{
    const QString first = StorageKit::cachePathWithDirectory(QStringLiteral("First"), QString());
    const QString second = StorageKit::cachePathWithDirectory(QStringLiteral("Second"), QString());
    writeFile(first + QStringLiteral("/x"), "x");
    writeFile(second + QStringLiteral("/y"), "y");
    // Lies outside both cleared paths, to show that a clearing also empties the log folder.
    writeFile(StorageKit::ioLogPath() + QStringLiteral("/old.log"), "log");

    // The callbacks refer to these locals, so no clearing may still be reporting when the test
    // ends.
    int firstCalls = 0;
    std::vector<bool> secondResults;
    StorageKit &kit = StorageKit::shared();
    kit.clearAsynWithPath(first, [&](bool) { ++firstCalls; });
    kit.clearAsynWithPath(second, [&](bool finished) { secondResults.push_back(finished); });
    // The second call has taken over from the first. How much of the first folder was already
    // deleted depends on timing, so it is not checked.
    EXPECT_TRUE(kit.isClearing());
    ASSERT_TRUE(testsupport::waitFor([&] { return !secondResults.empty(); }));
    // Leaves time for a late call from the first clearing or a repeated one from the second;
    // without it, a count of zero would prove little.
    testsupport::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondResults, std::vector<bool>{true});
    EXPECT_FALSE(kit.isClearing());
    // Unlike `clearDirectoryWithPath`, this removes the given folder itself.
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_FALSE(QFileInfo::exists(StorageKit::ioLogPath() + QStringLiteral("/old.log")));

    bool ran = false;
    // Cancelled straight after starting, so its callback must not run even if the work had already
    // finished.
    kit.clearAsynWithPath(QString(), [&](bool) { ran = true; });
    kit.clearCancel();
    // The cancel has joined the clearing's thread: a callback it had let through is queued by now.
    testsupport::spin();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(kit.isClearing());
}


TEST_F(StorageKitTest, ConsoleOutputCanBeSentToTheDocumentsFolder)
{
    // The "fast" style forks and runs the block at once, so the child writes to the paths the
    // parent reads below. The "threadsafe" style would start the program again and repeat the
    // fixture's setup.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Redirection affects the whole process, so it happens in a child and the test runner keeps
    // its own output. The flushes are needed because `_Exit` does not write out stdio buffers.
    EXPECT_EXIT(
        {
            StorageKit::redirectNSLogToDocumentFolder();
            std::fputs("kits-out-marker\n", stdout);
            std::fputs("kits-err-marker\n", stderr);
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Joins the files directly inside a folder, as the test does not know the log's file name.
    // Subfolders are not entered, so each folder is judged by its own files.
    const auto contentsOf = [](const QString &folder) {
        QByteArray all;
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
            QFile f(file.filePath());
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    };
    EXPECT_TRUE(contentsOf(StorageKit::ioLogPath()).contains("kits-out-marker"));
    EXPECT_TRUE(contentsOf(StorageKit::ioLogErrorPath()).contains("kits-err-marker"));
    EXPECT_FALSE(contentsOf(StorageKit::ioLogPath()).contains("kits-err-marker"));
}

} // namespace

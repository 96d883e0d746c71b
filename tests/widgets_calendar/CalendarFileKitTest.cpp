/*
 * Runs the calendar's file helpers for paths, sizes, folders, plists and images, mostly against
 * real files. The path test compares text alone and needs no fixture; the others build on
 * SandboxTest, whose home is fresh for each test, so exact sizes and list contents can be
 * expected. Within a test the steps build on each other: later checks read what earlier ones wrote
 * or removed, so their order matters.
 */
#include "widgets/QNImageFileManager.h"
#include "widgets/QNPlistFileManager.h"

#include "platform/foundation/Sandbox.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class CalendarFileKitTest : public testsupport::SandboxTest {
protected:
    // Puts a file of exactly `bytes` bytes under the sandbox home and returns its absolute path,
    // so that the size checks know their sums.
    QString write(const QString &relative, qsizetype bytes)
    {
        const QString path = homePath() + QLatin1Char('/') + relative;
        // QFile creates no folders, so opening would fail without this.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // EXPECT, not ASSERT: an ASSERT returns without a value, which a function returning
        // QString cannot do.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file closes as it goes out of scope, so its full size is on disk when the caller
        // looks.
        file.write(QByteArray(bytes, 'x'));
        return path;
    }
};

} // namespace

TEST(CalendarFileKit, BuildsPaths)
{
    // A folder's path ends in a slash and a file's does not; a base that already ends in one gets
    // no second.
    struct Case {
        QString result, expected;
    } cases[] = {
        {QNBasicFileManager::dirPathAtBasicPathWithDirName("/a/b", "c"), "/a/b/c/"},
        {QNBasicFileManager::dirPathAtBasicPathWithDirName("/a/b/", ""), "/a/b/"},
        {QNBasicFileManager::filePathAtBasicPathWithFileName("/a/b", "f.plist"), "/a/b/f.plist"},
        {QNBasicFileManager::filePathAtBasicPathWithFileName("/a/b/", "f"), "/a/b/f"},
        {QNBasicFileManager::pathInDocumentsWithDirPath("QNCalendarData", "QNMonthData_2015_3"),
         platform::Sandbox::documents() + "/QNCalendarData/QNMonthData_2015_3"},
        {QNBasicFileManager::pathInCatchWithDirPath("", "x"), platform::Sandbox::caches() + "/x"},
        {QNBasicFileManager::pathInLibraryWithDirPath("d", ""), platform::Sandbox::library() + "/d/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, c.expected);
}

TEST_F(CalendarFileKitTest, ExistenceSizesAndLimits)
{
    const QString file = write("box/a.bin", 1000);
    write("box/b.bin", 24);
    write("box/inner/c.bin", 5000);
    const QString box = homePath() + "/box";
    EXPECT_TRUE(QNBasicFileManager::isExistFileAtPath(file));
    EXPECT_FALSE(QNBasicFileManager::isExistDirAtPath(file));
    EXPECT_TRUE(QNBasicFileManager::isExistDirAtPath(box));
    EXPECT_FALSE(QNBasicFileManager::isExistFileAtPath(box));
    EXPECT_FALSE(QNBasicFileManager::isExistFileAtPath(""));
    EXPECT_TRUE(QNBasicFileManager::isExistFile("a.bin", box));
    EXPECT_TRUE(QNBasicFileManager::isExistDir("inner", box));

    EXPECT_EQ(QNBasicFileManager::fileSizeWithInDirectFolderAtPath(file), 1000u);
    // Only files directly in the folder count: 1000 + 24 = 1024, without the 5000 bytes in inner.
    EXPECT_EQ(QNBasicFileManager::fileSizeWithInDirectFolderAtPath(box + "/"), 1024u);
    EXPECT_EQ(QNBasicFileManager::fileSizeWithInDirectFolderAtPath(box + "/missing"), 0u);
    // A folder entry's own size depends on the file system, so it is asked for here. The total
    // takes in that entry, but not the file inside it.
    const quint64 innerEntry = quint64(QFileInfo(box + "/inner").size());
    EXPECT_EQ(QNBasicFileManager::totalFilesSizeAtPath(box), 1024u + innerEntry);

    // The sizes are added up and reaching the limit is enough: 1000 + 24 is exactly one KByte of
    // 1024 bytes. Below, 1000 bytes fall one short of 1001.
    EXPECT_TRUE(QNBasicFileManager::isArriveUpperLimitAtPathsByKByte({file, box + "/b.bin"}, 1));
    EXPECT_FALSE(QNBasicFileManager::isArriveUpperLimitAtPathsByByte({file}, 1001));
    EXPECT_FALSE(QNBasicFileManager::isArriveUpperLimitAtPathsByMByte({file, box}, 1));
    EXPECT_TRUE(QNBasicFileManager::isArriveUpperLimitAtPathsByMByte({write("big.bin", 1048576)}, 1));
    EXPECT_TRUE(QNBasicFileManager::isArriveUpperLimitAtPathsByByte({}, 0));
    EXPECT_FALSE(QNBasicFileManager::isArriveUpperLimitAtPathsByByte({}, 1));
}

TEST_F(CalendarFileKitTest, CreatesAndDeletesFolders)
{
    // Missing parents are made too, and the answer ends in a slash. Asking again for an existing
    // folder gives the same path.
    const QString made = QNBasicFileManager::createDir(homePath() + "/x/y/z");
    EXPECT_EQ(made, homePath() + "/x/y/z/");
    EXPECT_EQ(QNBasicFileManager::createDir(made), made);
    EXPECT_EQ(QNBasicFileManager::createDirAtPath("w", homePath() + "/x"), homePath() + "/x/w/");
    const QString file = write("x/file", 3);
    // A file already holds this name, so no folder can be made and the path comes back empty.
    EXPECT_TRUE(QNBasicFileManager::createDir(file).isEmpty());
    EXPECT_TRUE(QNBasicFileManager::deletePath(homePath() + "/x"));
    EXPECT_FALSE(QFileInfo::exists(homePath() + "/x"));
    EXPECT_FALSE(QNBasicFileManager::deletePath(""));
    // The first call removed the folder with all it held; with nothing left to delete the answer
    // is false.
    EXPECT_FALSE(QNBasicFileManager::deletePath(homePath() + "/x"));
}

TEST_F(CalendarFileKitTest, PlistArraysAndDictionaries)
{
    // new/folder does not exist yet, so writing has to create it.
    const QString dictPath = QNBasicFileManager::pathInDocumentsWithDirPath("new/folder", "d.plist");
    EXPECT_TRUE(QNPlistFileManager::writeDicDataToPlistFileAtPath({{"year", 2015}}, dictPath));
    EXPECT_EQ(QNPlistFileManager::readDicDataFromPlistFileAtPath(dictPath).value_or(QVariantMap{}).value("year").toInt(), 2015);
    // The file is there but holds a dictionary, so the array reader gives no value, as the
    // dictionary reader does for a missing file.
    EXPECT_FALSE(QNPlistFileManager::readArrDataFromPlistFileAtPath(dictPath));
    EXPECT_FALSE(QNPlistFileManager::readDicDataFromPlistFileAtPath(dictPath + ".missing"));

    const QString arrayPath = homePath() + "/Documents/list.plist";
    // The first append starts the list, as there is no file yet.
    EXPECT_TRUE(QNPlistFileManager::appendDataToPlistFileAtPath("a", arrayPath));
    EXPECT_TRUE(QNPlistFileManager::appendDataToPlistFileAtPath(2, arrayPath));
    EXPECT_TRUE(QNPlistFileManager::appendDataToPlistFileAtPath("a", arrayPath));
    EXPECT_TRUE(QNPlistFileManager::appendDataToPlistFileAtPath("b", arrayPath));
    EXPECT_FALSE(QNPlistFileManager::appendDataToPlistFileAtPath(QVariant(), arrayPath));
    // Removing by value takes out each equal entry: a, 2, a, b becomes 2, b.
    EXPECT_TRUE(QNPlistFileManager::removeDataFromPlistFileAtPath("a", arrayPath));
    EXPECT_EQ(QNPlistFileManager::readArrDataFromPlistFileAtPath(arrayPath).value_or(QVariantList{}), (QVariantList{2, "b"}));
    // Two entries are left, so index 2 is just past the end and is refused; index 0 then removes
    // the number.
    EXPECT_FALSE(QNPlistFileManager::removeDataAtIndexFromPlistFileAtPath(2, arrayPath));
    EXPECT_TRUE(QNPlistFileManager::removeDataAtIndexFromPlistFileAtPath(0, arrayPath));
    EXPECT_EQ(QNPlistFileManager::readArrDataFromPlistFileAtPath(arrayPath).value_or(QVariantList{}), (QVariantList{"b"}));
    EXPECT_FALSE(QNPlistFileManager::removeDataFromPlistFileAtPath("b", dictPath));
}

TEST_F(CalendarFileKitTest, Images)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = homePath() + "/Library/Caches/img/one.jpg";
    EXPECT_TRUE(QNImageFileManager::saveImgToPath(image, path));
    // JPEG loses detail, so only the size is compared, not the pixels.
    const QImage back = QNImageFileManager::ImageAtPath(path);
    EXPECT_EQ(back.size(), image.size());
    EXPECT_FALSE(QNImageFileManager::saveImgToPath(QImage(), path));
    EXPECT_TRUE(QNImageFileManager::ImageAtPath(homePath() + "/none.jpg").isNull());
}

// Every writer of the app's home (and of the devserver's store) on a disk that fills: a
// write the disk takes only in part, or not at all, leaves the folder it writes exactly as
// it was (nothing changed, gone, emptied or left half-written beside it), the writer says
// it failed, and what the next start reads is what it read before.

#include "core/SettingData.h"
#include "core/foundation/StorageKit.h"
#include "core/foundation/ToolClass.h"
#include "media/video/VideoDownloadFiles.h"
#include "media/voice/VoiceNoteRecorder.h"
#include "platform/av/AudioRecorder.h"
#include "platform/av/FileFedRecorder.h"
#include "platform/av/MovieExporter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ProgressHUD.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/UploadStore.h"
#include "widgets/QNImageFileManager.h"

#include "support/FullDisk.h"
#include "support/MovieFixture.h"
#include "support/TestSupport.h"
#include "support/WebTestServer.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>

#include <functional>
#include <memory>

namespace {

QByteArray fullDiskRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// flush() is part of the result because QFile buffers: write() can accept all the bytes before the
// file system has taken them.
bool fullDiskWrite(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A picture that no coding squeezes to nothing: noise.
QImage fullDiskNoise(int side, quint32 seed)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

// Pictures are compared by their pixels, not by their encoded files. A null image becomes a text,
// so a lost picture can't pass for one that was read.
QVariant fullDiskPixels(const QImage &image)
{
    if (image.isNull())
        return QStringLiteral("no picture");
    const QImage normal = image.convertToFormat(QImage::Format_RGB32);
    return QByteArray(reinterpret_cast<const char *>(normal.constBits()), normal.sizeInBytes());
}

// An absent file and an empty one give different values, so a failed writer that leaves an empty
// file behind is noticed.
QVariant fullDiskFileOrAbsent(const QString &path)
{
    return QFileInfo::exists(path) ? QVariant(fullDiskRead(path)) : QVariant(QStringLiteral("absent"));
}

// One row of the table below: a writer with what the test needs to run and judge it. The functions
// capture locals of the test by reference, so a row must not outlive them.
struct FullDiskWriter {
    const char *name;
    QString folder;                         // what it writes to; nothing else in it may change
    std::function<void()> seed;             // what was there before, written with room
    std::function<bool()> write;            // the new content; true when it reports success
    std::function<QVariant()> readBack;     // what the next start reads
    // This has to be above zero and below the size of the new content; otherwise the write would
    // repeat the round without room, or succeed.
    qint64 partRoom;                        // room for a part of the new content
};

class WritersOnAFullDiskTest : public testsupport::SandboxTest {
protected:
    // The order matters: the base class goes first, then the folders are laid out, and only then
    // do the shared defaults and settings re-read their files, so that values left in memory by an
    // earlier test are dropped.
    void SetUp() override
    {
        SandboxTest::SetUp();
        platform::Sandbox::ensureLayout();
        platform::UserDefaults::standard().reload();
        SettingData::sharedSettingData().reloadFromFile();
    }
    // The empty factory replaces the file-fed recorder set in the test, and dismissing the HUD
    // clears the contact row's message, so neither carries over into other tests.
    void TearDown() override
    {
        platform::AudioRecorder::setFactory({});
        platform::ProgressHUD::dismiss();
        SettingData::sharedSettingData().reloadFromFile();
        SandboxTest::TearDown();
    }
};

TEST_F(WritersOnAFullDiskTest, AWriteTheDiskRefusesLeavesTheOldFileAndSaysSo)
{
    using platform::Sandbox;
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // This makes 300 characters, 15 times 20, well beyond the 100 bytes of room in the rows that
    // use it.
    const QString longText = QStringLiteral("王老师 remembered ").repeated(20);

    // User defaults and the settings file: the remembered login name, the login state.
    auto &defaults = platform::UserDefaults::standard();
    SettingData &settings = SettingData::sharedSettingData();

    // A keyed archive: the notices' voice clips already heard.
    const QString archive = Sandbox::documents() + QStringLiteral("/Archive/noticeVoice");

    // The picture cache and a saved picture.
    const QString cached = Sandbox::caches() + QStringLiteral("/ImageCache/0cc175b9c0f1b6a831c399e269772661");
    const QByteArray oldPicture = testsupport::imageBytes(Qt::red, QSize(16, 16));
    QByteArray newPicture;
    {
        QBuffer buffer(&newPicture);
        buffer.open(QIODevice::WriteOnly);
        // Random colours hardly compress: 40 x 40 pixels at 3 bytes hold 4800 bytes, so the PNG
        // exceeds the 1000 and the 100 bytes that its two rows leave for a part.
        fullDiskNoise(40, 1).save(&buffer, "PNG");
    }
    const QString saved = Sandbox::documents() + QStringLiteral("/Images/head.jpg");

    // A contact card.
    const QVariantMap contact{{QStringLiteral("companyname"), QStringLiteral("阳光幼儿园")},
                              {QStringLiteral("contactman"), QStringLiteral("李园长")},
                              {QStringLiteral("tel"), QStringLiteral("010-12345678")},
                              {QStringLiteral("address"), QStringLiteral("北京市海淀区").repeated(8)}};
    // Success is read from the HUD's text, not from the call. Dismissing the HUD first keeps the
    // message of an earlier call from counting for this one.
    const auto addContact = [&contact] {
        platform::ProgressHUD::dismiss();
        ToolClass().addContactToListWithInfomation(contact);
        return platform::ProgressHUD::status() == QStringLiteral("联系人添加成功");
    };

    // A voice recording, fed from a prepared file, and its MP3.
    const QString pcmPath = outside.filePath(QStringLiteral("speech.pcm"));
    // Three seconds at 11025 frames a second, with four bytes for the two 16-bit samples of a
    // frame: 132300 bytes.
    QByteArray pcm(11025 * 4 * 3, '\0');
    // A square wave: i / 50 changes every 50 bytes, so 25 samples at -8000 are followed by 25 at
    // 8000, and so on.
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        qToLittleEndian(qint16(8000 * ((i / 50) % 2 ? 1 : -1)), pcm.data() + i);
    ASSERT_TRUE(fullDiskWrite(pcmPath, pcm));
    // The path is captured by value because the factory stays set until TearDown(), when the
    // test's locals are already gone.
    platform::AudioRecorder::setFactory([pcmPath](const QString &path, const platform::AudioRecorderSettings &s) {
        return std::make_unique<platform::FileFedRecorder>(path, s, pcmPath, [] { return 0.0; });
    });
    const QString recording = Sandbox::tmp() + QStringLiteral("/clip.caf");
    VoiceNoteRecorder voiceNote;

    // A movie export and a download beside an older one.
    const QString movie = outside.filePath(QStringLiteral("recorded.mkv"));
    ASSERT_TRUE(testsupport::writeTestMovie(movie, {}));
    const QString exported = Sandbox::documents() + QStringLiteral("/Movies/20240102030405.mp4");
    WebTestServer server;
    // Six bytes of file header and 3000 of data make 3006, so 1000 bytes of room cut the download
    // off partway.
    const QByteArray clip = QByteArray("#!AMR\n") + QByteArray(3000, '\x3c');
    server.server.Get("/clip.amr", [&clip](const httplib::Request &, httplib::Response &res) {
        res.set_content(clip.toStdString(), "audio/amr");
    });
    server.start();
    const QString downloaded = Sandbox::documents() + QStringLiteral("/Voices/clip.amr");

    // The devserver's own files: its environment file and an upload.
    devserver::DevServer dev;
    dev.setLog([](const QString &) {});
    ASSERT_TRUE(dev.start());
    const QString environmentFile = outside.filePath(QStringLiteral("env/devserver.env"));
    QTemporaryDir uploadRoot;
    std::unique_ptr<devserver::UploadStore> uploads;
    {
        // The store takes its folder from the temporary directory when it is constructed, so
        // TMPDIR points to uploadRoot just for that moment. This puts its files where the upload
        // row looks for them.
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(uploadRoot.path()));
        uploads = std::make_unique<devserver::UploadStore>();
        qputenv("TMPDIR", tmp);
    }
    ASSERT_TRUE(uploads->isValid());

    // Each row gives name, folder, seed, write, read-back and partial room, in that order. An
    // ASSERT inside a seed leaves only that lambda, so it records a failure while the test goes
    // on. The upload row needs no seed: its read-back lists the files present and is compared with
    // the list taken just before the write.
    const FullDiskWriter writers[] = {
        {"user defaults", Sandbox::preferences(),
         [&] {
             defaults.setValue(QStringLiteral("remembered"), QStringLiteral("13800000001"));
             defaults.remove(QStringLiteral("motto"));
         },
         [&] {
             defaults.setValue(QStringLiteral("motto"), longText);
             return defaults.synchronize();
         },
         [&] {
             // After a refused write the object can still hold the new motto in memory; reload()
             // makes the values come from disk, as they would after a restart.
             defaults.reload();
             return QVariant(QVariantList{defaults.value(QStringLiteral("remembered")), defaults.value(QStringLiteral("motto"))});
         },
         100},
        {"settings file", QFileInfo(SettingData::settingFilePath()).absolutePath(),
         [&] {
             settings.upDateLoginIp(QStringLiteral("10.1.2.3"));
             settings.upDateLoginStatus(true);
         },
         [&] {
             settings.upDateLoginDict({{QStringLiteral("userName"), longText}});
             return settings.save();
         },
         [&] {
             settings.reloadFromFile();
             return QVariant(QVariantList{settings.loginip, settings.isLogoIn, settings.loginDict});
         },
         100},
        {"keyed archive", QFileInfo(archive).absolutePath(),
         [&] {
             QDir().mkpath(QFileInfo(archive).absolutePath());
             ASSERT_TRUE(StorageKit::serializeDataWithObject(QVariantMap{{QStringLiteral("heard"), QStringList{QStringLiteral("1")}}}, archive));
         },
         [&] {
             return StorageKit::serializeDataWithObject(
                 QVariantMap{{QStringLiteral("heard"), QStringList(40, QStringLiteral("notice-voice"))}}, archive);
         },
         [&] { return StorageKit::loadSerializeDataWithFilePath(archive); }, 100},
        {"picture cache", QFileInfo(cached).absolutePath(),
         [&] { ASSERT_TRUE(platform::ImageCache::writeFile(cached, oldPicture)); },
         [&] { return platform::ImageCache::writeFile(cached, newPicture); },
         [&] { return fullDiskPixels(platform::ImageCache::readFile(cached)); }, 1000},
        {"saved picture", QFileInfo(saved).absolutePath(),
         [&] { ASSERT_TRUE(QNImageFileManager::saveImgToPath(fullDiskNoise(8, 2), saved)); },
         [&] { return QNImageFileManager::saveImgToPath(fullDiskNoise(40, 3), saved); },
         [&] { return fullDiskPixels(QNImageFileManager::ImageAtPath(saved)); }, 200},
        {"contact card", ToolClass::addressBookPath(),
         [&] {
             // The book is emptied and given one card, and the write then adds the same contact
             // again. The read-back is the number of files, so with room the second card must
             // change that number.
             QDir(ToolClass::addressBookPath()).removeRecursively();
             ASSERT_TRUE(addContact());
         },
         addContact,
         [&] { return QVariant(QStringList(testsupport::FullDisk::filesUnder(ToolClass::addressBookPath()).keys()).size()); }, 100},
        {"video download mark", VideoDownloadFiles::finalFolder(),
         [&] {
             VideoDownloadFiles::clearCachedFile();
             // Only the video file is put in place here; the write then adds the mark that makes
             // completedFileFor() answer differently.
             ASSERT_TRUE(fullDiskWrite(VideoDownloadFiles::finalFile(), QByteArray(5000, 'v')));
         },
         [&] { return VideoDownloadFiles::markCompleted(server.url("/video/lesson-01-with-a-long-name")); },
         [&] { return QVariant(VideoDownloadFiles::completedFileFor(server.url("/video/lesson-01-with-a-long-name"))); },
         20},
        {"voice recording", Sandbox::tmp(), [&] { QFile::remove(recording); },
         [&] {
             // All three steps must succeed for the row to report success. The room is the header
             // plus 100 bytes, so the disk fills among the samples. The seed removed the file, so
             // a failed recording must leave none behind.
             auto recorder = platform::AudioRecorder::create(recording, {11025.0, 2});
             return recorder->prepareToRecord() && recorder->record() && recorder->stop();
         },
         [&] { return fullDiskFileOrAbsent(recording); }, platform::AudioRecorder::kHeaderSize + 100},
        {"voice note MP3", Sandbox::documents(),
         [&] {
             QFile::remove(Sandbox::documents() + QStringLiteral("/downloadFile.mp3"));
             // The source is a complete recording: its header states the 132300 bytes of samples
             // that follow. With no MP3 there beforehand, a failed conversion must leave none.
             ASSERT_TRUE(fullDiskWrite(voiceNote.urlPlay(), platform::AudioRecorder::header({11025.0, 2}, quint32(pcm.size())) + pcm));
         },
         [&] { return voiceNote.audio_PCMtoMP3(); },
         [&] { return fullDiskFileOrAbsent(Sandbox::documents() + QStringLiteral("/downloadFile.mp3")); }, 200},
        {"movie export", QFileInfo(exported).absolutePath(),
         [&] { ASSERT_TRUE(fullDiskWrite(exported, QByteArray("the movie exported before"))); },
         [&] { return platform::MovieExporter::exportFile(movie, exported).ok; },
         [&] { return QVariant(fullDiskRead(exported)); }, 1000},
        {"download", QFileInfo(downloaded).absolutePath(),
         [&] { ASSERT_TRUE(fullDiskWrite(downloaded, QByteArray("#!AMR\nthe clip fetched before"))); },
         [&] {
             auto request = platform::HttpRequest::create(QUrl(server.url("/clip.amr")));
             request->setDownloadDestinationPath(downloaded);
             return request->startSynchronous() && request->state() == platform::HttpRequest::State::Finished;
         },
         [&] { return QVariant(fullDiskRead(downloaded)); }, 1000},
        {"devserver environment file", QFileInfo(environmentFile).absolutePath(),
         [&] { ASSERT_TRUE(fullDiskWrite(environmentFile, QByteArray("BRIGHTWICK_URL_JSON=http://127.0.0.1:1\n"))); },
         [&] {
             QString error;
             return dev.writeEnvironmentFile(environmentFile, &error);
         },
         [&] { return QVariant(fullDiskRead(environmentFile)); }, 100},
        {"devserver upload", uploadRoot.path(), [] {},
         [&] { return uploads->store(newPicture, QStringLiteral("a.png"), QStringLiteral("image/png"), QStringLiteral("u1"), 20, 20).has_value(); },
         [&] { return QVariant(QStringList(testsupport::FullDisk::filesUnder(uploadRoot.path()).keys())); }, 100},
    };

    for (const FullDiskWriter &writer : writers) {
        // The two rounds differ in where the write breaks: at the first byte, or partway, with
        // some bytes already taken by the disk.
        for (const qint64 room : {qint64(0), writer.partRoom}) {
            SCOPED_TRACE(std::string(writer.name) + (room ? ", room for a part" : ", no room"));
            writer.seed();
            // The files and the value read are both recorded after seeding and before the disk
            // fills, so a folder that has grown over the rounds is still judged by its current
            // state.
            const QMap<QString, QByteArray> before = testsupport::FullDisk::filesUnder(writer.folder);
            const QVariant read = writer.readBack();
            bool reported = true;
            {
                // The disk is full only within this scope; it has room again before the checks
                // read and the next seed writes.
                testsupport::FullDisk full(room);
                reported = writer.write();
            }
            EXPECT_FALSE(reported) << "the writer says it failed";
            EXPECT_EQ(testsupport::FullDisk::filesUnder(writer.folder), before) << "nothing changed, went or emptied";
            EXPECT_EQ(writer.readBack(), read) << "the next start reads what was there before";
        }
        // With room the same write goes through: the rows write what they claim to.
        SCOPED_TRACE(std::string(writer.name) + ", with room");
        writer.seed();
        const QVariant read = writer.readBack();
        EXPECT_TRUE(writer.write());
        // This also proves that the read-back can tell old from new: if it could not, the equality
        // check above would pass even for a writer that had overwritten its file.
        EXPECT_NE(writer.readBack(), read);
    }
}

} // namespace

#include "tools/devserver/SampleVideo.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace devserver {

namespace {

// Changing the recipe changes the cache file's name.
const QStringList &sampleVideoArguments()
{
    static const QStringList args{
        QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc=size=320x240:rate=25"), QStringLiteral("-t"), QStringLiteral("8"),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
        QStringLiteral("-b:v"), QStringLiteral("3000k"), QStringLiteral("-minrate"), QStringLiteral("3000k"),
        QStringLiteral("-maxrate"), QStringLiteral("3000k"), QStringLiteral("-bufsize"), QStringLiteral("1000k"),
        // Constant bit rate with filler: a plain test picture would otherwise shrink to 200 KB.
        QStringLiteral("-x264-params"), QStringLiteral("nal-hrd=cbr"),
        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-movflags"), QStringLiteral("+faststart"),
        QStringLiteral("-f"), QStringLiteral("mp4")};
    return args;
}

QByteArray sampleVideoEncode()
{
    const QByteArray recipe = sampleVideoArguments().join(QLatin1Char(' ')).toUtf8();
    const QString cached = QDir::temp().filePath(
        QStringLiteral("brightwick-lesson-%1.mp4")
            .arg(QString::fromLatin1(QCryptographicHash::hash(recipe, QCryptographicHash::Sha1).toHex().left(12))));
    if (QFile file(cached); file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (bytes.size() > 1000000)
            return bytes;
    }
    const QString partial = cached + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList(sampleVideoArguments()) << QStringLiteral("-y") << partial);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        QFile::remove(partial);
        return {};
    }
    QFile file(partial);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    file.close();
    // Another process may have written the same file meanwhile; both are the same video.
    QFile::remove(cached);
    QFile::rename(partial, cached);
    QFile::remove(partial);
    return bytes;
}

} // namespace

QByteArray SampleVideo::lesson()
{
    static std::mutex sampleVideoMutex;
    static QByteArray video;
    std::lock_guard lock(sampleVideoMutex);
    if (video.isEmpty())
        video = sampleVideoEncode();
    return video;
}

void SampleVideo::throttled(httplib::Response &res, const QByteArray &data, const char *contentType,
                            qint64 bytesPerSecond)
{
    constexpr size_t chunk = 16 * 1024;
    const auto shared = std::make_shared<QByteArray>(data);
    const auto pause = std::chrono::microseconds(qint64(chunk) * 1000000 / qMax<qint64>(1, bytesPerSecond));
    res.set_header("Accept-Ranges", "bytes");
    res.set_content_provider(size_t(shared->size()), contentType,
                             [shared, pause](size_t offset, size_t length, httplib::DataSink &sink) {
                                 const size_t n = std::min({length, chunk, size_t(shared->size()) - offset});
                                 if (!sink.is_writable() || !sink.write(shared->constData() + offset, n))
                                     return false;
                                 std::this_thread::sleep_for(pause);
                                 return true;
                             });
}

} // namespace devserver

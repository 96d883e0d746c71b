/*
 * Makes two sample videos by running ffmpeg on generated input, and sends video bytes at a limited
 * pace. lesson() and cameraClip() pass a recipe, a file suffix and a least size to
 * sampleVideoOnce(), which answers from memory or calls sampleVideoEncode(). That one looks for a
 * file of the same recipe in the temporary folder before it starts ffmpeg. A failed encoding gives
 * empty bytes, which are not remembered, so the next request tries again. throttled() is
 * independent of the two and works on any bytes.
 */
#include "tools/devserver/SampleVideo.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace devserver {

namespace {

QString sampleVideoSlides()
{
    // Four slides of about 37 s: the colour named, its square crossing the board.
    const char *const names[] = {"红色", "黄色", "蓝色", "绿色"};
    const char *const colours[] = {"0xd9534f", "0xf0ad4e", "0x337ab7", "0x5cb85c"};
    // The string is one chain of filters separated by commas, so commas inside an expression are
    // quoted or escaped.
    QString filter = QStringLiteral("color=c=0x2f6f4f:s=320x240:r=15,"
                                    "drawbox=x=20:y=70:w=280:h=120:color=0xf5f0e1:t=fill,"
                                    "drawtext=font='WenQuanYi Micro Hei':text='第一课 认识颜色':fontsize=24:"
                                    "fontcolor=white:x=(w-tw)/2:y=24");
    // Slide i shows from i * 37.5 s to (i + 1) * 37.5 s, the third from 75 to 112.5. The four add
    // up to the 150 s of the recipe's -t, so change these together. The square moves 30 pixels a
    // second and starts again after 220, about every 7.3 s.
    for (int i = 0; i < 4; ++i) {
        const QString during = QStringLiteral("enable='between(t,%1,%2)'").arg(i * 37.5).arg((i + 1) * 37.5);
        filter += QStringLiteral(",drawtext=font='WenQuanYi Micro Hei':text='%1':fontsize=30:fontcolor=0x333333:"
                                 "x=(w-tw)/2:y=90:%2")
                      .arg(QString::fromUtf8(names[i]), during);
        // drawbox takes no time in its position; drawtext does.
        filter += QStringLiteral(",drawtext=font='WenQuanYi Micro Hei':text='■':fontsize=48:fontcolor=%1:"
                                 "x='40+mod(t*30\\,220)':y=128:%2")
                      .arg(QLatin1String(colours[i]), during);
    }
    // The lesson's clock, mm:ss, in the corner.
    filter += QStringLiteral(R"(,drawtext=text='%{pts\:gmtime\:0\:%M\\\:%S}':fontsize=14:fontcolor=white:x=w-tw-10:y=h-th-8)");
    return filter;
}

// Changing a recipe changes its cache file's name.
const QStringList &sampleVideoLessonArguments()
{
    // The tune's expression changes its note twice a second: 262, 327, 392, 457 and 522 Hz, then
    // again from 262.
    static const QStringList args{
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), sampleVideoSlides(),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("aevalsrc='0.06*sin(2*PI*t*(262+65*mod(floor(2*t)\\,5)))':s=22050"),
        QStringLiteral("-t"), QStringLiteral("150"),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
        QStringLiteral("-b:v"), QStringLiteral("150k"), QStringLiteral("-maxrate"), QStringLiteral("150k"),
        QStringLiteral("-bufsize"), QStringLiteral("300k"),
        // Constant bit rate with filler: slides would otherwise shrink to a few hundred KB,
        // and the app's download plays only past its first 800000 bytes.
        QStringLiteral("-x264-params"), QStringLiteral("nal-hrd=cbr"),
        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("24k"),
        QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-f"), QStringLiteral("mp4")};
    return args;
}

const QStringList &sampleVideoCameraArguments()
{
    // The key frame distance of 25 is one second only because the picture runs at 25 frames a
    // second; change both together. The red mark is lit during the first of every two seconds.
    static const QStringList args{
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("color=c=0xe8e0d0:s=320x240:r=25,"
                       "drawbox=x=0:y=170:w=320:h=70:color=0x8b6f47:t=fill,"
                       "drawtext=font='WenQuanYi Micro Hei':text='●':fontsize=44:fontcolor=0x337ab7:"
                       "x='20+mod(t*24\\,260)':y=125,"
                       "drawtext=font='WenQuanYi Micro Hei':text='●':fontsize=40:fontcolor=0xd9534f:"
                       "x='250-mod(t*17\\,220)':y=130,"
                       "drawtext=font='WenQuanYi Micro Hei':text='教室 实时画面':fontsize=16:fontcolor=0x333333:x=10:y=10,"
                       "drawbox=x=290:y=12:w=12:h=12:color=red@0.9:t=fill:enable='lt(mod(t\\,2)\\,1)'"),
        QStringLiteral("-t"), QString::number(SampleVideo::kCameraSeconds),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
        QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-b:v"), QStringLiteral("200k"),
        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mpegts")};
    return args;
}

// Gives the video of `recipe` from the disk cache or from a new ffmpeg run, empty on failure.
// `minimumSize` is checked on cached files alone: one of that size or less is ignored and encoded
// again. The recipe must name its output format with -f, because ffmpeg writes to a name ending in
// ".part".
QByteArray sampleVideoEncode(const QStringList &recipe, const QString &suffix, qint64 minimumSize)
{
    // ffmpeg answers 0 after failing to write a file's end (a full disk leaves a cut video)
    // unless errors end it. Part of the cache file's name: a file of a run without it may
    // be cut.
    const QStringList checked = QStringList{QStringLiteral("-xerror")} + recipe;
    const QByteArray key = checked.join(QLatin1Char(' ')).toUtf8();
    const QString cached = QDir::temp().filePath(
        QStringLiteral("brightwick-sample-%1.%2")
            .arg(QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(12)), suffix));
    if (QFile file(cached); file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (bytes.size() > minimumSize)
            return bytes;
    }
    // The process id keeps two devservers from writing into one file. The final name appears only
    // once the encoding is complete.
    const QString partial = cached + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                       QStringLiteral("error")}
                                               + checked + QStringList{QStringLiteral("-y"), partial});
    // The wait fails when ffmpeg cannot be started as well as after 120 s. The exit code means
    // something only after a normal exit, so that is tested first.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        QFile::remove(partial);
        return {};
    }
    QFile file(partial);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The bytes are read before the file is moved, so the result does not depend on whether the
    // cache file can be put in place.
    const QByteArray bytes = file.readAll();
    file.close();
    // Another process may have written the same file meanwhile; both are the same video.
    QFile::remove(cached);
    // QFile::rename does not replace an existing file, hence the removal before it. When the
    // rename fails, the next line clears the leftover; otherwise it finds nothing.
    QFile::rename(partial, cached);
    QFile::remove(partial);
    return bytes;
}

QByteArray sampleVideoOnce(std::mutex &mutex, QByteArray &video, const QStringList &recipe, const QString &suffix,
                           qint64 minimumSize)
{
    // Held during the whole encoding, so requests arriving meanwhile wait for that result instead
    // of starting a second ffmpeg.
    std::lock_guard lock(mutex);
    if (video.isEmpty())
        video = sampleVideoEncode(recipe, suffix, minimumSize);
    return video;
}

} // namespace

QByteArray SampleVideo::lesson()
{
    static std::mutex lessonMutex;
    static QByteArray lessonVideo;
    // A full lesson has about 150 s * 180 kbit/s / 8 = 3.4 MB, well above this limit.
    return sampleVideoOnce(lessonMutex, lessonVideo, sampleVideoLessonArguments(), QStringLiteral("mp4"), 2000000);
}

QByteArray SampleVideo::cameraClip()
{
    // A lock of its own, so the camera does not wait while the lesson is being encoded.
    static std::mutex cameraMutex;
    static QByteArray cameraVideo;
    return sampleVideoOnce(cameraMutex, cameraVideo, sampleVideoCameraArguments(), QStringLiteral("ts"), 100000);
}

void SampleVideo::throttled(httplib::Response &res, const QByteArray &data, const char *contentType,
                            qint64 bytesPerSecond)
{
    constexpr size_t chunk = 16 * 1024;
    // The provider runs after the route's handler has returned, so it holds its own reference to
    // the bytes.
    const auto shared = std::make_shared<QByteArray>(data);
    // The time one chunk may take: at 163840 bytes a second, 16384 bytes give 100 ms. Rates of
    // zero or less count as 1, which avoids a division by zero.
    const auto pause = std::chrono::microseconds(qint64(chunk) * 1000000 / qMax<qint64>(1, bytesPerSecond));
    res.set_header("Accept-Ranges", "bytes");
    res.set_content_provider(size_t(shared->size()), contentType,
                             [shared, pause](size_t offset, size_t length, httplib::DataSink &sink) {
                                 // httplib calls this again until the range is sent, with `offset`
                                 // counted from the start of the data. The smallest of the three
                                 // keeps within the request, the chunk and the data.
                                 const size_t n = std::min({length, chunk, size_t(shared->size()) - offset});
                                 if (!sink.is_writable() || !sink.write(shared->constData() + offset, n))
                                     return false;
                                 // Sleeping holds the connection's thread, and the time for
                                 // writing comes on top, so the real rate lies somewhat below the
                                 // asked one.
                                 std::this_thread::sleep_for(pause);
                                 return true;
                             });
}

} // namespace devserver

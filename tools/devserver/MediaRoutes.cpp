#include "tools/devserver/MediaRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/SampleClips.h"
#include "tools/devserver/SampleVideo.h"

#include <QHash>

#include <mutex>

namespace devserver {

namespace {

void mediaClip(DevServer &, const HttpCall &call, httplib::Response &res)
{
    const QByteArray mp3 = SampleClips::mp3(call.path());
    if (mp3.isEmpty()) {
        Reply::text(res, 404, QStringLiteral("Not Found"));
        return;
    }
    Reply::bytes(res, mp3, QStringLiteral("audio/mpeg"));
}

// Videos and camera pages come at about this rate: the app's download of a square video
// (".MP4") shows its spinner for a moment before the player opens on the growing file.
constexpr qint64 kMediaVideoBytesPerSecond = 500 * 1000;

// The lesson video, sent as a network would, so the app's progressive download plays it
// while it still arrives; 404 when ffmpeg could not make it.
void mediaRoutesSendLesson(httplib::Response &res)
{
    const QByteArray video = SampleVideo::lesson();
    if (video.isEmpty())
        Reply::text(res, 404, QStringLiteral("Not Found"));
    else
        SampleVideo::throttled(res, video, "video/mp4", kMediaVideoBytesPerSecond);
}

// The resource square's files: every video address plays the lesson video, every audio
// address one of four tunes (picked by the number in its name), so players get real media.
void mediaResource(DevServer &, const HttpCall &call, httplib::Response &res)
{
    const QString name = call.path().section(QLatin1Char('/'), -1);
    const QString suffix = name.section(QLatin1Char('.'), -1).toLower();
    if (suffix == QLatin1String("mp4")) {
        mediaRoutesSendLesson(res);
        return;
    }
    if (suffix == QLatin1String("mp3")) {
        static std::mutex tunesMutex;
        static QHash<int, QByteArray> tunes;
        const int tune = int(name.section(QLatin1Char('.'), 0, 0).toLongLong() % 4);
        QByteArray mp3;
        {
            std::lock_guard lock(tunesMutex);
            auto it = tunes.find(tune);
            if (it == tunes.end())
                it = tunes.insert(tune, SampleClips::encodeTune(24.0 + 6 * tune, 2 * tune));
            mp3 = it.value();
        }
        Reply::bytes(res, mp3, QStringLiteral("audio/mpeg"));
        return;
    }
    Reply::text(res, 404, QStringLiteral("Not Found"));
}

void mediaLessonVideo(DevServer &, const HttpCall &call, httplib::Response &res)
{
    if (call.path() == QLatin1String("/video/lesson-01"))
        mediaRoutesSendLesson(res);
    else
        Reply::text(res, 404, QStringLiteral("Not Found"));
}

} // namespace

void MediaRoutes::install(DevServer &server)
{
    ServiceRoutes &resource = server.routes(QStringLiteral("RESOURCE"));
    resource.get(QStringLiteral("/voice/*"), server.bound(mediaClip));
    resource.get(QStringLiteral("/audio/*"), server.bound(mediaClip));
    resource.get(QStringLiteral("/media/*"), server.bound(mediaResource));
    resource.get(QStringLiteral("/video/*"), server.bound(mediaLessonVideo));
}

} // namespace devserver

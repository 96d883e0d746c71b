#include "tools/devserver/CameraRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/SampleVideo.h"
#include "tools/devserver/TsLoop.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <memory>
#include <thread>

namespace devserver {

namespace {

struct SampleCamera {
    const char *classId;
    const char *deviceId;
    const char *name;
    QJsonValue type;
};

// 大一班 has one camera of each kind; 中二班 only its classroom. 教室: an HTTP live stream;
// 操场: the RTSP test stream when one runs (scripts/run.sh starts it and names it in
// BRIGHTWICK_DEVSERVER_RTSP_URL), else the same HTTP live stream; 大门: a web page; 走廊
// (type 1): its device id is a page the app opens without asking for an address.
QList<SampleCamera> cameraRoutesSamples()
{
    return {
        {"61001", "61001-cam-classroom", "教室", 15},
        {"61001", "61001-cam-playground", "操场", 14},
        {"61001", "61001-cam-gate", "大门", QStringLiteral("8")},
        {"61001", "{RESOURCE}/camera/corridor.html", "走廊", 1},
        {"61002", "61002-cam-classroom", "教室", 15},
    };
}

QString cameraRoutesAddress(const DevServer &server, const QString &deviceId)
{
    const QString live = server.expand(QStringLiteral("{RESOURCE}/live/classroom.ts"));
    if (deviceId == QLatin1String("61001-cam-classroom") || deviceId == QLatin1String("61002-cam-classroom"))
        return live;
    if (deviceId == QLatin1String("61001-cam-playground")) {
        const QString rtsp = qEnvironmentVariable("BRIGHTWICK_DEVSERVER_RTSP_URL");
        return rtsp.isEmpty() ? live : rtsp;
    }
    if (deviceId == QLatin1String("61001-cam-gate"))
        return server.expand(QStringLiteral("{RESOURCE}/camera/gate.html"));
    return {};
}

void cameraList(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    QJsonArray cameras;
    for (const SampleCamera &camera : cameraRoutesSamples()) {
        if (call.arg("ClassID") != QLatin1String(camera.classId))
            continue;
        cameras.append(QJsonObject{{QStringLiteral("deviceId"), server.expand(QString::fromUtf8(camera.deviceId))},
                                   {QStringLiteral("cameraName"), QString::fromUtf8(camera.name)},
                                   {QStringLiteral("type"), camera.type}});
    }
    Reply::envelope(res, 200, QStringLiteral("成功"), cameras);
}

void cameraAddress(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const QString address = cameraRoutesAddress(server, call.arg("cameraId"));
    if (address.isEmpty()) {
        Reply::envelope(res, 500, QStringLiteral("摄像头不存在"));
        return;
    }
    Reply::envelope(res, 200, QStringLiteral("成功"), QJsonArray{QJsonObject{{QStringLiteral("videoUrl"), address}}});
}

// A camera's page: the lesson video playing round and round, as a camera's web player would.
void cameraPage(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const QString name = call.path().section(QLatin1Char('/'), -1);
    const QString title = name == QLatin1String("gate.html")       ? QStringLiteral("大门")
                          : name == QLatin1String("corridor.html") ? QStringLiteral("走廊")
                                                                   : QString();
    if (title.isEmpty()) {
        Reply::text(res, 404, QStringLiteral("Not Found"));
        return;
    }
    Reply::html(res, title,
                QStringLiteral("<video id=\"live\" src=\"%1\" autoplay loop muted playsinline controls "
                               "style=\"width:100%;background:#000\"></video><p>实时画面</p>")
                    .arg(Reply::escape(server.expand(QStringLiteral("{RESOURCE}/video/lesson-01")))));
}

// The classroom camera live: the camera clip round and round with its clock running on, sent
// at its own bit rate (a second ahead, as an encoder's buffer would) until the viewer leaves.
void cameraLive(DevServer &, const HttpCall &call, httplib::Response &res)
{
    const QByteArray clip = call.path() == QLatin1String("/live/classroom.ts") ? SampleVideo::cameraClip() : QByteArray();
    if (clip.isEmpty()) {
        Reply::text(res, 404, QStringLiteral("Not Found"));
        return;
    }
    const auto loop = std::make_shared<TsLoop>(clip, qint64(SampleVideo::kCameraSeconds) * TsLoop::kTicksPerSecond);
    const double bytesPerSecond = double(clip.size()) / SampleVideo::kCameraSeconds;
    const auto started = std::chrono::steady_clock::now();
    const auto sent = std::make_shared<qint64>(0);
    res.set_header("Cache-Control", "no-cache");
    res.set_chunked_content_provider("video/mp2t", [loop, bytesPerSecond, started, sent](size_t, httplib::DataSink &sink) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const qint64 due = qint64(bytesPerSecond * (seconds + 1.0)) - *sent;
        if (due < TsLoop::kPacketSize) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            return sink.is_writable();
        }
        const QByteArray packets = loop->next(std::min<qint64>(due, 32 * 1024));
        *sent += packets.size();
        return sink.write(packets.constData(), size_t(packets.size()));
    });
}

} // namespace

void CameraRoutes::install(DevServer &server)
{
    ServiceRoutes &json = server.routes(QStringLiteral("JSON"));
    json.any(QStringLiteral("/openClass/getOpenClassList"), server.bound(cameraList));
    json.any(QStringLiteral("/openClass/getOpenClassVideoUrlV4"), server.bound(cameraAddress));
    server.routes(QStringLiteral("RESOURCE")).get(QStringLiteral("/camera/*"), server.bound(cameraPage));
    server.routes(QStringLiteral("RESOURCE")).get(QStringLiteral("/live/*"), server.bound(cameraLive));
}

} // namespace devserver

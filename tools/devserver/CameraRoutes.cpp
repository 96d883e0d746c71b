#include "tools/devserver/CameraRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/Reply.h"

#include <QJsonArray>
#include <QJsonObject>

namespace devserver {

namespace {

struct SampleCamera {
    const char *deviceId;
    const char *name;
    QJsonValue type;
};

// 教室: an HTTP stream; 操场: the RTSP test stream when one runs (scripts/run.sh starts it
// and names it in BRIGHTWICK_DEVSERVER_RTSP_URL), else HTTP; 大门: a web page; 走廊 (type 1):
// its device id is a page the app opens without asking for an address.
QList<SampleCamera> cameraRoutesSamples()
{
    return {
        {"61001-cam-classroom", "教室", 15},
        {"61001-cam-playground", "操场", 14},
        {"61001-cam-gate", "大门", QStringLiteral("8")},
        {"{RESOURCE}/camera/corridor.html", "走廊", 1},
    };
}

QString cameraRoutesAddress(const DevServer &server, const QString &deviceId)
{
    if (deviceId == QLatin1String("61001-cam-classroom"))
        return server.expand(QStringLiteral("{RESOURCE}/video/lesson-01"));
    if (deviceId == QLatin1String("61001-cam-playground")) {
        const QString rtsp = qEnvironmentVariable("BRIGHTWICK_DEVSERVER_RTSP_URL");
        return rtsp.isEmpty() ? server.expand(QStringLiteral("{RESOURCE}/video/lesson-01")) : rtsp;
    }
    if (deviceId == QLatin1String("61001-cam-gate"))
        return server.expand(QStringLiteral("{RESOURCE}/camera/gate.html"));
    return {};
}

void cameraList(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    QJsonArray cameras;
    if (call.arg("ClassID") == QLatin1String("61001")) {
        for (const SampleCamera &camera : cameraRoutesSamples())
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

// A camera's page: the lesson video playing on its own, as a camera's web player would.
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
                QStringLiteral("<video id=\"live\" src=\"%1\" autoplay muted playsinline controls "
                               "style=\"width:100%;background:#000\"></video><p>实时画面</p>")
                    .arg(Reply::escape(server.expand(QStringLiteral("{RESOURCE}/video/lesson-01")))));
}

} // namespace

void CameraRoutes::install(DevServer &server)
{
    ServiceRoutes &json = server.routes(QStringLiteral("JSON"));
    json.any(QStringLiteral("/openClass/getOpenClassList"), server.bound(cameraList));
    json.any(QStringLiteral("/openClass/getOpenClassVideoUrlV4"), server.bound(cameraAddress));
    server.routes(QStringLiteral("RESOURCE")).get(QStringLiteral("/camera/*"), server.bound(cameraPage));
}

} // namespace devserver

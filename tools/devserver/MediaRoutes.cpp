#include "tools/devserver/MediaRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/SampleClips.h"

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

} // namespace

void MediaRoutes::install(DevServer &server)
{
    ServiceRoutes &resource = server.routes(QStringLiteral("RESOURCE"));
    resource.get(QStringLiteral("/voice/*"), server.bound(mediaClip));
    resource.get(QStringLiteral("/audio/*"), server.bound(mediaClip));
}

} // namespace devserver

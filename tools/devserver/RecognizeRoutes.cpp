/*
 * Answers the four JSON calls that edit the persons who may collect a child and that read or
 * replace the child's face photo. A handler checks its arguments first, then changes or reads
 * RecognizeStore, and reports through Reply::envelope, so a refusal is code 500 inside a body sent
 * with HTTP status 200. Photos arrive as upload ids, which are turned into addresses before they
 * reach the store. The two face-photo handlers also match the caller's roles against the student
 * before anything else.
 */
#include "tools/devserver/RecognizeRoutes.h"

#include "tools/devserver/DataStore.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/RecognizeStore.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/UploadRoutes.h"
#include "tools/devserver/UploadStore.h"

namespace devserver {

namespace {

void recognizeRoutesAdd(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    // The key read here is "phtoId", while the face-photo update reads "photoId"; the two are not
    // interchangeable.
    const auto photo = server.uploads().byId(call.arg("phtoId"));
    if (!photo) {
        Reply::envelope(res, 500, QStringLiteral("照片不存在"));
        return;
    }
    if (call.arg("studentId").isEmpty()) {
        Reply::envelope(res, 500, QStringLiteral("参数错误"));
        return;
    }
    // The store receives the addresses and not the upload id, the thumbnail as the small photo and
    // the full file as the big one.
    const QString pkid = server.recognize().add(call.arg("studentId"), call.arg("name"), UploadRoutes::thumbnailUrl(*photo),
                                                UploadRoutes::fileUrl(*photo));
    server.log(QStringLiteral("[接送人] %1 + %2 (%3)").arg(call.arg("studentId"), call.arg("name"), pkid));
    Reply::envelope(res, 200, QStringLiteral("添加成功"));
}

void recognizeRoutesDelete(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    if (!server.recognize().remove(call.arg("identificationId"))) {
        Reply::envelope(res, 500, QStringLiteral("接送人不存在"));
        return;
    }
    Reply::envelope(res, 200, QStringLiteral("删除成功"));
}

// The face-photo calls come from the child's parent only.
bool recognizeRoutesIsParent(DevServer &server, const HttpCall &call)
{
    const QString userId = call.arg("userId");
    const auto account = server.store().accountByUserId(userId);
    if (!account)
        return false;
    for (const Role &role : account->roles) {
        // The account is looked up by the whole userId, but a role is compared with the part
        // before '$': "81$2" is matched as "81", and an id without '$' is compared whole. The same
        // role must also list the student.
        if (role.userId == userId.section(QLatin1Char('$'), 0, 0) && role.childIds.contains(call.arg("studentId")))
            return true;
    }
    return false;
}

void recognizeRoutesGetHead(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    if (!recognizeRoutesIsParent(server, call)) {
        Reply::envelope(res, 500, QStringLiteral("无权查看该学生"));
        return;
    }
    Reply::envelope(res, 200, QStringLiteral("查询成功"), server.expand(server.recognize().headPhoto(call.arg("studentId"))));
}

void recognizeRoutesUpdateHead(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    if (!recognizeRoutesIsParent(server, call)) {
        Reply::envelope(res, 500, QStringLiteral("无权修改该学生"));
        return;
    }
    const auto photo = server.uploads().byId(call.arg("photoId"));
    if (!photo) {
        Reply::envelope(res, 500, QStringLiteral("照片不存在"));
        return;
    }
    server.recognize().setHeadPhoto(call.arg("studentId"), UploadRoutes::fileUrl(*photo));
    Reply::envelope(res, 200, QStringLiteral("修改成功"));
}

} // namespace

void RecognizeRoutes::install(DevServer &server)
{
    ServiceRoutes &json = server.routes(QStringLiteral("JSON"));
    json.any(QStringLiteral("/babySafely/addBabyIdentification"), server.bound(recognizeRoutesAdd));
    json.any(QStringLiteral("/babySafely/delBabyIdentification"), server.bound(recognizeRoutesDelete));
    json.any(QStringLiteral("/personcenter/getStudentHeader"), server.bound(recognizeRoutesGetHead));
    json.any(QStringLiteral("/personcenter/updateStudentHeader"), server.bound(recognizeRoutesUpdateHead));
}

} // namespace devserver

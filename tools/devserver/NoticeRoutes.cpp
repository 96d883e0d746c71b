/*
 * Serves the class notices: a paged list, deletion and publishing, plus the pictures drawn for
 * them. Listing and deleting pass their arguments on to the notice store and wrap its answer.
 * Publishing reads its fields the same way from a plain form or a multipart body, saves an
 * attached file in the upload store first, and then publishes the notice with that file's address.
 * Refusals go out as an envelope with code 500 and a message.
 */
#include "tools/devserver/NoticeRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/DataStore.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/MultipartBody.h"
#include "tools/devserver/NoticeStore.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/SamplePictures.h"
#include "tools/devserver/UploadRoutes.h"
#include "tools/devserver/UploadStore.h"

#include <QDateTime>

#include <httplib.h>

namespace devserver {

namespace {

// Checks only that the class is given and that page number and size are whole numbers from 1 up;
// cutting the page is left to the store.
void noticeRoutesPage(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    bool pageOk = false, sizeOk = false;
    const int pageNum = call.arg("pageNum").toInt(&pageOk);
    const int pageSize = call.arg("pageSize").toInt(&sizeOk);
    if (!pageOk || !sizeOk || pageNum < 1 || pageSize < 1 || call.arg("classId").isEmpty()) {
        Reply::envelope(res, 500, QStringLiteral("参数错误"));
        return;
    }
    Reply::envelope(res, 200, QStringLiteral("查询成功"),
                    server.expand(QJsonValue(server.notices().page(call.arg("classId"), pageNum, pageSize))));
}

void noticeRoutesDelete(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    // This request spells its arguments "ClassId", "UserId" and "IDS", unlike the "classId" of the
    // list. The store decides whether the user may delete, and every refusal gets the same
    // message.
    if (!server.notices().remove(call.arg("ClassId"), call.arg("UserId"), call.arg("IDS"))) {
        Reply::envelope(res, 500, QStringLiteral("无权删除"));
        return;
    }
    Reply::envelope(res, 200, QStringLiteral("删除成功"));
}

// A published notice comes as a form, or as a multipart body whose file part is "photo",
// "voice" or "video"; either way the fields are read by name.
struct NoticeRoutesForm {
    // Held by reference, so a form must not outlive the request it reads.
    const HttpCall &call;
    std::optional<QList<MultipartPart>> parts;

    QString field(const char *name) const
    {
        if (!parts)
            return call.arg(name);
        for (const MultipartPart &part : *parts) {
            // Parts with a file name are passed over, so a file's bytes are not taken for text. If
            // a name occurs twice, the first one counts.
            if (part.fileName.isEmpty() && part.name == QLatin1String(name))
                return QString::fromUtf8(part.data);
        }
        return {};
    }
    // Takes the first part with a file name, whatever the part is called. The pointer leads into
    // `parts` and is valid only as long as the form lives.
    const MultipartPart *file() const
    {
        if (!parts)
            return nullptr;
        for (const MultipartPart &part : *parts) {
            if (!part.fileName.isEmpty())
                return &part;
        }
        return nullptr;
    }
};

void noticeRoutesPublish(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const NoticeRoutesForm form{call, call.multipartParts()};
    const QString classId = form.field("classId");
    const QString userId = form.field("userId");
    const std::optional<Account> author = server.store().accountByUserId(userId);
    // The author, class and content are checked before the file is stored, so a notice refused for
    // them leaves no upload behind.
    if (!author || classId.isEmpty()) {
        Reply::envelope(res, 500, QStringLiteral("参数错误"));
        return;
    }
    const QString content = form.field("content").trimmed();
    if (content.isEmpty()) {
        Reply::envelope(res, 500, QStringLiteral("内容不能为空"));
        return;
    }
    // Read once, so that the "time" text and the date given to publish cannot fall on different
    // days around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    // "fileType" and "duration" become 0 when they are missing or not numbers.
    QJsonObject notice{{QStringLiteral("userId"), userId},
                       {QStringLiteral("creatorName"), author->userName},
                       {QStringLiteral("creatorPhotoUrl"), author->headUrl},
                       {QStringLiteral("fileType"), form.field("fileType").toInt()},
                       {QStringLiteral("time"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                       {QStringLiteral("appType"), 2},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("duration"), form.field("duration").toInt()}};
    if (const MultipartPart *file = form.file()) {
        // Saved before the notice is published, so a failed save ends the request and no notice
        // points to a missing file. Without a file the notice has no "filePath" or "fileName".
        const auto stored = server.uploads().store(file->data, file->fileName, file->contentType, userId);
        if (!stored) {
            Reply::envelope(res, 500, QStringLiteral("文件保存失败"));
            return;
        }
        notice.insert(QStringLiteral("filePath"), UploadRoutes::fileUrl(*stored));
        notice.insert(QStringLiteral("fileName"), stored->fileName);
    }
    const QString infoId = server.notices().publish(classId, now.date(), notice);
    // No text message is sent from here: the request for one only writes a log line, after the
    // notice is published.
    if (form.field("isSMS") == QLatin1String("1"))
        server.log(QStringLiteral("[短信] %1 的家长: %2 %3（%4）").arg(form.field("className"), form.field("title"), content, author->userName));
    Reply::envelope(res, 200, QStringLiteral("发布成功"), QJsonObject{{QStringLiteral("infoId"), infoId}});
}

} // namespace

void NoticeRoutes::install(DevServer &server)
{
    server.routes(QStringLiteral("JSON")).any(QStringLiteral("/personcenter/getInfoDetailListV4"), server.bound(noticeRoutesPage));
    server.routes(QStringLiteral("JSON")).any(QStringLiteral("/personcenter/delInfoDetail"), server.bound(noticeRoutesDelete));
    // Publishing uses the raw multipart route because its handler takes the parts from the call
    // itself.
    server.routes(QStringLiteral("JSON")).postRawMultipart(QStringLiteral("/send/sendMessageV4"), server.bound(noticeRoutesPublish));
}

QList<QPair<QString, QByteArray>> NoticeRoutes::pictures()
{
    const QStringList titles = {QStringLiteral("春季运动会"), QStringLiteral("种植角"), QStringLiteral("手工课"),
                                QStringLiteral("户外活动")};
    QList<QPair<QString, QByteArray>> list;
    // The position gives both the name and the drawing's number, "notice-1" with 1 up to
    // "notice-4" with 4, so reordering the titles changes which picture a name shows.
    for (int i = 0; i < titles.size(); ++i)
        list.append({QStringLiteral("notice-%1").arg(i + 1), SamplePictures::article(titles.at(i), i + 1)});
    return list;
}

} // namespace devserver

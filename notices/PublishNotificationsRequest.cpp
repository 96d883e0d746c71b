/*
 * Builds the form for one class notice, sends it and reads the reply. Both sending paths share
 * noticeFields: startRun passes the fields to the base request as its arguments, while
 * photoHttpRequest copies them into a separate request that the caller runs. The class, user and
 * province come from SettingData at the moment of the call, so a later class switch does not
 * change a form already built.
 */
#include "notices/PublishNotificationsRequest.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/StringKit.h"
#include "notices/NoticePublishReply.h"
#include "platform/ui/Application.h"

namespace {

struct PublishNoticeFilePart {
    const char *part;
    const char *fileName;
    const char *contentType;
};

// The file part of kinds 1 to 3.
const PublishNoticeFilePart kPublishNoticeFileParts[] = {
    {"photo", "photo.jpeg", "image/jpeg"},
    {"voice", "video.mp3", "audio/mpeg"},
    {"video", "video.3gp", "video/mpeg"},
};

// Indexed by the file type itself, unlike the file part table, which has no entry for text and is
// indexed by the type minus one. The null only holds the place of type 0.
const char *const kPublishNoticeFileContents[] = {
    nullptr,
    "您有一条图片信息，请注意查收！",
    "您有一条音频信息，请注意查收！",
    "您有一条视频信息，请注意查收！",
};

} // namespace

QString PublishNotificationsRequest::noticeTitle(const QDate &today)
{
    // 2015-06-03 splits into "2015", "06" and "03"; mid(2) leaves "15", and the zero padding of
    // month and day stays. An invalid date gives an empty string, and value() then yields empty
    // parts instead of reading out of range.
    const QStringList parts = today.toString(QStringLiteral("yyyy-MM-dd")).split(QLatin1Char('-'));
    return QStringLiteral("%1年%2月%3日[班组通知]").arg(parts.value(0).mid(2), parts.value(1), parts.value(2));
}

RequestArguments PublishNotificationsRequest::noticeFields(quint64 fileType, const QString &content, qint64 voiceDuration)
{
    const SettingData &data = SettingData::sharedSettingData();
    const QVariantMap &entry = data.currentClassDict;
    // Photo, voice and video replace the caller's content with a fixed sentence. The upper bound
    // also keeps an unknown type from indexing past the table's end.
    const QString text = fileType == FileTypeText || fileType > FileTypeVideo
                             ? content
                             : QString::fromUtf8(kPublishNoticeFileContents[fileType]);
    RequestArguments fields{
        {QStringLiteral("title"), noticeTitle(platform::Application::shared().now().date())},
        {QStringLiteral("roleId"), data.userType == UserTypeTeacher ? QStringLiteral("3") : QStringLiteral("4")},
        {QStringLiteral("userId"), data.serverUserId()},
        {QStringLiteral("isSMS"), QStringLiteral("1")},
        {QStringLiteral("isMicroblog"), QStringLiteral("0")},
        {QStringLiteral("areaCode"), data.provinceCode},
        {QStringLiteral("appType"), QStringLiteral("1")},
        {QStringLiteral("dLevel"), QStringLiteral("0")},
        {QStringLiteral("fileType"), QString::number(fileType)},
        {QStringLiteral("userName"), data.userName},
        {QStringLiteral("classId"), StringKit::ifNilToString(entry.value(QStringLiteral("classId")))},
        {QStringLiteral("className"),
         QStringLiteral("[学生班级]%1").arg(StringKit::ifNilToString(entry.value(QStringLiteral("className"))))},
        {QStringLiteral("content"), text},
    };
    // The length travels under a different key for video. A voice note of 8 sends duration=8, a
    // video of 8 sends voiceDuration=8, and text or photo sends duration=0.
    if (fileType == FileTypeVideo)
        fields.append({QStringLiteral("voiceDuration"), QString::number(voiceDuration)});
    else
        fields.append({QStringLiteral("duration"), fileType == FileTypeVoice ? QString::number(voiceDuration) : QStringLiteral("0")});
    fields.append({QStringLiteral("type"), QStringLiteral("4")});
    fields.append({QStringLiteral("sendType"), QStringLiteral("1")});
    for (const char *empty : {"sendTime", "groupId", "reciverIDs", "messageType", "boxType"})
        fields.append({QString::fromLatin1(empty), QString()});
    return fields;
}

QString PublishNotificationsRequest::publishUrl()
{
    return CommonKit::isGSProvinceCodeToJavaUrlStr(serverUrl(platform::Server::Json, QStringLiteral("/send/sendMessageV4")));
}

platform::HttpRequestPtr PublishNotificationsRequest::photoHttpRequest(const QByteArray &jpeg)
{
    const auto request = platform::HttpRequest::create(QUrl::fromEncoded(publishUrl().toUtf8()));
    request->setMethod("POST");
    for (const auto &[key, value] : noticeFields(FileTypePhoto, QString(), 0))
        request->addFormField(key, value);
    const PublishNoticeFilePart &part = kPublishNoticeFileParts[0];
    request->addFile(jpeg, QString::fromLatin1(part.fileName), QString::fromLatin1(part.contentType),
                     QString::fromLatin1(part.part));
    request->setTimeout(kTimeoutMs);
    return request;
}

void PublishNotificationsRequest::startRun()
{
    setArguments(noticeFields(fileType, content, voiceDuration));
    // The range check must come before the subtraction: the type is unsigned, so 0 - 1 would wrap
    // to a huge index. Type 2 takes entry 1, the mp3 part.
    if (fileType >= FileTypePhoto && fileType <= FileTypeVideo) {
        const PublishNoticeFilePart &part = kPublishNoticeFileParts[fileType - 1];
        addFile(fileDataBuffer, QString::fromLatin1(part.fileName), QString::fromLatin1(part.contentType),
                QString::fromLatin1(part.part));
    }
    setUrlString(publishUrl());
    startWithType(RequestSendTypePostForm);
}

void PublishNotificationsRequest::requestFinished()
{
    const NoticePublishReply reply = NoticePublishReply::read(responseData());
    if (reply.isObject) {
        setResultCode(reply.code);
        setResultMsg(reply.msg);
    }
    // Set before finishOrFail ends the request, so the id is in place by then; a refused reply
    // leaves infoId untouched.
    if (reply.accepted)
        infoId = reply.infoId;
    finishOrFail(reply.accepted);
}

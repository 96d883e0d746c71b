/*
 * Fills a notice from one JSON map, passing each value through HXJModel's text or integer
 * converter.
 */
#include "notices/QXNewsInfo.h"

#include "core/foundation/HXJModel.h"

QXNewsInfo QXNewsInfo::initWithJson(const QVariantMap &json)
{
    const auto text = [&json](const char *key) { return HXJModel::toStringWithJsonValue(json.value(QLatin1String(key))); };
    const auto number = [&json](const char *key) { return HXJModel::toIntegerWithJsonValue(json.value(QLatin1String(key))); };
    // The fields for publishing (errorStr, imge, postLength, upProcessLength) are not read from
    // the reply and keep their defaults.
    QXNewsInfo info;
    info.time = text("time");
    info.creatorName = text("creatorName");
    info.content = text("content");
    info.creatorPhotoUrl = text("creatorPhotoUrl");
    // A negative number wraps to a huge unsigned value, so it matches none of the three file
    // types.
    info.fileType = quint64(number("fileType"));
    info.filePath = text("filePath");
    info.userId = text("userId");
    info.thumbPath = text("thumbPath");
    info.fileName = text("fileName");
    info.duration = number("duration");
    info.appType = number("appType");
    info.courseName = text("courseName");
    info.infoId = text("infoId");
    info.reciverName = text("reciverName");
    return info;
}

#pragma once

// One class notice as the notices page carries it: a text, a picture or a voice clip, with
// its author. Every field is read through the tolerant converters, so a number where a text
// belongs (or the reverse) still reads.

#include <QImage>
#include <QString>
#include <QVariantMap>

class QXNewsInfo {
public:
    enum FileType : quint64 { FileTypeText = 0, FileTypePicture = 1, FileTypeVoice = 2 };

    static QXNewsInfo initWithJson(const QVariantMap &json);

    QString time;
    QString creatorName;
    QString content;
    QString creatorPhotoUrl;
    // Any value but the three above is a kind the list does not show.
    quint64 fileType = FileTypeText;
    QString filePath;
    QString userId;
    QString thumbPath;
    QString fileName;
    qint64 duration = 0;
    // 1: the clip plays without the player's retry.
    qint64 appType = 0;
    QString courseName;
    QString infoId;
    QString reciverName;
    // Why a notice being published did not go out.
    QString errorStr;
    QImage imge;
    quint64 postLength = 0;
    quint64 upProcessLength = 0;
};

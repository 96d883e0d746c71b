#pragma once

// Publishes one class notice to the current class, also sent to its parents as an SMS: a
// text, or one photo, voice note or video as a multipart file part.
//
//   auto request = PublishNotificationsRequest::initRequest();
//   request->fileType = PublishNotificationsRequest::FileTypeVoice;
//   request->fileDataBuffer = mp3; request->voiceDuration = 8;
//   request->setOwner(screen); ...start, finish and failed blocks...; request->startRun();
//
// A reply that is not a JSON object, a code other than 200 and a transport failure all end
// in the failed callback (ResultMsg holds the server's "msg" when there was one).

#include "core/requests/TolvaneRequest.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class PublishNotificationsRequest : public TolvaneRequest {
    TOLVANE_REQUEST(PublishNotificationsRequest)

public:
    enum FileType : quint64 { FileTypeText = 0, FileTypePhoto = 1, FileTypeVoice = 2, FileTypeVideo = 3 };

    // "15年06月03日[班组通知]" for 3 June 2015.
    static QString noticeTitle(const QDate &today);
    // The notice's form fields for a kind, in the order they are sent, for the current
    // class of SettingData and today's date of the application clock.
    static RequestArguments noticeFields(quint64 fileType, const QString &content, qint64 voiceDuration);
    // The notice server's address, switched by province.
    static QString publishUrl();
    // The photo notice as a plain form request, for a screen's own batch queue: the kind-1
    // fields and the JPEG as the part "photo", 30 s time-out.
    static platform::HttpRequestPtr photoHttpRequest(const QByteArray &jpeg);

    void startRun() override;

    quint64 fileType = FileTypeText;
    QString content;
    QByteArray fileDataBuffer;
    qint64 voiceDuration = 0;
    // The new notice's id from an accepted reply.
    QString infoId;

protected:
    void requestFinished() override;
};

#pragma once

// What the settings service's welcome-picture query ("getWelcomePagePic", a bare <string>
// document) tells the launch screen: the picture's address and the period it is shown in.
// Only a success whose "msg" names both ends of the period is usable; the ends are texts
// "yyyy-MM-dd HH:mm:ss" that the launch screen compares as text.
//
//   const WelcomePictureReply reply = WelcomePictureReply::read(request.responseData());
//   if (reply.usable) ... reply.startTime, reply.endTime, reply.pictureUrl ...

#include <QByteArray>
#include <QString>
#include <QVariantMap>

struct WelcomePictureReply {
    static constexpr const char *kResultElement = "string";

    bool usable = false;
    QString pictureUrl;
    QString startTime;
    QString endTime;

    bool operator==(const WelcomePictureReply &) const = default;
    static WelcomePictureReply read(const QByteArray &body);
    // The same from the reply's JSON object.
    static WelcomePictureReply fromObject(const QVariantMap &reply);
    // Whether the downloaded picture's bytes are a picture that decodes to its end
    // (platform::WholePicture).
    static bool pictureDecodesWhole(const QByteArray &bytes);
};

#pragma once

// What a reply of the settings service ("SettingInterface.asmx": getMessageSink,
// messageSink, feedback, versionUpdate) tells a screen: a success with its "msg" (a
// dictionary of values, or a text), a refusal with the service's text, or nothing usable
// (no reply, not XML, no result node, no JSON object, an empty object).
//
//   const auto reply = SettingServiceReply::fromBody(request.responseData(), "getMessageSink");
//   if (reply.kind == SettingServiceReply::Kind::Loaded && reply.data) ... *reply.data ...

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

class SettingServiceReply {
public:
    enum class Kind { Failed, Refused, Loaded };

    Kind kind = Kind::Failed;
    // "msg" as text: a refusal's reason, a success's message.
    QString message;
    // "msg" of a success when it is a dictionary.
    std::optional<QVariantMap> data;

    static SettingServiceReply read(const std::optional<QVariantMap> &reply);
    static SettingServiceReply fromBody(const QByteArray &body, const QString &operation);
};

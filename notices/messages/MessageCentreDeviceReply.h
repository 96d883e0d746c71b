#pragma once

// What the user service's "getDevice" answers the message centre: its result, when that
// parses as JSON, as the text the screen keeps (empty for an object or a list, the value
// itself for a string, number or truth value); nothing when there is no readable result.
//
//   if (const auto text = MessageCentreDeviceReply::read(request.responseData())) ... *text ...

#include <QByteArray>
#include <QString>

#include <optional>

class MessageCentreDeviceReply {
public:
    MessageCentreDeviceReply() = delete;

    static constexpr const char *kOperation = "getDevice";

    static std::optional<QString> read(const QByteArray &body);
};

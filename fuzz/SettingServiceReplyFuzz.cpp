// The settings service's reply reader, for its four operations: the same body answers the
// same twice; a failure carries nothing, a refusal no values, and values come only with a
// success, so no switch or version is ever read from a refusal.

#include "fuzz/FuzzTarget.h"

#include "info/SettingServiceReply.h"

BW_FUZZ_TARGET(setting_service_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    for (const char *operation : {"getMessageSink", "messageSink", "feedback", "versionUpdate"}) {
        const QString name = QString::fromLatin1(operation);
        const SettingServiceReply reply = SettingServiceReply::fromBody(input, name);
        const SettingServiceReply again = SettingServiceReply::fromBody(input, name);
        BW_FUZZ_CHECK(again.kind == reply.kind && again.message == reply.message && again.data == reply.data);
        if (reply.kind == SettingServiceReply::Kind::Failed)
            BW_FUZZ_CHECK(reply.message.isEmpty() && !reply.data);
        if (reply.kind == SettingServiceReply::Kind::Refused)
            BW_FUZZ_CHECK(!reply.data);
        if (reply.data)
            BW_FUZZ_CHECK(reply.message.isEmpty());
    }
    return 0;
}

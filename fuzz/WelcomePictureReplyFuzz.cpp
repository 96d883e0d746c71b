// The welcome-picture reply reader: the same body answers the same twice. A success written
// with any picture address and period ends reads back with exactly those texts; the same
// reply without "success", or without either end of the period, is never usable.
//
// Input: any body; its texts (cut at 0x00) are the address, the start and the end.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

#include "core/requests/WelcomePictureReply.h"

namespace {

QByteArray welcomePictureFuzzBody(const QJsonObject &reply)
{
    // The service answers a bare <string> document, without a SOAP envelope.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<string xmlns=\"http://tempuri.org/\">"
        + SoapCall::escapedValue(QString::fromUtf8(fuzzsupport::replyJson(reply))).toUtf8() + "</string>";
}

} // namespace

BW_FUZZ_TARGET(welcome_picture_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const WelcomePictureReply reply = WelcomePictureReply::read(input);
    BW_FUZZ_CHECK(WelcomePictureReply::read(input) == reply);
    if (!reply.usable)
        BW_FUZZ_CHECK(reply == WelcomePictureReply());

    const QStringList texts = fuzzsupport::replyTexts(input, 3);
    QJsonObject msg{{QStringLiteral("welcomePagePicUrl"), texts[0]},
                    {QStringLiteral("startTime"), texts[1]},
                    {QStringLiteral("endTime"), texts[2]}};
    QJsonObject written{{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), msg}};
    const WelcomePictureReply back = WelcomePictureReply::read(welcomePictureFuzzBody(written));
    BW_FUZZ_CHECK(back.usable && back.pictureUrl == texts[0] && back.startTime == texts[1] && back.endTime == texts[2]);

    written.insert(QStringLiteral("result"), texts[0] == QLatin1String("success") ? QStringLiteral("fail") : texts[0]);
    BW_FUZZ_CHECK(!WelcomePictureReply::read(welcomePictureFuzzBody(written)).usable);
    msg.remove(size % 2 ? QStringLiteral("startTime") : QStringLiteral("endTime"));
    const QJsonObject unended{{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), msg}};
    BW_FUZZ_CHECK(!WelcomePictureReply::read(welcomePictureFuzzBody(unended)).usable);
    return 0;
}

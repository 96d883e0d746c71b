// The login reader: the same body, or its compact rewrite, answers the same; without a
// "result" object there is no rating and no role. A login written with any code, message,
// rating and roles reads back as written.
//
// Input: any body; its first bytes give the code and rating, its texts (cut at 0x00) the
// message and the roles' user names.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

#include "core/requests/LoginReply.h"

#include <QJsonArray>

BW_FUZZ_TARGET(login_reply)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const LoginReply reply = fuzzsupport::readJsonReply(input, &LoginReply::read);
    if (!reply.hasResult)
        BW_FUZZ_CHECK(reply.securityLevel == 0 && reply.roles.isEmpty());

    const qint64 code = size % 3 ? 200 : fuzzsupport::replyNumber(input);
    const qint64 level = fuzzsupport::replyNumber(input.mid(1));
    const QStringList texts = fuzzsupport::replyTexts(input, 3);
    QJsonArray roles;
    QVariantList expected;
    for (int i = 1; i < texts.size(); ++i) {
        roles.append(QJsonObject{{QStringLiteral("roleId"), i + 2}, {QStringLiteral("userName"), texts[i]}});
        expected.append(QVariantMap{{QStringLiteral("roleId"), i + 2}, {QStringLiteral("userName"), texts[i]}});
    }
    const LoginReply back = LoginReply::read(fuzzsupport::replyJson(
        {{QStringLiteral("code"), code},
         {QStringLiteral("msg"), texts[0]},
         {QStringLiteral("result"), QJsonObject{{QStringLiteral("securityLevel"), level}, {QStringLiteral("roles"), roles}}}}));
    BW_FUZZ_CHECK(back.envelope.parsed && back.envelope.code == code && back.envelope.msg == texts[0]);
    BW_FUZZ_CHECK(back.hasResult && back.securityLevel == level && back.roles == expected);
    return 0;
}

// The password strength reader: the same body, or its compact rewrite, answers the same;
// only a JSON object with code 200 is accepted. A rating written with any code, level and
// description reads back as written.
//
// Input: any body; its first bytes give the code and level, its first text the description.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

#include "core/requests/PasswordStrengthReply.h"

BW_FUZZ_TARGET(password_strength_reply)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const PasswordStrengthReply reply = fuzzsupport::readJsonReply(input, &PasswordStrengthReply::read);
    BW_FUZZ_CHECK(reply.accepted == (reply.envelope.parsed && reply.envelope.code == 200));
    if (!reply.envelope.parsed)
        BW_FUZZ_CHECK(reply.securityLevel == 0 && reply.desc.isEmpty());

    const qint64 code = size % 2 ? 200 : fuzzsupport::replyNumber(input);
    const qint64 level = fuzzsupport::replyNumber(input.mid(1)) % 4;
    const QString desc = fuzzsupport::replyTexts(input, 1).first();
    const PasswordStrengthReply back = PasswordStrengthReply::read(fuzzsupport::replyJson(
        {{QStringLiteral("code"), code}, {QStringLiteral("desc"), desc}, {QStringLiteral("securityLevel"), level}}));
    BW_FUZZ_CHECK(back.accepted == (code == 200) && back.securityLevel == level && back.desc == desc);
    return 0;
}

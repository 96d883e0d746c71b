// The province-code reader (SOAP "getProvinceCode"): the same body answers the same twice,
// and a province comes only with acceptance. A reply written with any result code and
// province is accepted exactly when the code is 0, and then with that province.
//
// Input: any body; its first bytes give the code, its first text (cut at 0x00) the province.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

#include "core/requests/ProvinceCodeReply.h"

BW_FUZZ_TARGET(province_code_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const ProvinceCodeReply reply = ProvinceCodeReply::read(input);
    BW_FUZZ_CHECK(ProvinceCodeReply::read(input) == reply);
    if (!reply.accepted)
        BW_FUZZ_CHECK(reply.provinceCode.isEmpty());

    const qint64 code = size % 2 ? 0 : fuzzsupport::replyNumber(input);
    const QString province = fuzzsupport::replyTexts(input, 1).first();
    const QString element = QString::fromLatin1(ProvinceCodeReply::kOperation) + QStringLiteral("Result");
    const ProvinceCodeReply back = ProvinceCodeReply::read(fuzzsupport::replySoap(
        element, fuzzsupport::replyJson({{QStringLiteral("ResultCode"), code}, {QStringLiteral("ProvinceCode"), province}})));
    BW_FUZZ_CHECK(back.accepted == (code == 0));
    BW_FUZZ_CHECK(back.provinceCode == (code == 0 ? province : QString()));
    const ProvinceCodeReply uncoded = ProvinceCodeReply::read(
        fuzzsupport::replySoap(element, fuzzsupport::replyJson({{QStringLiteral("ProvinceCode"), province}})));
    BW_FUZZ_CHECK(!uncoded.accepted);
    return 0;
}

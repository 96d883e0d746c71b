// The SOAP envelope writer and reply reader. A field value written into an envelope is read
// back by the XML reader exactly, less only the characters XML cannot carry; a reply read
// twice answers the same.

#include "fuzz/FuzzTarget.h"

#include "core/requests/SoapCall.h"
#include "platform/net/XmlDocument.h"

namespace {

// What XML 1.0 can carry of a text.
QString soapFuzzCarried(const QString &text)
{
    QString kept;
    for (const char32_t c : text.toUcs4()) {
        const bool carried = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!carried)
            continue;
        // Unit by unit: QString::fromUcs4() would take a U+FEFF for a byte-order mark.
        if (QChar::requiresSurrogates(c))
            kept.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
        else
            kept.append(QChar(char16_t(c)));
    }
    return kept;
}

} // namespace

BW_FUZZ_TARGET(soap)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);

    // The reply reader, as every SOAP reply is read.
    const QVariant result = SoapCall::readResult(input, QStringLiteral("opResult"));
    BW_FUZZ_CHECK(SoapCall::readResult(input, QStringLiteral("opResult")) == result);
    {
        const platform::XmlDocument document(input);
        const platform::XmlDocument again(input);
        BW_FUZZ_CHECK(document.isValid() == again.isValid());
        BW_FUZZ_CHECK(document.firstElementNamed(QStringLiteral("string"))
                      == again.firstElementNamed(QStringLiteral("string")));
        BW_FUZZ_CHECK(document.stringForXPath(QStringLiteral("/*")) == again.stringForXPath(QStringLiteral("/*")));
    }

    // The envelope writer: the bytes as the text a person typed.
    const QString value = fuzzsupport::text(data, size);
    const QString envelope = SoapCall::envelope(QStringLiteral("op"), {{QStringLiteral("field"), value},
                                                                      {QStringLiteral("next"), QStringLiteral("x")}});
    const platform::XmlDocument written(envelope.toUtf8());
    BW_FUZZ_CHECK(written.isValid());
    BW_FUZZ_CHECK(written.firstElementNamed(QStringLiteral("field")) == soapFuzzCarried(value));
    BW_FUZZ_CHECK(written.firstElementNamed(QStringLiteral("next")) == QStringLiteral("x"));
    return 0;
}

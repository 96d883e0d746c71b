// The text side of SoapCall (the envelope it writes and the reply it reads), apart from
// the HTTP side so the fuzz targets link it alone.
#include "core/requests/SoapCall.h"

#include "core/foundation/HXJModelJsonReader.h"
#include "platform/net/XmlDocument.h"

namespace {

// Below 0x20 only tab, line feed and carriage return pass. The gap from 0xD800 to 0xDFFF shuts out
// surrogates, so a pair has to be joined into one code point before it is tested here.
bool soapCallIsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

QString SoapCall::escapedValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A pair is judged as one character: 0xD83D and 0xDE00 join to 0x1F600, which passes, and
        // both units are copied. A high surrogate at the end of the text fails the bounds test and
        // is dropped below as a lone one.
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, value.at(i + 1));
            if (soapCallIsXmlChar(code))
                out.append(c).append(value.at(i + 1));
            ++i;
            continue;
        }
        if (c.isSurrogate() || !soapCallIsXmlChar(c.unicode()))
            continue;
        // Each input character is handled once and the output is not scanned again, so the
        // ampersand of a reference written here is not escaped a second time.
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        // As a reference, so XML's line-end handling does not turn it into a line feed.
        case '\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

QString SoapCall::envelope(const QString &operation, const SoapFields &fields)
{
    QString text = QStringLiteral(
        "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
        "<soap:Body>\n");
    text += QLatin1Char('<') + operation + QStringLiteral(" xmlns=\"") + QLatin1String(kServiceNamespace)
        + QStringLiteral("\">\n");
    // Only the values are escaped; field names, like the operation, are written as they are and
    // must be valid XML names.
    for (const auto &[name, value] : fields)
        text += QLatin1Char('<') + name + QLatin1Char('>') + escapedValue(value) + QStringLiteral("</") + name
            + QStringLiteral(">\n");
    text += QStringLiteral("</") + operation + QStringLiteral(">\n</soap:Body>\n</soap:Envelope>\n");
    return text;
}

// JSON strings may not hold raw control characters. The text a, tab, b, line feed becomes a,
// backslash, t, b, which a JSON parser reads back as a, tab, b.
QString SoapCall::cleanControlCharacters(const QString &text)
{
    QString result = text;
    result.remove(QChar(10));
    result.remove(QChar(8));
    result.replace(QChar(12), QStringLiteral("\\f"));
    result.remove(QChar(13));
    result.replace(QChar(9), QStringLiteral("\\t"));
    return result;
}

QVariant SoapCall::readResult(const QByteArray &reply, const QString &resultElement)
{
    const platform::XmlDocument document(reply);
    if (!document.isValid())
        return {};
    const std::optional<QString> text = document.firstElementNamed(resultElement);
    if (!text)
        return {};
    // Cleaning has to come before the JSON parse, which would otherwise meet the raw characters.
    return HXJModelJsonReader::documentVariant(cleanControlCharacters(*text).toUtf8());
}


/*
 * Builds SOAP calls and reads their replies. On the way out, named fields are escaped into an
 * envelope, which becomes the body of a POST whose SOAPAction header repeats the operation name.
 * On the way back, the text of one result element is taken from the XML and parsed as JSON, so
 * replies are JSON carried inside XML. The operation name ties both halves together: the reader
 * must be given the one the request was made with.
 */
#include "app/requests/SoapCall.h"

#include "app/foundation/CommonKit.h"
#include "app/foundation/HXJModel.h"
#include "app/requests/QMVLoginRequest.h"
#include "platform/foundation/Config.h"
#include "platform/net/XmlDocument.h"

#include <QJsonDocument>
#include <QUrl>

namespace {

// The character ranges XML 1.0 allows; other code points cannot appear in a document even as
// escapes.
bool isXmlChar(char32_t c)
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
        // A valid surrogate pair is judged as one code point, and the extra increment steps over
        // its low half. A lone half falls through to the test below and is dropped.
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, value.at(i + 1));
            if (isXmlChar(code))
                out.append(c).append(value.at(i + 1));
            ++i;
            continue;
        }
        if (c.isSurrogate() || !isXmlChar(c.unicode()))
            continue;
        // Each source character is handled once, so the ampersand of an inserted entity is not
        // escaped again. Quotes can stay, since envelope() places the values as element text and
        // not in attributes.
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

// Only the values are escaped; operation and field names go in as they are and must already be
// valid XML names.
QString SoapCall::envelope(const QString &operation, const SoapFields &fields)
{
    QString text = QStringLiteral(
        "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
        "<soap:Body>\n");
    text += QLatin1Char('<') + operation + QStringLiteral(" xmlns=\"") + QLatin1String(kServiceNamespace)
        + QStringLiteral("\">\n");
    for (const auto &[name, value] : fields)
        text += QLatin1Char('<') + name + QLatin1Char('>') + escapedValue(value) + QStringLiteral("</") + name
            + QStringLiteral(">\n");
    text += QStringLiteral("</") + operation + QStringLiteral(">\n</soap:Body>\n</soap:Envelope>\n");
    return text;
}

QString SoapCall::serviceUrl(const QString &serviceFile, bool switched)
{
    const QString url = platform::Config::baseUrl(platform::Server::Soap) + QLatin1Char('/') + serviceFile;
    return switched ? CommonKit::isGSProvinceCodeToUrlStr(url) : url;
}

platform::HttpRequestPtr SoapCall::request(const QString &url, const QString &operation, const SoapFields &fields)
{
    const auto request = platform::HttpRequest::create(QUrl(url));
    request->setMethod("POST");
    request->setHeader("Content-Type", "text/xml; charset=utf-8");
    request->setHeader("SOAPAction", QByteArray(kServiceNamespace) + operation.toUtf8());
    request->setBody(envelope(operation, fields).toUtf8());
    request->setTag(operation);
    request->setUserInfo({{QStringLiteral("name"), operation}});
    return request;
}

platform::HttpRequestPtr SoapCall::userLogin(const QString &account, const QString &password, const QString &province,
                                             const QString &loginIp)
{
    const QString file = QStringLiteral("UserInterface.asmx");
    // One province has its login service on another host; the others take the usual address.
    const QString url = province == QMVLoginRequest::kSecondHostProvince
                            ? platform::Config::baseUrl(platform::Server::Soap2) + QLatin1Char('/') + file
                            : serviceUrl(file);
    return request(url, QStringLiteral("userLoginV1"),
                   {{QStringLiteral("mobilePhoneNumber"), account},
                    {QStringLiteral("userPwd"), password},
                    {QStringLiteral("provinceCode"), province},
                    {QStringLiteral("loginIP"), loginIp}});
}

// JSON strings may not hold raw control characters. Line feeds, backspaces and carriage returns
// are dropped, while form feeds and tabs become two-character escapes that the parser turns back,
// so a tab inside a value survives.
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
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(cleanControlCharacters(*text).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || json.isNull())
        return {};
    return json.toVariant();
}

// Transport errors, empty bodies, bad XML, a missing element and bad JSON all give the same
// invalid QVariant. For operation userLoginV1 the element looked for is userLoginV1Result.
QVariant SoapCall::readReply(const platform::HttpRequest &request, const QString &operation)
{
    if (request.error() != platform::HttpError::None || request.responseData().isEmpty())
        return {};
    return readResult(request.responseData(), operation + QStringLiteral("Result"));
}

std::optional<QVariantMap> SoapCall::readReplyObject(const platform::HttpRequest &request, const QString &operation)
{
    return HXJModel::toDictionaryWithJsonValue(readReply(request, operation));
}

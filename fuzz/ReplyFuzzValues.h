#pragma once

// Replies written from fuzz input, for the reader targets' round trips: texts taken from
// the input, and the JSON and SOAP bodies a server would send with them.

#include "fuzz/FuzzTarget.h"

#include "core/requests/SoapCall.h"
#include "platform/net/XmlDocument.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstring>
#include <optional>

namespace fuzzsupport {

// The input cut at 0x00 into `count` texts (the missing ones empty), as valid UTF-8 that
// XML can carry (U+FFFE and U+FFFF cannot).
inline QStringList replyTexts(const QByteArray &input, int count)
{
    const QList<QByteArray> parts = input.split('\0');
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const QByteArray part = parts.value(i);
        QString piece = text(reinterpret_cast<const uint8_t *>(part.constData()), size_t(part.size()));
        piece.remove(QChar(0xFFFE));
        piece.remove(QChar(0xFFFF));
        out << piece;
    }
    return out;
}

// A number from the input's first bytes, small or large.
inline qint64 replyNumber(const QByteArray &input)
{
    qint64 value = 0;
    std::memcpy(&value, input.constData(), size_t(qMin<qsizetype>(input.size(), sizeof value)));
    return input.size() % 2 ? value : value % 300;
}

inline QByteArray replyJson(const QJsonObject &object)
{
    return jsonRewritten(QJsonDocument(object));
}

// A SOAP 1.1 reply whose `resultElement` holds `resultText`.
inline QByteArray replySoap(const QString &resultElement, const QByteArray &resultText)
{
    const QByteArray element = resultElement.toUtf8();
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><Response "
           "xmlns=\"http://tempuri.org/\"><"
        + element + ">" + SoapCall::escapedValue(QString::fromUtf8(resultText)).toUtf8() + "</" + element
        + "></Response></soap:Body></soap:Envelope>";
}

// What a SOAP reply's `element` carries, found without the reader under test: the
// element's text, cleaned of control characters as SoapCall cleans every result, as JSON;
// nothing when the body has no such element or its text is no JSON.
inline std::optional<QJsonDocument> replySoapResultJson(const QByteArray &body, const QString &element)
{
    const platform::XmlDocument document(body);
    const std::optional<QString> result = document.isValid() ? document.firstElementNamed(element) : std::nullopt;
    if (!result)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(SoapCall::cleanControlCharacters(*result).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return json;
}

// The body compactly rewritten when it is JSON; nothing otherwise.
inline std::optional<QByteArray> replyRewritten(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return fuzzsupport::jsonRewritten(document);
}

// The reply `read` makes of a JSON body, after checking that it makes the same of the body
// again and of its compact rewrite: the server's spacing and order of keys mean nothing.
template <typename Read>
auto readJsonReply(const QByteArray &body, Read read)
{
    const auto reply = read(body);
    BW_FUZZ_CHECK(read(body) == reply);
    if (const auto rewritten = replyRewritten(body))
        BW_FUZZ_CHECK(read(*rewritten) == reply);
    return reply;
}

} // namespace fuzzsupport

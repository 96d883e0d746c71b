/*
 * These are stateless text helpers for decoded values and UTF-16 text. The nil-aware ones rest on
 * HXJModel: ifNilToString() first replaces nil through ifNilToStr(), then lets HXJModel turn the
 * result into text. Both decoding entry points share one strict percent decoder, while the two
 * encoders differ in which reserved characters they leave alone. Measuring is handed to
 * platform::TextMeasure.
 */
#include "core/foundation/StringKit.h"

#include "core/foundation/HXJModel.h"
#include "platform/ui/TextMeasure.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Gives -1 for a character that is not a hex digit, so that the decoder can tell a bad escape from
// the digit 0; 'b' gives 98 - 97 + 10 = 11.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool StringKit::isEmpty(const QVariant &value)
{
    if (HXJModel::isNilOrNull(value))
        return true;
    // The type is tested first because toString() also gives an empty text for values with no text
    // form, such as a map, and those must not count as empty.
    return value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
}

QVariant StringKit::ifNilToStr(const QVariant &value)
{
    return HXJModel::isNilOrNull(value) ? QVariant(QString(QLatin1String(""))) : value;
}

QString StringKit::ifNilToString(const QVariant &value)
{
    return HXJModel::toStringWithJsonValue(ifNilToStr(value));
}

QString StringKit::stringWithInteger(qint64 value)
{
    return QString::number(value);
}

QString StringKit::stringWithLong(qint64 value)
{
    return QString::number(value);
}

QString StringKit::stringWithLongLong(qint64 value)
{
    return QString::number(value);
}

QString StringKit::stringWithFloat(float value)
{
    return QString::asprintf("%f", static_cast<double>(value));
}

QString StringKit::stringWithDouble(double value)
{
    return QString::asprintf("%f", value);
}

QString StringKit::trim(const QString &text)
{
    return text.trimmed();
}

qint64 StringKit::charCount(const QString &text)
{
    qint64 count = 0;
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        // Each half of the code unit adds one when it is not zero: "A" (0x0041) counts 1, U+4E2D
        // counts 2, and U+4E00 counts 1 because its low byte is zero.
        count += (unit & 0x00FF) != 0;
        count += (unit & 0xFF00) != 0;
    }
    return count;
}

QString StringKit::stringByURLEncoding(const QString &text)
{
    // Qt's default keeps exactly the unreserved set and writes upper-case hex digits.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

std::optional<QString> StringKit::stringByURLDecoding(const QString &text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) != '%') {
            out += in.at(i);
            continue;
        }
        // Both digits must lie inside the input: in "a%4" the sign is at 1 and the size is 3, so 1
        // + 2 >= 3 rejects it.
        if (i + 2 >= in.size())
            return std::nullopt;
        const int high = hexValue(in.at(i + 1));
        const int low = hexValue(in.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%41" gives 4 * 16 + 1 = 65, the letter A. The two digits are then skipped here, the
        // sign itself by the loop's own step.
        out += char(high * 16 + low);
        i += 2;
    }
    // UTF-8 is decoded only once all bytes are collected, since one character may span several
    // escapes (%E4%B8%AD is a single one). Stateless makes a sequence cut off at the end an error
    // instead of waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // decode() returns a lazy object. Storing it as a QString runs the conversion, which has to
    // happen before hasError() can tell anything.
    const QString decoded = decoder.decode(out);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

QString StringKit::stringByFilterSymbols(const QString &text, const QStringList &symbols)
{
    QString out = text;
    // Symbols are removed one after another, so their order can matter: "abc" filtered by "b" and
    // then "ac" ends up empty.
    for (const QString &symbol : symbols) {
        if (!symbol.isEmpty())
            out.remove(symbol, Qt::CaseSensitive);
    }
    return out;
}

QString StringKit::stringByTTSFilter(const QString &text)
{
    static const QStringList symbols = {QStringLiteral("&"), QStringLiteral("%"), QStringLiteral("<"),
                                        QStringLiteral(">"), QStringLiteral("#"), QStringLiteral("$")};
    return stringByFilterSymbols(text, symbols);
}

bool StringKit::isEmail(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}\\z"));
    return pattern.match(text).hasMatch();
}

void StringKit::removeLastChar(QString &text)
{
    if (!text.isEmpty())
        text.chop(1);
}

QString StringKit::URLEncodedString(const QString &text)
{
    // "%" is not in this list, so a text that is already encoded gets encoded again: "%20" becomes
    // "%2520".
    static const QByteArray reserved = QByteArrayLiteral(":/?#[]@!$&'()*+,;=");
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(reserved));
}

std::optional<QString> StringKit::URLDecodedString(const QString &text)
{
    return stringByURLDecoding(text);
}

double StringKit::heightWithFont(const QString &text, const QFont &font, double width)
{
    return platform::TextMeasure::size(text, font, QSizeF(width, 0)).height();
}

double StringKit::widthWithFont(const QString &text, const QFont &font)
{
    return platform::TextMeasure::size(text, font).width();
}

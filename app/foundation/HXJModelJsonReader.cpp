/*
 * Reads a JSON object from bytes it does not copy, in two passes over one cursor, m_pos.
 * checkObjectDocument first tests the whole text and puts the cursor back on the opening brace.
 * The reading methods then walk the text with few bounds or syntax tests of their own, so they may
 * run only after that check has returned true. Each value is read with the cursor on its first
 * character, and reading or skipping it leaves the cursor behind any following space. The bytes
 * must outlive the reader and the raw views it hands out.
 */
#include "app/foundation/HXJModelJsonReader.h"

#include <QVariantList>
#include <QVariantMap>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool hxjReaderIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool hxjReaderIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The four hex digits at `at`, or -1.
int hxjReaderHex4(const char *at, const char *end)
{
    unsigned value = 0;
    // The end pointer must have moved by four: "12G4" parses as 12 but stops after two digits, so
    // it gives -1.
    if (end - at < 4 || std::from_chars(at, at + 4, value, 16).ptr != at + 4)
        return -1;
    return int(value);
}

// Length of the well-formed UTF-8 sequence of more than one byte at `at`, or 0.
int hxjReaderUtf8Length(const unsigned char *at, const unsigned char *end)
{
    const unsigned char lead = at[0];
    int length = 0;
    // These limits apply to the second byte alone. They shut out longer spellings of a character
    // that fits in fewer bytes, such as E0 9F BF for U+07FF, and with lead F4 anything above
    // U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - at < length || at[1] < low || at[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (at[i] < 0x80 || at[i] > 0xBF)
            return 0;
    }
    return length;
}

// A checked number's text: integers that fit are qlonglong, everything else double, as Qt's
// parser stores them.
QVariant hxjReaderNumber(const char *begin, const char *end)
{
    bool integral = true;
    for (const char *p = begin; p < end; ++p) {
        if (*p == '.' || *p == 'e' || *p == 'E') {
            integral = false;
            break;
        }
    }
    if (integral) {
        qint64 value = 0;
        const auto [stop, error] = std::from_chars(begin, end, value);
        // An integer too large for 64 bits, such as 9223372036854775808, fails here and is read as
        // a double below. A text like 1e2 goes straight there and becomes 100.0.
        if (error == std::errc() && stop == end)
            return QVariant(qlonglong(value));
    }
    double value = 0;
    std::from_chars(begin, end, value);
    return QVariant(value);
}

} // namespace

HXJModelJsonReader::HXJModelJsonReader(QByteArrayView json)
    : m_data(json.data())
    , m_size(json.size())
{
}

void HXJModelJsonReader::skipSpace()
{
    while (m_pos < m_size && hxjReaderIsSpace(m_data[m_pos]))
        ++m_pos;
}

bool HXJModelJsonReader::checkObjectDocument()
{
    // Space is allowed around the object but nothing else. After a failure the cursor stays where
    // the test stopped, so the text must not be walked then.
    m_pos = 0;
    skipSpace();
    const qsizetype start = m_pos;
    if (m_pos >= m_size || m_data[m_pos] != '{' || !checkValue(0))
        return false;
    skipSpace();
    if (m_pos != m_size)
        return false;
    m_pos = start;
    return true;
}

bool HXJModelJsonReader::checkValue(int depth)
{
    skipSpace();
    if (m_pos >= m_size)
        return false;
    const char c = m_data[m_pos];
    // Only the word's own letters are compared. In "truex" the word passes, and the caller then
    // fails on the x, where it needs a comma or a closing bracket.
    const auto literal = [this](const char *word) {
        const qsizetype length = qsizetype(std::strlen(word));
        if (m_size - m_pos < length || std::memcmp(m_data + m_pos, word, size_t(length)) != 0)
            return false;
        m_pos += length;
        return true;
    };
    switch (c) {
    case '{':
    case '[': {
        // The outermost object has depth 0, so kMaxDepth containers may be nested and one more is
        // refused. This also bounds the recursion of skip and readVariant, which descend the same
        // way.
        if (depth >= kMaxDepth)
            return false;
        const char close = c == '{' ? '}' : ']';
        ++m_pos;
        skipSpace();
        // An empty container is settled before the loop, because the loop demands a member after
        // every comma: "[1,]" fails when checkValue meets the bracket.
        if (m_pos < m_size && m_data[m_pos] == close) {
            ++m_pos;
            return true;
        }
        for (;;) {
            if (c == '{') {
                skipSpace();
                if (m_pos >= m_size || m_data[m_pos] != '"' || !checkString())
                    return false;
                skipSpace();
                if (m_pos >= m_size || m_data[m_pos] != ':')
                    return false;
                ++m_pos;
            }
            if (!checkValue(depth + 1))
                return false;
            skipSpace();
            if (m_pos >= m_size)
                return false;
            if (m_data[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_data[m_pos] != close)
                return false;
            ++m_pos;
            return true;
        }
    }
    case '"':
        return checkString();
    case 't':
        return literal("true");
    case 'f':
        return literal("false");
    case 'n':
        return literal("null");
    default:
        return (c == '-' || hxjReaderIsDigit(c)) && checkNumber();
    }
}

bool HXJModelJsonReader::checkString()
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(m_data);
    const auto *end = bytes + m_size;
    ++m_pos; // the opening quote
    while (m_pos < m_size) {
        const unsigned char c = bytes[m_pos];
        if (c == '"') {
            ++m_pos;
            return true;
        }
        if (c < 0x20)
            return false;
        if (c < 0x80) {
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            if (m_pos + 1 >= m_size)
                return false;
            const char escape = m_data[m_pos + 1];
            // strchr also finds the terminating zero of its list, so a zero byte after the
            // backslash has to be excluded separately.
            if (std::strchr("\"\\/bfnrt", escape) && escape != '\0') {
                m_pos += 2;
                continue;
            }
            if (escape != 'u')
                return false;
            const int unit = hxjReaderHex4(m_data + m_pos + 2, m_data + m_size);
            // One test refuses malformed digits (-1), the escape for character zero, and a low
            // surrogate with no high one before it.
            if (unit <= 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
                return false;
            m_pos += 6;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // Only a pair: Qt's parser turns a lone half into a replacement character.
                if (m_size - m_pos < 6 || m_data[m_pos] != '\\' || m_data[m_pos + 1] != 'u')
                    return false;
                const int low = hxjReaderHex4(m_data + m_pos + 2, m_data + m_size);
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
                m_pos += 6;
            }
            continue;
        }
        const int length = hxjReaderUtf8Length(bytes + m_pos, end);
        if (length == 0)
            return false;
        m_pos += length;
    }
    return false;
}

bool HXJModelJsonReader::checkNumber()
{
    const qsizetype start = m_pos;
    const auto digits = [this] {
        const qsizetype from = m_pos;
        while (m_pos < m_size && hxjReaderIsDigit(m_data[m_pos]))
            ++m_pos;
        return m_pos > from;
    };
    if (m_data[m_pos] == '-')
        ++m_pos;
    // A leading zero stands alone: in "012" the number ends after the 0, and the caller then fails
    // on the 1.
    if (m_pos < m_size && m_data[m_pos] == '0')
        ++m_pos;
    else if (!digits())
        return false;
    bool integral = true;
    if (m_pos < m_size && m_data[m_pos] == '.') {
        ++m_pos;
        integral = false;
        if (!digits())
            return false;
    }
    if (m_pos < m_size && (m_data[m_pos] == 'e' || m_data[m_pos] == 'E')) {
        ++m_pos;
        integral = false;
        if (m_pos < m_size && (m_data[m_pos] == '+' || m_data[m_pos] == '-'))
            ++m_pos;
        if (!digits())
            return false;
    }
    if (integral) {
        qint64 value = 0;
        // An integer that fits 64 bits needs no further test; a larger one must still pass as a
        // double.
        if (std::from_chars(m_data + start, m_data + m_pos, value).ec == std::errc())
            return true;
    }
    // Qt's parser refuses numbers beyond the doubles and those that vanish below them;
    // subnormal ones are left to it too.
    double value = 0;
    if (std::from_chars(m_data + start, m_data + m_pos, value).ec != std::errc())
        return false;
    if (!std::isfinite(value) || std::fpclassify(value) == FP_SUBNORMAL)
        return false;
    // A zero result is accepted only if the digits before the exponent are all zero. "0e5" passes
    // because the scan stops at the e, while a number such as 1e-400 that came out as zero would
    // be refused for its 1.
    if (value == 0) {
        for (qsizetype i = start; i < m_pos && m_data[i] != 'e' && m_data[i] != 'E'; ++i) {
            if (m_data[i] >= '1' && m_data[i] <= '9')
                return false;
        }
    }
    return true;
}

HXJModelJsonReader::Kind HXJModelJsonReader::kind() const
{
    // The first character is enough to tell the kinds apart, since the check let only a minus sign
    // or a digit begin anything else.
    switch (m_data[m_pos]) {
    case '{': return Kind::Object;
    case '[': return Kind::Array;
    case '"': return Kind::String;
    case 't': return Kind::True;
    case 'f': return Kind::False;
    case 'n': return Kind::Null;
    default: return Kind::Number;
    }
}

QByteArrayView HXJModelJsonReader::rawString(bool *escaped)
{
    *escaped = false;
    // Returns the bytes between the quotes with escapes undecoded; keyText decodes them when the
    // text is needed. The loop has no end test because the check has proved that a closing quote
    // follows.
    const qsizetype start = ++m_pos;
    for (;;) {
        const char c = m_data[m_pos];
        if (c == '"')
            break;
        if (c == '\\') {
            *escaped = true;
            ++m_pos; // the escaped character is never the closing quote
        }
        ++m_pos;
    }
    // The length uses the position of the closing quote, and the cursor then steps over it: for
    // "ab" at 0, start is 1, the quote is at 3, the length is 2 and the cursor ends at 4.
    return QByteArrayView(m_data + start, m_pos++ - start);
}

void HXJModelJsonReader::skip()
{
    switch (kind()) {
    case Kind::Object: {
        enterObject();
        QByteArrayView key;
        bool escaped = false;
        // Each member's value must be consumed before nextMember is called again, here by the
        // recursive skip.
        while (nextMember(&key, &escaped))
            skip();
        break;
    }
    case Kind::Array:
        enterArray();
        while (nextElement())
            skip();
        break;
    case Kind::String: {
        bool escaped = false;
        rawString(&escaped);
        break;
    }
    case Kind::True:
    case Kind::Null:
        m_pos += 4;
        break;
    case Kind::False:
        m_pos += 5;
        break;
    case Kind::Number:
        while (m_pos < m_size && !hxjReaderIsSpace(m_data[m_pos]) && m_data[m_pos] != ',' && m_data[m_pos] != '}'
               && m_data[m_pos] != ']')
            ++m_pos;
        break;
    }
    skipSpace();
}

QString HXJModelJsonReader::keyText(QByteArrayView raw, bool escaped)
{
    if (!escaped) {
        QString text = QString::fromUtf8(raw);
        // Text without characters comes back as an empty string rather than a null one.
        return text.isNull() ? QString(QLatin1String("")) : text;
    }
    QString text;
    text.reserve(raw.size());
    // Marks the first byte not yet copied. Plain stretches are converted whole, so no UTF-8
    // sequence is split. For a\nb the first pass adds "a" and a line feed and moves run to 3; the
    // last line adds "b".
    qsizetype run = 0;
    qsizetype i = 0;
    while (i < raw.size()) {
        if (raw[i] != '\\') {
            ++i;
            continue;
        }
        text += QString::fromUtf8(raw.sliced(run, i - run));
        const char escape = raw[i + 1];
        i += 2;
        switch (escape) {
        case 'b': text += QLatin1Char('\b'); break;
        case 'f': text += QLatin1Char('\f'); break;
        case 'n': text += QLatin1Char('\n'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case 't': text += QLatin1Char('\t'); break;
        case 'u':
            // Each escape adds one UTF-16 unit, so the two halves of a surrogate pair land side by
            // side and form one character.
            text += QChar(char16_t(hxjReaderHex4(raw.data() + i, raw.data() + raw.size())));
            i += 4;
            break;
        default: text += QLatin1Char(escape); break; // '"', '\\', '/'
        }
        run = i;
    }
    text += QString::fromUtf8(raw.sliced(run));
    return text;
}

QString HXJModelJsonReader::readString()
{
    bool escaped = false;
    const QByteArrayView raw = rawString(&escaped);
    skipSpace();
    return keyText(raw, escaped);
}

QVariant HXJModelJsonReader::readNumber()
{
    const qsizetype start = m_pos;
    skip();
    qsizetype stop = m_pos;
    // skip has also passed the space after the number, which must not reach the conversion: "12 ,"
    // is cut back to "12".
    while (stop > start && hxjReaderIsSpace(m_data[stop - 1]))
        --stop;
    return hxjReaderNumber(m_data + start, m_data + stop);
}

QVariant HXJModelJsonReader::readVariant()
{
    switch (kind()) {
    case Kind::Object: {
        QVariantMap map;
        enterObject();
        QByteArrayView key;
        bool escaped = false;
        while (nextMember(&key, &escaped))
            map.insert(keyText(key, escaped), readVariant()); // a repeated key keeps its last value
        return map;
    }
    case Kind::Array: {
        QVariantList list;
        enterArray();
        while (nextElement())
            list.append(readVariant());
        return list;
    }
    case Kind::String:
        return readString();
    case Kind::Number:
        return readNumber();
    case Kind::True:
        skip();
        return true;
    case Kind::False:
        skip();
        return false;
    case Kind::Null:
        skip();
        // A JSON null becomes a variant holding a null pointer, which differs from the invalid
        // variant at the end.
        return QVariant::fromValue(nullptr);
    }
    return {};
}

void HXJModelJsonReader::enterObject()
{
    ++m_pos;
    skipSpace();
}

bool HXJModelJsonReader::nextMember(QByteArrayView *rawKey, bool *keyEscaped)
{
    // Before the first member there is no comma, so one loop serves first and later members. On
    // true the cursor stands on the member's value; on false it is already past the object.
    if (m_data[m_pos] == ',') {
        ++m_pos;
        skipSpace();
    }
    if (m_data[m_pos] == '}') {
        ++m_pos;
        skipSpace();
        return false;
    }
    *rawKey = rawString(keyEscaped);
    skipSpace();
    ++m_pos; // ':'
    skipSpace();
    return true;
}

void HXJModelJsonReader::enterArray()
{
    ++m_pos;
    skipSpace();
}

bool HXJModelJsonReader::nextElement()
{
    // Works like nextMember but leaves the element unread: the caller must read or skip it, or the
    // next call would find the cursor still on it.
    if (m_data[m_pos] == ',') {
        ++m_pos;
        skipSpace();
    }
    if (m_data[m_pos] == ']') {
        ++m_pos;
        skipSpace();
        return false;
    }
    return true;
}

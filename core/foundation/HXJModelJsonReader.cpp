/*
 * Validates strict JSON and turns it into QVariant values by moving one byte index over a buffer
 * it does not own. On one route checkObjectDocument() proves the bytes and rewinds, after which
 * the cursor calls walk them with hardly a bounds check. On the other, documentVariant() checks
 * and builds in a single pass and hands what is refused to QJsonDocument. Both routes convert
 * through the same text and number helpers. The cursor calls also pass trailing white space, so
 * that the next one can look at its byte directly.
 */
#include "core/foundation/HXJModelJsonReader.h"

#include <QJsonDocument>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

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
    // from_chars takes neither a sign for an unsigned value nor a 0x prefix, so consuming all four
    // characters proves four hex digits: "00e9" gives 233, "12g4" stops early and gives -1.
    unsigned value = 0;
    if (end - at < 4 || std::from_chars(at, at + 4, value, 16).ptr != at + 4)
        return -1;
    return int(value);
}

// A value of type T made in `out`, for the caller to fill in place (no copy of a whole
// container, no shared-count traffic for a text).
template <class T>
T &hxjReaderEmplace(QVariant *out)
{
    *out = QVariant(QMetaType::fromType<T>());
    // The reference points into the variant held by `out` and is dead once `out` is assigned
    // again.
    return *static_cast<T *>(out->data());
}

// Length of the well-formed UTF-8 sequence of more than one byte at `at`, or 0.
int hxjReaderUtf8Length(const unsigned char *at, const unsigned char *end)
{
    const unsigned char lead = at[0];
    int length = 0;
    // Only the second byte has a range that depends on the lead: the raised lower bounds for E0
    // and F0 rule out overlong forms, and 8F after F4 keeps the value within U+10FFFF.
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
        // Stray continuation bytes, C0, C1 and F5 upward end here. So does ASCII, which the caller
        // must handle first.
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

// A checked number's text as Qt's parser stores it: integers that fit are qlonglong, and so
// is any other number whose double is a whole number in qlonglong's range ("1.5e2", "-0.0");
// the rest are double.
QVariant hxjReaderNumber(const char *begin, const char *end)
{
    bool integral = true;
    for (const char *p = begin; p < end; ++p) {
        if (*p == '.' || *p == 'e' || *p == 'E') {
            integral = false;
            break;
        }
    }
    // An integer too large for qint64 falls through: 9223372036854775808 is read as a double,
    // equals the excluded upper bound below and so stays a double.
    if (integral) {
        qint64 value = 0;
        const auto [stop, error] = std::from_chars(begin, end, value);
        if (error == std::errc() && stop == end)
            return QVariant(qlonglong(value));
    }
    double value = 0;
    std::from_chars(begin, end, value);
    // The upper bound is exclusive because 2^63 is exact as a double but does not fit qlonglong.
    if (std::trunc(value) == value && value >= -9223372036854775808.0 && value < 9223372036854775808.0)
        return QVariant(qlonglong(value));
    return QVariant(value);
}

} // namespace

// Only a view is kept, so the bytes must outlive the reader and the raw keys it hands out.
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
    // Starting from the first byte makes the call repeatable. After a failure the position is
    // wherever the check stopped and must not be read from.
    m_pos = 0;
    skipSpace();
    const qsizetype start = m_pos;
    if (m_pos >= m_size || m_data[m_pos] != '{' || !checkValue(0))
        return false;
    skipSpace();
    // Only white space may follow the top value, so "{} x" is refused.
    if (m_pos != m_size)
        return false;
    m_pos = start;
    return true;
}

// Recursive descent over one value. On success the position is just past its last byte with no
// white space skipped, which checkAndReadValue() relies on to cut out strings and numbers.
bool HXJModelJsonReader::checkValue(int depth)
{
    skipSpace();
    if (m_pos >= m_size)
        return false;
    const char c = m_data[m_pos];
    const auto literal = [this](const char *word) {
        const qsizetype length = qsizetype(std::strlen(word));
        if (m_size - m_pos < length || std::memcmp(m_data + m_pos, word, size_t(length)) != 0)
            return false;
        // What follows the word is left to the caller: in "truex" the word passes, then the x is
        // refused for being neither a comma nor the closing bracket.
        m_pos += length;
        return true;
    };
    switch (c) {
    case '{':
    case '[': {
        // `depth` counts the containers already open: the outermost has 0, the 64th has 63 and a
        // 65th is refused. This also bounds the recursion of skip() and readVariant() later on.
        if (depth >= kMaxDepth)
            return false;
        const char close = c == '{' ? '}' : ']';
        ++m_pos;
        skipSpace();
        // Emptiness is settled before the loop, because inside it a value or key must follow. That
        // is why "[1,]" fails: after the comma checkValue() meets the bracket.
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
    // The flag describes the latest string only, so it must be used before another string is
    // checked.
    m_checkedEscape = false;
    ++m_pos; // the opening quote
    while (m_pos < m_size) {
        // Eight bytes at a time while none is a quote, a backslash, a control character or
        // part of a multi-byte sequence.
        while (m_size - m_pos >= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + m_pos, 8);
            constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
            // XOR turns a matching byte into zero, and subtracting one then sets the high bit of a
            // zero byte; the control test subtracts 0x20 in the same way. A borrow may wrongly
            // flag a higher byte, but only when a lower one really matched, and a hit merely hands
            // over to the byte-wise code below.
            const std::uint64_t quote = word ^ (kOnes * '"'), backslash = word ^ (kOnes * '\\');
            const std::uint64_t special = (word & kHighs) | ((word - kOnes * 0x20) & ~word & kHighs)
                | ((quote - kOnes) & ~quote & kHighs) | ((backslash - kOnes) & ~backslash & kHighs);
            if (special)
                break;
            m_pos += 8;
        }
        // The fast steps can end exactly at the end of the data, where there is no byte left to
        // look at.
        if (m_pos >= m_size)
            break;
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
            m_checkedEscape = true;
            const char escape = m_data[m_pos + 1];
            // strchr also finds the terminating NUL of its list, hence the second test.
            if (std::strchr("\"\\/bfnrt", escape) && escape != '\0') {
                m_pos += 2;
                continue;
            }
            if (escape != 'u')
                return false;
            const int unit = hxjReaderHex4(m_data + m_pos + 2, m_data + m_size);
            // Catches three cases at once: -1 for bad hex digits, the NUL character, and a low
            // surrogate with no high one before it.
            if (unit <= 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
                return false;
            m_pos += 6;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // Only a pair: Qt's parser turns a lone half into a replacement character.
                if (m_size - m_pos < 6 || m_data[m_pos] != '\\' || m_data[m_pos + 1] != 'u')
                    return false;
                const int low = hxjReaderHex4(m_data + m_pos + 2, m_data + m_size);
                // Bad hex digits give -1, which is below the range and so refused as well.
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
    // A leading zero stands alone: in "012" the number ends after the 0, and the caller then
    // refuses the 1.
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
    // An integer that fits qint64 needs no further test; a longer one is judged by its double
    // value like a fraction.
    if (integral) {
        qint64 value = 0;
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
    // Zero is accepted only if the digits before the exponent are all zeros: "0.00e5" passes,
    // while a nonzero digit there means that the value was lost in rounding.
    if (value == 0) {
        for (qsizetype i = start; i < m_pos && m_data[i] != 'e' && m_data[i] != 'E'; ++i) {
            if (m_data[i] >= '1' && m_data[i] <= '9')
                return false;
        }
    }
    return true;
}

// One byte is enough because the document is already checked. There is no bounds test, so the
// position must be at a value.
HXJModelJsonReader::Kind HXJModelJsonReader::kind() const
{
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
    // The loop has no bounds test: it relies on the closing quote that checkString() has found.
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
    // `m_pos++` gives the index of the closing quote for the length, then passes it: for "ab" at
    // 0, start is 1, the quote is at 3, the length is 2 and the position becomes 4.
    return QByteArrayView(m_data + start, m_pos++ - start);
}

void HXJModelJsonReader::skip()
{
    switch (kind()) {
    case Kind::Object: {
        enterObject();
        QByteArrayView key;
        bool escaped = false;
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
    // nextMember() and nextElement() look for a comma or closing bracket right at the position, so
    // the white space after a value must be gone by then.
    skipSpace();
}

// Serves string values as well as keys, and expects bytes that checkString() has passed: a
// backslash is taken to have its full escape after it.
QString HXJModelJsonReader::keyText(QByteArrayView raw, bool escaped)
{
    if (!escaped) {
        QString text = QString::fromUtf8(raw);
        // A null result is replaced by an empty text, so that "" remains distinct for callers that
        // test isNull().
        return text.isNull() ? QString(QLatin1String("")) : text;
    }
    QString text;
    // The raw size is always enough: UTF-8 never has fewer bytes than UTF-16 has units, and
    // escapes shrink from two or six bytes to one unit.
    text.reserve(raw.size());
    // `run` marks the first byte not yet converted. Cutting at backslashes cannot split a
    // multi-byte sequence, whose bytes are all 0x80 or above.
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
    // skip() has also passed the white space after the number. Left in, it would fail the `stop ==
    // end` test in hxjReaderNumber() and send a large integer through a double, losing digits.
    while (stop > start && hxjReaderIsSpace(m_data[stop - 1]))
        --stop;
    return hxjReaderNumber(m_data + start, m_data + stop);
}

// The texts of the keys read so far. A page repeats the same few keys in every record;
// sharing one text per key spares a conversion and an allocation each time it comes back.
struct HXJModelJsonReader::KeyTexts {
    // `raw` points into the document, so a table must not outlive those bytes.
    struct Entry {
        QByteArrayView raw;
        QString text;
    };
    static constexpr size_t kSlots = 128;
    // Made with the first key: a list of plain values needs none.
    std::unique_ptr<std::array<Entry, kSlots>> entries;

    // Holds the text of a key that bypasses the table. An empty key has no first byte to hash and
    // would look like an unused entry.
    QString unshared;

    // Valid until the next call.
    const QString &text(QByteArrayView raw, bool escaped)
    {
        if (escaped || raw.isEmpty()) {
            unshared = keyText(raw, escaped);
            return unshared;
        }
        if (!entries)
            entries = std::make_unique<std::array<Entry, kSlots>>();
        const auto *bytes = reinterpret_cast<const unsigned char *>(raw.data());
        // For "id" the sum is 2 * 31 + 105 * 7 + 100 * 3 + 100 = 1197, which gives slot 45.
        const size_t slot = (size_t(raw.size()) * 31 + bytes[0] * 7 + bytes[raw.size() - 1] * 3
                             + bytes[raw.size() / 2]) % kSlots;
        Entry &entry = (*entries)[slot];
        if (entry.raw.size() == raw.size() && std::memcmp(entry.raw.data(), raw.data(), size_t(raw.size())) == 0)
            return entry.text;
        // A key that lands on a taken slot replaces the older one. This costs a new conversion if
        // the older key returns, but cannot give a wrong text, since the bytes are compared first.
        entry.raw = raw;
        entry.text = keyText(raw, false);
        return entry.text;
    }
};

QVariant HXJModelJsonReader::readVariant()
{
    // One table serves the whole recursion, so the records of a list share their key texts.
    KeyTexts keys;
    return readVariant(keys);
}

QVariant HXJModelJsonReader::readVariant(KeyTexts &keys)
{
    switch (kind()) {
    case Kind::Object: {
        QVariantMap map;
        enterObject();
        QByteArrayView key;
        bool escaped = false;
        while (nextMember(&key, &escaped)) {
            // This must be a copy, because reading the value may put another key into the slot
            // that the returned reference points to.
            const QString text = keys.text(key, escaped);
            map.insert(text, readVariant(keys)); // a repeated key keeps its last value
        }
        return map;
    }
    case Kind::Array: {
        QVariantList list;
        enterArray();
        while (nextElement())
            list.append(readVariant(keys));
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
        // A JSON null is a valid variant holding nullptr, unlike the invalid one that
        // documentVariant() returns on failure.
        return QVariant::fromValue(nullptr);
    }
    return {};
}

// On success the position is right after the value. On failure `out` may hold a partly filled
// list, so the result must be thrown away.
bool HXJModelJsonReader::checkAndReadValue(int depth, QVariant *out, KeyTexts &keys)
{
    skipSpace();
    if (m_pos >= m_size)
        return false;
    const char c = m_data[m_pos];
    if (c == '{')
        return depth < kMaxDepth && checkAndReadObject(depth, out, keys);
    if (c == '[') {
        if (depth >= kMaxDepth)
            return false;
        // Elements are read straight into their place in the list.
        QVariantList &list = hxjReaderEmplace<QVariantList>(out);
        ++m_pos;
        skipSpace();
        if (m_pos < m_size && m_data[m_pos] == ']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            // The element's address is needed only during this call; the next emplaceBack() may
            // move the elements.
            if (!checkAndReadValue(depth + 1, &list.emplaceBack(), keys))
                return false;
            const Next next = nextAfterValue(']');
            if (next != Next::More)
                return next == Next::Closed;
        }
    }
    const qsizetype start = m_pos;
    // Containers have returned above, so only strings, literals and numbers get here and `depth`
    // plays no part.
    if (!checkValue(depth))
        return false;
    switch (c) {
    case '"':
        // The offsets drop both quotes: "abc" spans five bytes and leaves three.
        hxjReaderEmplace<QString>(out) = keyText(QByteArrayView(m_data + start + 1, m_pos - start - 2), m_checkedEscape);
        break;
    case 't':
        *out = true;
        break;
    case 'f':
        *out = false;
        break;
    case 'n':
        *out = QVariant::fromValue(nullptr);
        break;
    default:
        *out = hxjReaderNumber(m_data + start, m_data + m_pos);
        break;
    }
    return true;
}

bool HXJModelJsonReader::checkAndReadObject(int depth, QVariant *out, KeyTexts &keys)
{
    // Members are read straight into their place in the tree (found or made in one search),
    // which the map then takes over whole.
    std::map<QString, QVariant> members;
    ++m_pos;
    skipSpace();
    if (m_pos < m_size && m_data[m_pos] == '}') {
        ++m_pos;
        // Without this an empty object would leave `out` as it was instead of holding an empty
        // map.
        hxjReaderEmplace<QVariantMap>(out);
        return true;
    }
    for (;;) {
        skipSpace();
        const qsizetype keyStart = m_pos;
        if (m_pos >= m_size || m_data[m_pos] != '"' || !checkString())
            return false;
        const QByteArrayView rawKey(m_data + keyStart + 1, m_pos - keyStart - 2);
        const bool escaped = m_checkedEscape;
        skipSpace();
        if (m_pos >= m_size || m_data[m_pos] != ':')
            return false;
        ++m_pos;
        // A repeated key keeps its last value.
        QVariant &slot = members.try_emplace(keys.text(rawKey, escaped)).first->second;
        // Map nodes do not move, so `slot` holds while nested keys overwrite the shared text,
        // which the node has already copied. A repeated key finds its old value here, and a
        // successful read replaces it.
        if (!checkAndReadValue(depth + 1, &slot, keys))
            return false;
        const Next next = nextAfterValue('}');
        if (next == Next::Closed)
            hxjReaderEmplace<QVariantMap>(out) = QVariantMap(std::move(members));
        if (next != Next::More)
            return next == Next::Closed;
    }
}

// After More the position is right behind the comma, and the caller must then find another value
// or key, so a trailing comma is refused.
HXJModelJsonReader::Next HXJModelJsonReader::nextAfterValue(char close)
{
    skipSpace();
    if (m_pos >= m_size)
        return Next::Broken;
    if (m_data[m_pos] == ',') {
        ++m_pos;
        return Next::More;
    }
    if (m_data[m_pos] != close)
        return Next::Broken;
    ++m_pos;
    return Next::Closed;
}

QVariant HXJModelJsonReader::documentVariant(const QByteArray &json)
{
    HXJModelJsonReader reader(json);
    reader.skipSpace();
    // Empty input and a bare top-level value such as 12 go straight to Qt's parser.
    if (reader.m_pos < reader.m_size && (reader.m_data[reader.m_pos] == '{' || reader.m_data[reader.m_pos] == '[')) {
        KeyTexts keys;
        QVariant read;
        if (reader.checkAndReadValue(0, &read, keys)) {
            reader.skipSpace();
            // With bytes left over, the finished tree is dropped and Qt's parser starts again from
            // the beginning.
            if (reader.m_pos == reader.m_size)
                return read;
        }
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return {};
    return document.toVariant();
}

void HXJModelJsonReader::enterObject()
{
    ++m_pos;
    skipSpace();
}

bool HXJModelJsonReader::nextMember(QByteArrayView *rawKey, bool *keyEscaped)
{
    // The comma belongs to the member before, so that member's value must have been read or
    // skipped first; otherwise its bytes would be taken for a key.
    if (m_data[m_pos] == ',') {
        ++m_pos;
        skipSpace();
    }
    if (m_data[m_pos] == '}') {
        ++m_pos;
        skipSpace();
        // The position is now past the whole object and its trailing space, which lets an
        // enclosing loop carry on. The key outputs are left untouched.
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

// On "[1, 2]" it returns true at the 1, passes the comma and returns true at the 2, then passes
// the bracket and returns false. The caller must consume each element in between.
bool HXJModelJsonReader::nextElement()
{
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

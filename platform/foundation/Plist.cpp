/*
 * Turns QVariant trees into XML property-list text and back. Writing walks the tree once,
 * appending to a string kept per thread, and the finished text is either copied out or handed to
 * AtomicFile. Reading pulls tokens from a QXmlStreamReader and builds the value by recursive
 * descent; an unexpected element, text or number fails the whole parse. The writer drops entries
 * that have no plist form but gives up on a date it cannot express.
 */
#include "platform/foundation/Plist.h"

#include "platform/foundation/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QXmlStreamReader>

#include <charconv>
#include <iterator>
#include <optional>
#include <string>

namespace platform {

namespace {

// Leaves the plist element open; plistDocument closes it after the value, so the two must change
// together.
const char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

bool isXmlChar(char32_t c)
{
    if (c == 0x9 || c == 0xA || c == 0xD)
        return true;
    // The gaps leave out the surrogate halves (0xD800 to 0xDFFF) and 0xFFFE and 0xFFFF. Callers
    // pass single UTF-16 units and deal with surrogate pairs before asking.
    return (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// QXmlStreamReader lets some characters XML forbids through (a NUL byte among them). A text
// holding one is refused, as other readers refuse it, rather than read as a value the
// writer cannot write back.
bool isXmlText(const QString &text)
{
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        // A proper pair stands for a character from 0x10000 to 0x10FFFF, all of which XML allows.
        // A half on its own falls through to the refusal below.
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            ++it;
            continue;
        }
        if (it->isSurrogate() || !isXmlChar(it->unicode()))
            return false;
    }
    return true;
}

// XML 1.0 cannot carry most control characters at all, so they are left out rather than
// producing a file no reader accepts. A carriage return is written as a reference so that
// readers do not fold it into a line feed.
bool needsEscaping(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Also true for tabs, line feeds and proper surrogate pairs, which escaped() then copies
        // unchanged.
        if (u < 0x20 || u == '&' || u == '<' || u == '>' || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE)
            return true;
    }
    return false;
}

QByteArray escaped(const QString &text)
{
    if (!needsEscaping(text))
        return text.toUtf8();
    QString out;
    out.reserve(text.size());
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        const char32_t c = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            out.append(*it);
            ++it;
            out.append(*it);
            continue;
        }
        // Dropped with nothing in its place: 'a', the control character 0x01 and 'b' come out as
        // ab.
        if (QChar::isSurrogate(c) || !isXmlChar(c))
            continue;
        switch (c) {
        case '&': out.append(QLatin1String("&amp;")); break;
        case '<': out.append(QLatin1String("&lt;")); break;
        case '>': out.append(QLatin1String("&gt;")); break;
        case '\r': out.append(QLatin1String("&#13;")); break;
        default: out.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return out.toUtf8();
}

std::optional<QVariant> plainValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    // Goes through plainValue again because a JSON value may itself hold null, which must be left
    // out like any other null.
    case QMetaType::QJsonValue: return plainValue(value.toJsonValue().toVariant());
    case QMetaType::QJsonObject: return QVariant(value.toJsonObject().toVariantMap());
    case QMetaType::QJsonArray: return QVariant(value.toJsonArray().toVariantList());
    default: return value;
    }
}

class Writer {
public:
    // Appends to `out`, which the caller keeps between saves: a buffer that is freed after
    // each save is handed back to the system and faulted in again by the next one, which
    // costs more than the writing once the file grows past a few kilobytes.
    explicit Writer(std::string &out) : out(out) {}

    std::string &out;
    // A value with a plist type the reader would refuse in its written form: nothing may be
    // written at all, or the file would be lost to every later read.
    bool unwritable = false;

    // Appends one complete element, or returns false with nothing appended; dictionaries and
    // arrays rely on that to leave an entry out. They return true themselves even when all their
    // entries were left out. The depth only sets the number of leading tabs.
    bool value(const QVariant &raw, int depth)
    {
        const std::optional<QVariant> plain = plainValue(raw);
        if (!plain)
            return false;
        const QVariant &v = *plain;
        switch (v.metaType().id()) {
        case QMetaType::QVariantMap: return dict(v.toMap(), depth);
        case QMetaType::QVariantHash: {
            // Copying into a QVariantMap sorts the keys, so the text does not depend on the hash's
            // iteration order.
            const QVariantHash hash = v.toHash();
            QVariantMap map;
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                map.insert(it.key(), it.value());
            return dict(map, depth);
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
        case QMetaType::QByteArrayList: return array(v.toList(), depth);
        case QMetaType::Bool: line(depth, v.toBool() ? "<true/>" : "<false/>"); return true;
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::Char:
            integer(depth, v.toLongLong());
            return true;
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            integer(depth, v.toULongLong());
            return true;
        case QMetaType::Double:
        case QMetaType::Float:
            // Uses the fewest digits that read back as the same double, so 0.1 stays 0.1. A float
            // is widened first: 0.1f comes out as 0.10000000149011612.
            line(depth, "<real>", QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1(), "</real>");
            return true;
        case QMetaType::QDateTime: return date(v.toDateTime(), depth);
        // Midnight is taken in UTC, not local time, so the conversion in date() cannot move the
        // value to a neighbouring day.
        case QMetaType::QDate: return date(v.toDate().startOfDay(Qt::UTC), depth);
        case QMetaType::QByteArray: data(v.toByteArray(), depth); return true;
        case QMetaType::QString: text(depth, "<string>", v.toString(), "</string>"); return true;
        default:
            break;
        }
        // Other text-like values (URLs, characters, UUIDs) are kept as their text.
        if (v.canConvert<QString>()) {
            text(depth, "<string>", v.toString(), "</string>");
            return true;
        }
        return false;
    }

private:
    template <class... Parts>
    void line(int depth, const Parts &...parts)
    {
        out.append(std::size_t(depth), '\t');
        (append(parts), ...);
        out.push_back('\n');
    }

    void append(const char *part) { out.append(part); }
    void append(const QByteArray &part) { out.append(part.constData(), std::size_t(part.size())); }

    // Plain ASCII, by far the most common text here, goes in as it is; anything else
    // through the escaping and UTF-8 encoding.
    void text(int depth, const char *open, const QString &value, const char *close)
    {
        out.append(std::size_t(depth), '\t');
        out.append(open);
        bool plainAscii = true;
        for (const QChar c : value) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= 0x80 || u == '&' || u == '<' || u == '>') {
                plainAscii = false;
                break;
            }
        }
        // Each unit is below 0x80 here, so it is one UTF-8 byte and the cast to char loses
        // nothing.
        if (plainAscii) {
            for (const QChar c : value)
                out.push_back(char(c.unicode()));
        } else {
            append(escaped(value));
        }
        out.append(close);
        out.push_back('\n');
    }

    template <class Integer>
    void integer(int depth, Integer number)
    {
        // The longest 64-bit values, -9223372036854775808 and 18446744073709551615, take 20
        // characters, so to_chars cannot run out of room. It adds no terminating zero, hence the
        // append by range below.
        char digits[24];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
        out.append(std::size_t(depth), '\t');
        out.append("<integer>");
        out.append(digits, written.ptr);
        out.append("</integer>\n");
    }

    bool dict(const QVariantMap &map, int depth)
    {
        container("dict", depth, [&] {
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                // The key is written before it is known whether the value has a form. Cutting back
                // to this mark is enough, because a refused value appends nothing itself.
                const std::size_t mark = out.size();
                text(depth + 1, "<key>", it.key(), "</key>");
                // A value with no plist form takes its key with it.
                if (!value(it.value(), depth + 1))
                    out.resize(mark);
            }
        });
        return true;
    }

    bool array(const QVariantList &list, int depth)
    {
        // A refused element closes up the list: 1, null, 3 is written as 1 and 3, so later
        // elements read back at a smaller index.
        container("array", depth, [&] {
            for (const QVariant &element : list)
                value(element, depth + 1);
        });
        return true;
    }

    template <class Body>
    void container(const char *tag, int depth, const Body &body)
    {
        // This mark takes back the opening tag; bodyStart shows whether the body added anything. A
        // dictionary whose only entry is null ends at bodyStart again and is written as a single
        // empty element.
        const std::size_t start = out.size();
        line(depth, "<", tag, ">");
        const std::size_t bodyStart = out.size();
        body();
        if (out.size() == bodyStart) {
            out.resize(start);
            line(depth, "<", tag, "/>");
            return;
        }
        line(depth, "</", tag, ">");
    }

    bool date(const QDateTime &when, int depth)
    {
        if (!when.isValid())
            return false;
        // The format has four year digits and no sign.
        const QDateTime utc = when.toUTC();
        // Checked after the conversion, which can change the year: late evening on the last day of
        // 9999 west of UTC is already year 10000. Returning false alone would merely drop the
        // entry, so the flag makes plistDocument reject the whole document.
        if (utc.date().year() < 1 || utc.date().year() > 9999) {
            unwritable = true;
            return false;
        }
        line(depth, "<date>", utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1(), "</date>");
        return true;
    }

    void data(const QByteArray &bytes, int depth)
    {
        const QByteArray encoded = bytes.toBase64();
        line(depth, "<data>");
        // 100 bytes encode to 136 characters and give lines of 76 and 60. Empty data leaves just
        // the two tags.
        for (qsizetype i = 0; i < encoded.size(); i += 76)
            line(depth, encoded.mid(i, 76));
        line(depth, "</data>");
    }
};

// The whole document into `out` (emptied first); false when the value cannot be written.
bool plistDocument(const QVariant &value, std::string &out)
{
    out.assign(kHeader);
    Writer writer(out);
    // The flag matters even when value() succeeds: a bad date deep inside fails its own entry, but
    // the container around it still returns true. On failure the buffer holds an unfinished
    // document, which callers must not use.
    if (!writer.value(value, 0) || writer.unwritable)
        return false;
    out.append("</plist>\n");
    return true;
}

// One buffer per thread, kept between saves; a rare large document does not pin its size.
class PlistSaveBuffer {
public:
    // Binds to the thread's one string, so a second PlistSaveBuffer alive on the same thread would
    // overwrite the first one's document.
    PlistSaveBuffer() : m_out(local()) {}
    ~PlistSaveBuffer()
    {
        constexpr std::size_t kKept = 4 * 1024 * 1024;
        // Swapping with an empty string gives the memory back, which clear() need not do.
        if (m_out.capacity() > kKept)
            std::string().swap(m_out);
    }
    std::string &get() { return m_out; }

private:
    static std::string &local()
    {
        thread_local std::string buffer;
        return buffer;
    }
    std::string &m_out;
};

class Reader {
public:
    explicit Reader(const QByteArray &xml) : m_xml(xml) {}

    std::optional<QVariant> document()
    {
        if (!nextStart())
            return std::nullopt;
        std::optional<QVariant> result;
        if (m_xml.name() == QLatin1String("plist")) {
            if (!nextStart())
                return std::nullopt;
            result = value();
            // Exactly one value may stand inside the plist element; a second one fails here.
            if (!result || !closes(QStringLiteral("plist")))
                return std::nullopt;
        } else {
            result = value();
        }
        // Reading on to the end brings out errors after the value, such as extra content behind
        // the root, which stopping early would miss.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError())
            return std::nullopt;
        return result;
    }

private:
    // Moves to the next element boundary past whitespace; true when it is of `wanted`.
    bool next(QXmlStreamReader::TokenType wanted)
    {
        // atEnd() is also true after a parse error, so malformed input ends the loop with false.
        // Comments are passed over.
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement)
                return token == wanted;
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace())
                return false;
        }
        return false;
    }

    bool nextStart() { return next(QXmlStreamReader::StartElement); }
    bool nextEnd() { return next(QXmlStreamReader::EndElement); }

    bool closes(const QString &name)
    {
        return nextEnd() && m_xml.name() == name;
    }

    std::optional<QString> text()
    {
        // Starts on a start element and ends on its end element. A child element is an error, so
        // nested elements in a string or key fail the parse.
        const QString t = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError() || !isXmlText(t))
            return std::nullopt;
        return t;
    }

    // Current token is the value's start element; leaves the reader on its end element.
    std::optional<QVariant> value()
    {
        // A copy, because name() is a view that is no longer valid once the reader moves on, and
        // the tag is compared again after the text is read.
        const QString tag = m_xml.name().toString();
        if (tag == QLatin1String("dict"))
            return dict();
        if (tag == QLatin1String("array"))
            return array();
        if (tag == QLatin1String("true") || tag == QLatin1String("false")) {
            // An empty element is reported as a start and an end token; the end is consumed here
            // to keep value()'s promise about the reader's position.
            if (!nextEnd())
                return std::nullopt;
            return QVariant(tag == QLatin1String("true"));
        }
        const std::optional<QString> t = text();
        if (!t)
            return std::nullopt;
        if (tag == QLatin1String("string"))
            return QVariant(*t);
        if (tag == QLatin1String("integer"))
            return integer(t->trimmed());
        if (tag == QLatin1String("real"))
            return real(t->trimmed());
        if (tag == QLatin1String("date")) {
            QDateTime when = QDateTime::fromString(t->trimmed(), Qt::ISODate);
            if (!when.isValid())
                return std::nullopt;
            // A time with an offset is turned into UTC: 02:00+02:00 comes back as 00:00.
            return QVariant(when.toUTC());
        }
        if (tag == QLatin1String("data")) {
            QByteArray compact = t->toLatin1();
            // Strict decoding stops at characters outside the base64 alphabet, and the writer
            // itself puts line breaks and tabs inside the element.
            compact.replace(' ', "").replace('\t', "").replace('\n', "").replace('\r', "");
            const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return std::nullopt;
            return QVariant(*decoded);
        }
        return std::nullopt;
    }

    static std::optional<QVariant> integer(const QString &t)
    {
        bool ok = false;
        const bool hex = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
            || t.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive);
        const int base = hex ? 16 : 10;
        QString digits = t;
        // Takes out the prefix but keeps the sign: -0x1F becomes -1F, which reads as -31 in base
        // 16.
        if (hex)
            digits.remove(t.startsWith(QLatin1Char('-')) ? 1 : 0, 2);
        const qlonglong signedValue = digits.toLongLong(&ok, base);
        if (ok)
            return QVariant(signedValue);
        // Reached when the signed reading fails, as for 18446744073709551615. Smaller values come
        // back as qlonglong even if they were written from an unsigned type.
        const qulonglong unsignedValue = digits.toULongLong(&ok, base);
        if (ok)
            return QVariant(unsignedValue);
        return std::nullopt;
    }

    static std::optional<QVariant> real(const QString &t)
    {
        bool ok = false;
        const double d = QLocale::c().toDouble(t, &ok);
        if (ok)
            return QVariant(d);
        const QString lower = t.toLower();
        if (lower == QLatin1String("nan"))
            return QVariant(qQNaN());
        if (lower == QLatin1String("inf") || lower == QLatin1String("+inf"))
            return QVariant(qInf());
        if (lower == QLatin1String("-inf"))
            return QVariant(-qInf());
        return std::nullopt;
    }

    std::optional<QVariant> dict()
    {
        QVariantMap map;
        // nextStart() also returns false on stray text, a parse error or the end of input, so the
        // check after the loop tells these from a closing tag. Since value() stops on its own end
        // element, the end seen here is the dictionary's.
        while (nextStart()) {
            if (m_xml.name() != QLatin1String("key"))
                return std::nullopt;
            const std::optional<QString> key = text();
            if (!key || !nextStart())
                return std::nullopt;
            std::optional<QVariant> v = value();
            if (!v)
                return std::nullopt;
            // A key that occurs twice keeps its last value.
            map.insert(*key, *v);
        }
        if (m_xml.hasError() || m_xml.tokenType() != QXmlStreamReader::EndElement)
            return std::nullopt;
        return QVariant(map);
    }

    std::optional<QVariant> array()
    {
        QVariantList list;
        while (nextStart()) {
            std::optional<QVariant> v = value();
            if (!v)
                return std::nullopt;
            list.append(*v);
        }
        if (m_xml.hasError() || m_xml.tokenType() != QXmlStreamReader::EndElement)
            return std::nullopt;
        return QVariant(list);
    }

    QXmlStreamReader m_xml;
};

} // namespace

QVariant Plist::parse(const QByteArray &xml, bool *ok)
{
    Reader reader(xml);
    const std::optional<QVariant> result = reader.document();
    if (ok)
        *ok = result.has_value();
    return result.value_or(QVariant());
}

QByteArray Plist::serialize(const QVariant &value)
{
    PlistSaveBuffer buffer;
    if (!plistDocument(value, buffer.get()))
        return {};
    // A deep copy, because the next save on this thread overwrites the buffer.
    return QByteArray(buffer.get().data(), qsizetype(buffer.get().size()));
}

QVariant Plist::read(const QString &path, bool *ok)
{
    QFile file(path);
    // A file that cannot be opened and malformed content look alike to the caller: an invalid
    // QVariant and ok set to false.
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    return parse(file.readAll(), ok);
}

bool Plist::write(const QString &path, const QVariant &value)
{
    PlistSaveBuffer buffer;
    const std::string &bytes = buffer.get();
    if (!plistDocument(value, buffer.get()))
        return false;
    // fromRawData() does not copy, so the buffer must stay alive and unchanged until the file is
    // written. The pointer is taken only now, when the text has stopped growing and can no longer
    // move.
    return AtomicFile::write(path, QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
}

} // namespace platform

#pragma once

// Operations the app adds to platform types live in a class named after the extended type
// with "Kit" appended (StringKit, DictionaryKit, ViewKit, ButtonKit, LabelKit, ImageKit,
// PageControlKit, ObjectKit); each is a set of static functions whose first argument is the
// receiver. The operation names are the app's own, in lower camel case.
//
// StringKit: the text operations (tests for empty or missing values, number texts, trimming,
// URL query encoding and decoding, filtering, e-mail check). A "text" argument may be any
// decoded value: an invalid QVariant is nil, a QVariant holding std::nullptr_t the JSON null.

#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class StringKit {
public:
    // True for nil, the JSON null and the empty text; false for anything else (a number too).
    static bool isEmpty(const QVariant &value);
    // nil and the JSON null give the empty text; anything else is returned as it is.
    static QVariant ifNilToStr(const QVariant &value);
    // ifNilToStr() made a text, for callers that need one (request arguments).
    static QString ifNilToString(const QVariant &value);

    static QString stringWithInteger(qint64 value);
    static QString stringWithLong(qint64 value);
    static QString stringWithLongLong(qint64 value);
    // "%f": six digits after the point, whatever the locale.
    static QString stringWithFloat(float value);
    static QString stringWithDouble(double value);

    static QString trim(const QString &text);
    // Non-zero bytes of the UTF-16 form: ASCII counts 1, most CJK characters 2.
    static qint64 charCount(const QString &text);
    // Query-value encoding: everything but A-Z a-z 0-9 - . _ ~ becomes %XX of its UTF-8 bytes.
    static QString stringByURLEncoding(const QString &text);
    // Every %XX decoded as UTF-8; nothing when an escape is malformed or the bytes are not
    // UTF-8. "+" stays "+".
    static std::optional<QString> stringByURLDecoding(const QString &text);
    static QString stringByFilterSymbols(const QString &text, const QStringList &symbols);
    // Drops the characters a speech engine would read aloud or choke on: & % < > # $.
    static QString stringByTTSFilter(const QString &text);
    static bool isEmail(const QString &text);

    // The height the text needs in the font when wrapped at `width`, and its one-line width.
    static double heightWithFont(const QString &text, const QFont &font, double width);
    static double widthWithFont(const QString &text, const QFont &font);

    // Mutable text: drops the last UTF-16 code unit, if any.
    static void removeLastChar(QString &text);

    // URL texts: characters not legal in a URL are %-encoded as UTF-8; letters, digits and
    // the reserved and unreserved URL characters stay.
    static QString URLEncodedString(const QString &text);
    static std::optional<QString> URLDecodedString(const QString &text);
};

#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

// Reads records straight from a reply's bytes, without building Qt's JSON document first:
// values of keys no record maps are only stepped over, and the values records take come out
// as QJsonValue::toVariant() gives them (texts, qlonglong or double numbers, bools, the JSON
// null, lists and maps), so the tolerant converters see what they see on the other roads.
//
// It takes only plain documents: one object of strict JSON in well-formed UTF-8, without NUL
// characters or unpaired surrogates in texts, with numbers that are finite and normal as
// doubles, nested at most kMaxDepth deep. checkObjectDocument() says whether the bytes are
// such a document; anything else (including what Qt's parser would refuse) is left to Qt's
// parser, so this reader never has to decide a case Qt might decide differently. Every other
// call assumes a checked document and a position at the start of a value.
class HXJModelJsonReader {
public:
    enum class Kind { Object, Array, String, Number, True, False, Null };
    static constexpr int kMaxDepth = 64;

    explicit HXJModelJsonReader(QByteArrayView json);

    // Whether the bytes are a plain document whose top value is an object; when they are,
    // the position is at that object.
    bool checkObjectDocument();

    Kind kind() const;
    // Past the value at the position.
    void skip();
    QString readString();
    QVariant readVariant();
    // What QJsonDocument::fromJson(json).toVariant() gives (invalid where Qt finds no
    // document): a plain document (its top value an object or an array) checked and read
    // here in one pass, anything else by Qt's parser.
    static QVariant documentVariant(const QByteArray &json);

    // Objects: enterObject() at '{', then nextMember() until it is false; each true leaves
    // the position at the member's value, which the caller reads or skips.
    void enterObject();
    bool nextMember(QByteArrayView *rawKey, bool *keyEscaped);
    // The key as a text, from nextMember()'s raw key.
    static QString keyText(QByteArrayView rawKey, bool escaped);
    // Arrays: enterArray() at '[', then nextElement() until it is false.
    void enterArray();
    bool nextElement();

    qsizetype position() const { return m_pos; }
    void seek(qsizetype position) { m_pos = position; }

private:
    struct KeyTexts;
    QVariant readVariant(KeyTexts &keys);
    // checkValue() that also reads the value into `out` (one pass for a whole document).
    bool checkAndReadValue(int depth, QVariant *out, KeyTexts &keys);
    bool checkAndReadObject(int depth, QVariant *out, KeyTexts &keys);
    // After a member or element: a comma (More), the container's end (Closed) or neither.
    enum class Next { More, Closed, Broken };
    Next nextAfterValue(char close);
    bool checkValue(int depth);
    bool checkString();
    bool checkNumber();
    void skipSpace();
    // The raw bytes between the quotes of the string at the position, which it passes.
    QByteArrayView rawString(bool *escaped);
    QVariant readNumber();

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    // Whether the last string checkString() passed held an escape.
    bool m_checkedEscape = false;
};

#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <bitset>
#include <functional>

// Emoji text (one composed character sequence) -> code, as the encode tables hold it.
using EmojiDictionary = QHash<QString, QString>;

// The ten emoji code tables of the app's resources: per group one table from emoji text
// to code ("ToEmoji<Group>") and one from code to code point ("Emoji<Group>").
// They never change while the app runs, so shared() reads them once.
class EmojiCodeTables {
public:
    // In the order the encode tables are merged: a later group wins a shared key.
    enum class Group { Face, Flower, Status, Symbol, Meal };
    static constexpr int GroupCount = 5;

    // `pathOfTable` gives the file of a table name ("EmojiFace" ...); a missing or
    // unreadable file counts as an empty table.
    explicit EmojiCodeTables(const std::function<QString(const QString &tableName)> &pathOfTable);

    // The tables of the app bundle, read on first use.
    static const EmojiCodeTables &shared();

    // The five encode tables merged.
    const EmojiDictionary &encodeDictionary() const { return m_encode; }

    // False when no key of the merged encode table begins with this UTF-16 unit, which
    // spares the encoder a lookup for nearly every character of ordinary text.
    bool mayStartEncodeKey(QChar unit) const { return m_keyStarts.test(unit.unicode()); }

    // The code point a code stands for in its group's decode table; 0 when the code
    // belongs to no group or its table does not know it.
    qint32 codePointOfCode(const QString &code) const;

    // The group a code belongs to by its prefix: "fl", "f", "st", "s" or "m". False when
    // none fits (including upper-case letters).
    static bool groupOfCode(const QString &code, Group *group);

    static QString encodeTableName(Group group);
    static QString decodeTableName(Group group);

private:
    EmojiDictionary m_encode;
    std::bitset<0x10000> m_keyStarts;
    std::array<QHash<QString, qint32>, GroupCount> m_decode;
};

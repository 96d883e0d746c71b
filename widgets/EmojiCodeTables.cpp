/*
 * Loads the app's emoji tables and answers lookups between emoji text and codes. The constructor
 * visits the groups in order, merging their encode tables into one dictionary and keeping the
 * decode tables apart, one per group. A code is therefore resolved in two steps: its first letters
 * pick the group, then that group's table gives the code point. Nothing changes after
 * construction, so shared() can hand out one const object.
 */
#include "widgets/EmojiCodeTables.h"

#include "platform/foundation/Plist.h"
#include "platform/foundation/Sandbox.h"

#include <QVariantMap>

#include <algorithm>
#include <limits>

namespace {

constexpr std::array<EmojiCodeTables::Group, EmojiCodeTables::GroupCount> kGroups{
    EmojiCodeTables::Group::Face, EmojiCodeTables::Group::Flower, EmojiCodeTables::Group::Status,
    EmojiCodeTables::Group::Symbol, EmojiCodeTables::Group::Meal};

// An empty path, a failed read and a table that is not a map all end as an empty map, so one bad
// table leaves the other groups usable.
QVariantMap readTable(const std::function<QString(const QString &)> &pathOfTable, const QString &name)
{
    const QString path = pathOfTable(name);
    if (path.isEmpty())
        return {};
    bool ok = false;
    const QVariant table = platform::Plist::read(path, &ok);
    return ok ? table.toMap() : QVariantMap();
}

// A decode-table value is a number or a string of decimal digits, taken as a 32-bit
// signed integer; anything else (or a value out of that range) stands for no emoji.
qint32 codePointOfValue(const QVariant &value)
{
    bool ok = false;
    qlonglong number = 0;
    if (value.typeId() == QMetaType::QString) {
        const QString digits = value.toString();
        const auto isAsciiDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
        // Tested by hand because toLongLong would also take a sign or surrounding spaces, as in
        // "-5" or " 5".
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
            return 0;
        number = digits.toLongLong(&ok);
    } else {
        number = value.toLongLong(&ok);
    }
    // ok is false for digits that overflow 64 bits; "4294967296" parses but exceeds the 32-bit
    // range. Both give 0.
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<qint32>(number);
}

QString groupName(EmojiCodeTables::Group group)
{
    switch (group) {
    case EmojiCodeTables::Group::Face: return QStringLiteral("Face");
    case EmojiCodeTables::Group::Flower: return QStringLiteral("Flower");
    case EmojiCodeTables::Group::Status: return QStringLiteral("Status");
    case EmojiCodeTables::Group::Symbol: return QStringLiteral("Symbol");
    case EmojiCodeTables::Group::Meal: return QStringLiteral("Meal");
    }
    return {};
}

} // namespace

EmojiCodeTables::EmojiCodeTables(const std::function<QString(const QString &tableName)> &pathOfTable)
{
    for (Group group : kGroups) {
        const QVariantMap encode = readTable(pathOfTable, encodeTableName(group));
        for (auto it = encode.cbegin(); it != encode.cend(); ++it) {
            // Skipping empty keys also makes at(0) below valid.
            if (it.value().typeId() == QMetaType::QString && !it.key().isEmpty()) {
                m_encode.insert(it.key(), it.value().toString());
                // For an emoji above U+FFFF the first unit is its high surrogate, so many keys
                // share one bit.
                m_keyStarts.set(it.key().at(0).unicode());
            }
        }
        const QVariantMap decode = readTable(pathOfTable, decodeTableName(group));
        QHash<QString, qint32> &codes = m_decode[static_cast<int>(group)];
        for (auto it = decode.cbegin(); it != decode.cend(); ++it)
            codes.insert(it.key(), codePointOfValue(it.value()));
    }
}

const EmojiCodeTables &EmojiCodeTables::shared()
{
    // A function-local static is built on the first call, and once even when several threads make
    // that call together.
    static const EmojiCodeTables tables([](const QString &name) {
        return platform::Bundle::pathForResource(name, QStringLiteral("plist"));
    });
    return tables;
}

qint32 EmojiCodeTables::codePointOfCode(const QString &code) const
{
    Group group;
    if (!groupOfCode(code, &group))
        return 0;
    return m_decode[static_cast<int>(group)].value(code, 0);
}

bool EmojiCodeTables::groupOfCode(const QString &code, Group *group)
{
    if (code.isEmpty())
        return false;
    // A one-letter code gets a null second character, which fails both tests: "f" is Face and "s"
    // is Symbol, while "fl" is Flower and "st" is Status.
    const QChar second = code.size() > 1 ? code.at(1) : QChar();
    switch (code.at(0).unicode()) {
    case 'f':
        *group = second == QLatin1Char('l') ? Group::Flower : Group::Face;
        return true;
    case 's':
        *group = second == QLatin1Char('t') ? Group::Status : Group::Symbol;
        return true;
    case 'm':
        *group = Group::Meal;
        return true;
    default:
        return false;
    }
}

QString EmojiCodeTables::encodeTableName(Group group)
{
    return QStringLiteral("ToEmoji") + groupName(group);
}

QString EmojiCodeTables::decodeTableName(Group group)
{
    return QStringLiteral("Emoji") + groupName(group);
}

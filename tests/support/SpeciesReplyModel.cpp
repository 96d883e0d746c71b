/*
 * Builds random species replies as text and reads such text back through Qt's JSON parser, which
 * gives a second reading to compare with the cut's. write() puts leadIn() before the elements and
 * closes the list; readWithJson() works from the finished text alone, without the model. Writer
 * and reader share one key form: code, "*", name. Random draws come from the caller's generator,
 * so the same seed gives the same model again.
 */
#include "support/SpeciesReplyModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace testsupport {

namespace {

// Two-character JSON values; the cut never reads them.
const char *const speciesModelValues[] = {"\"\"", "[]", "{}", "10", "-1"};

// The letters hold no "*", quote, backslash or JSON bracket, so a name can stand in a key
// unescaped.
QString speciesModelName(QRandomGenerator &rng)
{
    static const QString letters = QStringLiteral("语言数学科学社会健康艺术英语儿歌故事绘本ABCxyz0123（）-、");
    const int length = 1 + rng.bounded(6);
    QString name;
    for (int i = 0; i < length; ++i) {
        // An inner blank now and then, never at either end.
        if (i > 0 && i < length - 1 && rng.bounded(6) == 0)
            name += QLatin1Char(' ');
        else
            name += letters.at(rng.bounded(int(letters.size())));
    }
    return name;
}

QString speciesModelItem(const SquareSpeciesEntry &entry, const QString &value)
{
    // Code and name go in as they stand: a quote or backslash in either would break the JSON.
    return QStringLiteral("{\"%1*%2\":%3}").arg(entry.code, entry.name, value);
}

// Splits at the first "*" only: "T11*a*b" gives code "T11" and name "a*b".
std::optional<SquareSpeciesEntry> speciesModelKey(const QString &key)
{
    const qsizetype star = key.indexOf(QLatin1Char('*'));
    if (star < 0)
        return std::nullopt;
    return SquareSpeciesEntry{key.left(star), key.mid(star + 1)};
}

} // namespace

SpeciesReplyModel SpeciesReplyModel::random(QRandomGenerator &rng, int groupCount)
{
    SpeciesReplyModel model;
    QList<Group> withItems, alone;
    for (int g = 0; g < groupCount; ++g) {
        Group group;
        group.code = QStringLiteral("T11,T012,T012%1;").arg(g + 1);
        group.name = speciesModelName(rng);
        if (rng.bounded(3) != 0) {
            const int items = 1 + rng.bounded(5);
            for (int i = 0; i < items; ++i)
                group.items.append({QStringLiteral("T11,T012,T012%1,T012%1%2;").arg(g + 1).arg(i + 1), speciesModelName(rng)});
            withItems.append(group);
        } else {
            alone.append(group);
        }
    }
    // Groups keep the numbers they were drawn with, so T0122 with items comes before a bare T0121.
    model.groups = withItems + alone;
    return model;
}

QString SpeciesReplyModel::leadIn() const
{
    const QString head = QStringLiteral("{\"ResCode\":\"0000\",\"ResMsg\":\"查询成功\",\"Resource_species_id\":\"%1\",\"Res_species\":")
                             .arg(parentId);
    // With the default parentId the head has 82 characters, so 11 blanks and the "[" make 94; JSON
    // allows blanks after the colon. A parentId over 20 characters gets the head's end cut off,
    // and the reply is no longer JSON.
    return head.leftJustified(SquareSpeciesCut::kLeadInLength - 1, QLatin1Char(' '), true) + QLatin1Char('[');
}

QString SpeciesReplyModel::write(QRandomGenerator *valueSource) const
{
    const auto value = [valueSource] {
        // Without a source the first value is taken each time, so the text depends on the model
        // alone.
        const int pick = valueSource ? valueSource->bounded(int(std::size(speciesModelValues))) : 0;
        return QString::fromLatin1(speciesModelValues[pick]);
    };
    QStringList parts;
    for (const Group &group : groups) {
        if (group.items.isEmpty()) {
            parts << speciesModelItem({group.code, group.name}, value());
            continue;
        }
        QStringList items;
        for (const SquareSpeciesEntry &item : group.items)
            items << speciesModelItem(item, value());
        parts << QStringLiteral("{\"%1*%2\":[%3]}").arg(group.code, group.name, items.join(QLatin1Char(',')));
    }
    return leadIn() + parts.join(QLatin1Char(',')) + QStringLiteral("]}");
}

std::optional<QList<SquareSpeciesGroup>> SpeciesReplyModel::readWithJson(const QString &reply)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QList<SquareSpeciesGroup> out;
    // A missing Res_species gives an empty list, not nullopt.
    for (const QJsonValue &element : document.object().value(QStringLiteral("Res_species")).toArray()) {
        const QJsonObject object = element.toObject();
        if (object.size() != 1)
            return std::nullopt;
        const auto head = speciesModelKey(object.keys().first());
        if (!head)
            return std::nullopt;
        SquareSpeciesGroup group{*head};
        const QJsonValue value = object.begin().value();
        // Other values are ignored, and "[]" adds nothing, so every stand-alone value reads as the
        // head alone.
        if (value.isArray()) {
            for (const QJsonValue &item : value.toArray()) {
                const QJsonObject itemObject = item.toObject();
                const auto entry = itemObject.size() == 1 ? speciesModelKey(itemObject.keys().first()) : std::nullopt;
                if (!entry)
                    return std::nullopt;
                group.append(*entry);
            }
        }
        out.append(group);
    }
    return out;
}

} // namespace testsupport

/*
 * Turns the service's plain text into a key and value table, then reads the JSON held in one of
 * its values. The steps run from read to sectionDescriptions to descriptionName, and share no
 * state.
 */
#include "square/ClassroomPropertiesReply.h"

#include "core/foundation/HXJModel.h"
#include "square/SquareSpeciesCut.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

const QString ClassroomPropertiesReply::kSectionsKey = QStringLiteral("cate_05_sub_property");
const QString ClassroomPropertiesReply::kDescriptionsKey = QStringLiteral("cate_info_details");
const QString ClassroomPropertiesReply::kNameKey = QStringLiteral("cate_name");

QHash<QString, QString> ClassroomPropertiesReply::read(const QString &text)
{
    QHash<QString, QString> out;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        out.insert(SquareSpeciesCut::trimBlanks(line.left(equals)), SquareSpeciesCut::trimBlanks(line.mid(equals + 1)));
    }
    return out;
}

std::optional<QVariantList> ClassroomPropertiesReply::sectionDescriptions(const QString &value)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(value.toUtf8(), &error);
    // An empty object counts as a failure just like broken JSON, so callers can tell a bad reply
    // from an empty list.
    if (error.error != QJsonParseError::NoError || !document.isObject() || document.object().isEmpty())
        return std::nullopt;
    // A missing member arrives here as an invalid variant.
    const auto list = HXJModel::toArrayWithJsonValue(document.object().value(kDescriptionsKey).toVariant());
    return list.value_or(QVariantList());
}

QString ClassroomPropertiesReply::descriptionName(const QVariant &description)
{
    const auto dict = HXJModel::toDictionaryWithJsonValue(description);
    return dict ? HXJModel::toStringWithJsonValue(dict->value(kNameKey)) : QString();
}

// The classroom properties readers: the same text reads the same twice; every key and value
// stands in the text, holds no line feed and no blank at either end, and a key holds no
// "="; there are no more keys than lines with "="; section descriptions come only from a
// JSON object with members, one for each element of its "cate_info_details" list.

#include "fuzz/FuzzTarget.h"

#include "square/ClassroomPropertiesReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool classroomPropertiesFuzzBlankEnd(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : {text.front(), text.back()}) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            return true;
    }
    return false;
}

} // namespace

BW_FUZZ_TARGET(classroom_properties_reply)
{
    fuzzsupport::ensureApplication();
    const QString text = fuzzsupport::text(data, size);

    const auto properties = ClassroomPropertiesReply::read(text);
    BW_FUZZ_CHECK(ClassroomPropertiesReply::read(text) == properties);
    qsizetype linesWithEquals = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        linesWithEquals += line.contains(QLatin1Char('='));
    BW_FUZZ_CHECK(properties.size() <= linesWithEquals);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        BW_FUZZ_CHECK(!it.key().contains(QLatin1Char('=')));
        for (const QString &part : {it.key(), it.value()}) {
            BW_FUZZ_CHECK(text.contains(part));
            BW_FUZZ_CHECK(!part.contains(QLatin1Char('\n')));
            BW_FUZZ_CHECK(!classroomPropertiesFuzzBlankEnd(part));
        }
    }

    // The whole text as the JSON value, and the sections line's value when there is one.
    for (const QString &value : {text, properties.value(ClassroomPropertiesReply::kSectionsKey)}) {
        const auto descriptions = ClassroomPropertiesReply::sectionDescriptions(value);
        BW_FUZZ_CHECK(ClassroomPropertiesReply::sectionDescriptions(value) == descriptions);
        if (!descriptions)
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(value.toUtf8());
        BW_FUZZ_CHECK(document.isObject() && !document.object().isEmpty());
        const QJsonValue details = document.object().value(ClassroomPropertiesReply::kDescriptionsKey);
        BW_FUZZ_CHECK(descriptions->size() == (details.isArray() ? details.toArray().size() : 0));
        for (const QVariant &description : *descriptions)
            BW_FUZZ_CHECK(ClassroomPropertiesReply::descriptionName(description) ==
                          ClassroomPropertiesReply::descriptionName(description));
    }
    return 0;
}

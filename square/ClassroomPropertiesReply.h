#pragma once

// The classroom properties service answers plain text of "key=value" lines; the classroom
// sections read one of them, "cate_05_sub_property", whose value is a JSON object listing
// the section descriptions under "cate_info_details". Both readers are pure, for the screen
// and for the fuzz target alike.
//
//   const auto properties = ClassroomPropertiesReply::read(text);
//   const QString value = properties.value(ClassroomPropertiesReply::kSectionsKey);
//   if (value.isEmpty()) return;                       // nothing to show, nothing to say
//   const auto descriptions = ClassroomPropertiesReply::sectionDescriptions(value);
//   if (!descriptions) { /* "网络请求失败，请您重试" */ }

#include <QHash>
#include <QString>
#include <QVariantList>

#include <optional>

class ClassroomPropertiesReply {
public:
    static const QString kSectionsKey;     // "cate_05_sub_property"
    static const QString kDescriptionsKey; // "cate_info_details"
    static const QString kNameKey;         // "cate_name"

    // Lines split at line feeds; a line without "=" is skipped; the key is what stands before
    // its first "=", the value the rest; both lose spaces and tabs at either end (a carriage
    // return stays). A later line wins over an earlier one with the same key.
    static QHash<QString, QString> read(const QString &text);

    // The value of kSectionsKey as JSON: an object with at least one member gives its
    // descriptions (none when "cate_info_details" is not a list); anything else gives nothing.
    static std::optional<QVariantList> sectionDescriptions(const QString &value);

    // The "cate_name" of a description as text; "" for anything else.
    static QString descriptionName(const QVariant &description);
};

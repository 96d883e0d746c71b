/*
 * Reads the fields of one article out of the reply's dictionary, converting them anew at each call
 * and keeping no results. Texts go straight through the converter, while the picture address is
 * reached step by step through the attachments.
 */
#include "info/InformationArticle.h"

#include "core/foundation/HXJModel.h"

QString InformationArticle::pkId() const
{
    return HXJModel::toStringWithJsonValue(m_dict.value(QStringLiteral("pkId")));
}

QString InformationArticle::title() const
{
    return HXJModel::toStringWithJsonValue(m_dict.value(QStringLiteral("title")));
}

QString InformationArticle::date() const
{
    return HXJModel::toStringWithJsonValue(m_dict.value(QStringLiteral("date")));
}

QString InformationArticle::content() const
{
    return HXJModel::toStringWithJsonValue(m_dict.value(QStringLiteral("content")));
}

QString InformationArticle::pictureUrl() const
{
    // Each level is checked before the next is opened, and a failed check ends in an empty string,
    // which callers take as no picture.
    const auto attachments = HXJModel::toArrayWithJsonValue(m_dict.value(QStringLiteral("attachments")));
    if (!attachments || attachments->isEmpty())
        return {};
    const auto first = HXJModel::toDictionaryWithJsonValue(attachments->first());
    if (!first)
        return {};
    const QVariant url = first->value(QStringLiteral("url"));
    // Only a text is an address; a number would otherwise read as one.
    return url.typeId() == QMetaType::QString ? url.toString() : QString();
}

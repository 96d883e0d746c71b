/*
 * Holds the main fields of a share and overlays per-target changes on them. Both are stored
 * untouched, and resolved() merges them into a fresh map on each call, so later edits to the main
 * fields still reach targets whose variants don't override them.
 */
#include "platform/services/ShareContent.h"

namespace platform {

ShareContent::ShareContent(const QString &content, const QString &defaultContent, const QVariant &image,
                           const QString &title, const QString &url, const QString &description, int mediaType)
{
    m_fields = {
        {QStringLiteral("content"), content},
        {QStringLiteral("defaultContent"), defaultContent},
        {QStringLiteral("title"), title},
        {QStringLiteral("url"), url},
        {QStringLiteral("description"), description},
        {QStringLiteral("mediaType"), mediaType},
    };
    // With no image the key is left out altogether, just as setField() drops a key given an
    // invalid value.
    if (image.isValid())
        m_fields.insert(QStringLiteral("image"), image);
}

QVariant ShareContent::inherit()
{
    return QVariant::fromValue(ShareInherit{});
}

bool ShareContent::isInherit(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<ShareInherit>();
}

void ShareContent::setField(const QString &key, const QVariant &value)
{
    if (value.isValid())
        m_fields.insert(key, value);
    else
        m_fields.remove(key);
}

void ShareContent::setVariant(ShareTarget target, const QVariantMap &fields)
{
    // Replaces an earlier variant of the same target as a whole; the two are not merged.
    m_variants.insert(target, fields);
}

QVariantMap ShareContent::resolved(ShareTarget target) const
{
    QVariantMap result = m_fields;
    const auto variant = m_variants.constFind(target);
    if (variant == m_variants.cend())
        return result;
    // With main fields title "A" and url "U", a variant of title "B" and an invalid url resolves
    // to title "B" and no url. An inherit() marker leaves the main entry alone, and keys that only
    // the variant has are added.
    for (auto it = variant->cbegin(); it != variant->cend(); ++it) {
        if (isInherit(it.value()))
            continue;
        if (it.value().isValid())
            result.insert(it.key(), it.value());
        else
            result.remove(it.key());
    }
    return result;
}

} // namespace platform

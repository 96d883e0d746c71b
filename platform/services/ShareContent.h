#pragma once

#include "platform/services/ShareTypes.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

// One piece of content to share, with optional per-target variants. Main fields use
// the keys "content", "defaultContent", "image", "title", "url", "description" and
// "mediaType"; a variant may set those and its target's own ("comment", "summary",
// "site", "fromUrl", "thumbnail", "playUrl", "musicFileUrl", "extInfo", "fileData",
// "emoticonData", "isWeibo", "type" ...). In a variant, inherit() takes the main value
// and an invalid QVariant leaves the field empty.
class ShareContent {
public:
    ShareContent() = default;
    ShareContent(const QString &content, const QString &defaultContent, const QVariant &image,
                 const QString &title, const QString &url, const QString &description, int mediaType);

    static QVariant inherit();
    static bool isInherit(const QVariant &value);

    QVariantMap fields() const { return m_fields; }
    QVariant field(const QString &key) const { return m_fields.value(key); }
    void setField(const QString &key, const QVariant &value);

    void setVariant(ShareTarget target, const QVariantMap &fields);
    bool hasVariant(ShareTarget target) const { return m_variants.contains(target); }
    QVariantMap variant(ShareTarget target) const { return m_variants.value(target); }

    // What the target receives: the main fields with the target's variant laid over them.
    QVariantMap resolved(ShareTarget target) const;

private:
    QVariantMap m_fields;
    QMap<ShareTarget, QVariantMap> m_variants;
};

} // namespace platform

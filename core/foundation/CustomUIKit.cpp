/*
 * Turns colour definitions with channels out of 255 into QColor values and collects a font, a text
 * colour and a shadow in one attribute map. The system version picks the set of keys, and both
 * shadow forms are built from the same definition, which carries the shadow's colour as well as
 * its offsets.
 */
#include "core/foundation/CustomUIKit.h"

#include "core/foundation/CommonKit.h"

#include <QPointF>

const QString CustomUIKit::NSFontAttributeName = QStringLiteral("NSFont");
const QString CustomUIKit::NSForegroundColorAttributeName = QStringLiteral("NSColor");
const QString CustomUIKit::NSShadowAttributeName = QStringLiteral("NSShadow");
const QString CustomUIKit::UITextAttributeFont = QStringLiteral("UITextAttributeFont");
const QString CustomUIKit::UITextAttributeTextColor = QStringLiteral("UITextAttributeTextColor");
const QString CustomUIKit::UITextAttributeTextShadowColor = QStringLiteral("UITextAttributeTextShadowColor");
const QString CustomUIKit::UITextAttributeTextShadowOffset = QStringLiteral("UITextAttributeTextShadowOffset");
const QString CustomUIKit::ShadowColorKey = QStringLiteral("shadowColor");
const QString CustomUIKit::ShadowOffsetKey = QStringLiteral("shadowOffset");

const tagCommonColorData &CustomUIKit::zeroColorDef()
{
    static const tagCommonColorData zero;
    return zero;
}

// Clamping keeps each channel within 0 to 1: red 510 becomes 2.0 and then 1.0, and -51 becomes 0.
// Alpha is not divided, so 128 means fully opaque, not half.
QColor CustomUIKit::colorWithRed(float red, float green, float blue, float alpha)
{
    return QColor::fromRgbF(qBound(0.0f, red / 255.0f, 1.0f), qBound(0.0f, green / 255.0f, 1.0f),
                            qBound(0.0f, blue / 255.0f, 1.0f), qBound(0.0f, alpha, 1.0f));
}

QColor CustomUIKit::colorWithDef(const tagCommonColorData *def)
{
    return def ? colorWithRed(def->red, def->green, def->blue, def->alpha) : QColor();
}

QVariantMap CustomUIKit::textAttributesWithFont(const QFont *font, const tagCommonColorData *colorDef,
                                                const tagCommonColorData *shadowDef)
{
    // Version integers hold the major part times 1000000, so 7000000 is 7.0.0, and 6.1.3 (6001003)
    // takes the older keys.
    const bool modern = CommonKit::iosVer() >= 7000000;
    QVariantMap attributes;
    if (font)
        attributes.insert(modern ? NSFontAttributeName : UITextAttributeFont, *font);
    if (colorDef)
        attributes.insert(modern ? NSForegroundColorAttributeName : UITextAttributeTextColor, colorWithDef(colorDef));
    // An offset of (0, 2) adds no shadow, since one zero is enough to skip it.
    if (shadowDef && shadowDef->shadowOffsetX != 0 && shadowDef->shadowOffsetY != 0) {
        const QColor color = colorWithDef(shadowDef);
        const QPointF offset(shadowDef->shadowOffsetX, shadowDef->shadowOffsetY);
        if (modern) {
            attributes.insert(NSShadowAttributeName, QVariantMap{{ShadowColorKey, color}, {ShadowOffsetKey, offset}});
        } else {
            attributes.insert(UITextAttributeTextShadowColor, color);
            attributes.insert(UITextAttributeTextShadowOffset, offset);
        }
    }
    return attributes;
}

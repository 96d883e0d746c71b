#pragma once

// Colours from colour definitions, and text attributes built from them.

#include "core/foundation/tagCommonColorData.h"

#include <QColor>
#include <QFont>
#include <QVariantMap>

class CustomUIKit {
public:
    CustomUIKit() = delete;

    // Keys of textAttributesWithFont(): the current ones, and the older system's.
    static const QString NSFontAttributeName;
    static const QString NSForegroundColorAttributeName;
    static const QString NSShadowAttributeName;
    static const QString UITextAttributeFont;
    static const QString UITextAttributeTextColor;
    static const QString UITextAttributeTextShadowColor;
    static const QString UITextAttributeTextShadowOffset;
    // Inside a shadow value.
    static const QString ShadowColorKey;
    static const QString ShadowOffsetKey;

    // The definition every setter uses when given none.
    static const tagCommonColorData &zeroColorDef();
    // A null definition falls back to the zero one.
    static const tagCommonColorData &orZero(const tagCommonColorData *def) { return def ? *def : zeroColorDef(); }

    // red, green and blue out of 255; alpha as it is.
    static QColor colorWithRed(float red, float green, float blue, float alpha);
    // An invalid colour for a null definition.
    static QColor colorWithDef(const tagCommonColorData *def);
    // The font (when given), the colour of `colorDef` (when given) and, when `shadowDef` is
    // given with both offsets non-zero, its shadow: a map of colour and offset (QPointF).
    static QVariantMap textAttributesWithFont(const QFont *font, const tagCommonColorData *colorDef,
                                              const tagCommonColorData *shadowDef);
};

/*
 * Gives a label the same colour for normal and highlighted text, converting the definition once; a
 * null label is ignored.
 */
#include "core/foundation/LabelKit.h"

#include "core/foundation/CustomUIKit.h"
#include "platform/ui/Label.h"

void LabelKit::setColorWithDef(platform::Label *label, const tagCommonColorData *def)
{
    if (!label)
        return;
    const QColor color = CustomUIKit::colorWithDef(&CustomUIKit::orZero(def));
    label->setTextColor(color);
    label->setHighlightedTextColor(color);
}

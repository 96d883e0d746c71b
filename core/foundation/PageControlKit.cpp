/*
 * Sets the dot tints of a page control from two colour definitions, and does nothing when the
 * control is null or iosVer() gives 5999999 or less.
 */
#include "core/foundation/PageControlKit.h"

#include "core/foundation/CommonKit.h"
#include "core/foundation/CustomUIKit.h"
#include "platform/ui/PageControl.h"

void PageControlKit::setColorWithNormalDef(platform::PageControl *control, const tagCommonColorData *normal,
                                           const tagCommonColorData *highlighted)
{
    if (!control || CommonKit::iosVer() <= 5999999)
        return;
    control->setCurrentPageIndicatorTintColor(CustomUIKit::colorWithDef(&CustomUIKit::orZero(highlighted)));
    control->setPageIndicatorTintColor(CustomUIKit::colorWithDef(&CustomUIKit::orZero(normal)));
}

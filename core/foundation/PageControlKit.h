#pragma once

// Page-control operations (see StringKit.h for the kit convention).

#include "core/foundation/tagCommonColorData.h"

namespace platform {
class PageControl;
} // namespace platform

class PageControlKit {
public:
    PageControlKit() = delete;

    // Dot tints from two definitions (null means the zero definition): the other pages from
    // the first, the current page from the second. Systems before 6 have no tints.
    static void setColorWithNormalDef(platform::PageControl *control, const tagCommonColorData *normal,
                                      const tagCommonColorData *highlighted);
};

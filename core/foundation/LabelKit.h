#pragma once

// Label operations (see StringKit.h for the kit convention).

#include "core/foundation/tagCommonColorData.h"

namespace platform {
class Label;
} // namespace platform

class LabelKit {
public:
    LabelKit() = delete;

    // The text colour and the highlighted text colour; null means the zero definition.
    static void setColorWithDef(platform::Label *label, const tagCommonColorData *def);
};

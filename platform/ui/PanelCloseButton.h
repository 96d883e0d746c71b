#pragma once

#include "platform/ui/Button.h"

namespace platform {

// The round white-ringed "×" that closes the modal panels, `size` points across.
class PanelCloseButton : public Button {
    Q_OBJECT
public:
    explicit PanelCloseButton(qreal size, QWidget *parent = nullptr);
};

} // namespace platform

#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognises a quick horizontal stroke in one direction: at least 50 pt, mostly
// sideways, within 500 ms.
class SwipeGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    enum class Direction { Right, Left };
    explicit SwipeGestureRecognizer(Direction direction, Action action = {});
    Direction direction() const { return m_direction; }

    void released(const QPointF &global, quint64 time) override;

private:
    Direction m_direction;
};

} // namespace platform

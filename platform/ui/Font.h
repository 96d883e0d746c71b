#pragma once

#include <QFont>

namespace platform {

// The system fonts by point size (one point is one logical pixel).
class Font {
public:
    static QFont system(qreal size);
    static QFont boldSystem(qreal size);
};

} // namespace platform

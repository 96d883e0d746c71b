/*
 * Gives the platform's general font in regular or bold at a whole pixel size, at least 1, so 12.5
 * becomes 13.
 */
#include "platform/ui/Font.h"

#include <QFontDatabase>

namespace platform {

QFont Font::system(qreal size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(qMax(1, qRound(size)));
    font.setBold(false);
    return font;
}

QFont Font::boldSystem(qreal size)
{
    QFont font = system(size);
    font.setBold(true);
    return font;
}

} // namespace platform

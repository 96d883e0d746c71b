#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// Measures text for cell layouts.
class CalculateTextRect {
public:
    // The size the text takes in the font, wrapped within the maximum size.
    QSizeF calculateSizeWithStr(const QString &text, const QFont &font, const QSizeF &maxSize) const;
};

#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest show QString values readably (with the code points, since emoji and
// variation selectors look alike in a terminal).
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << "\" [";
    const QList<uint> points = text.toUcs4();
    for (qsizetype i = 0; i < points.size(); ++i)
        *out << (i ? " " : "") << std::hex << std::uppercase << points[i] << std::dec;
    *out << (text.isNull() ? "] (null)" : "]");
}

#include "core/foundation/Globle.h"

#include <QRegularExpression>

Globle &Globle::shareInstance()
{
    static Globle instance;
    return instance;
}

QColor Globle::colorFromHexRGB(const QString &text)
{
    static const QRegularExpression prefix(QStringLiteral("\\A\\s*(?:0[xX])?([0-9A-Fa-f]+)"));
    const QRegularExpressionMatch match = prefix.match(text);
    quint32 value = 0;
    if (match.hasMatch()) {
        bool ok = false;
        const qulonglong read = match.capturedView(1).toULongLong(&ok, 16);
        // Too many digits reads as the largest value, as the platform's hex scanner does.
        value = ok && read <= 0xFFFFFFFFull ? quint32(read) : 0xFFFFFFFFu;
    }
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

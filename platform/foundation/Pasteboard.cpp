/*
 * Wraps the application clipboard behind one shared object; reading gives an empty string and
 * writing does nothing when the application has no clipboard to offer.
 */
#include "platform/foundation/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

Pasteboard &Pasteboard::generalPasteboard()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

QString Pasteboard::string() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void Pasteboard::setString(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace platform

#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace platform {

// Pictures of screens: any widget (a view, a window, the whole phone) rendered at the
// phone's scale of 2, so a 320 x 568-point screen gives a 640 x 1136 PNG.
class Screenshot {
public:
    static QImage grab(QWidget *widget, qreal scale = 2.0);
    // The whole phone: every shown window and the status bar.
    static QImage grabScreen();
    static bool savePng(const QImage &image, const QString &path);
    // Saves into the folder named by BRIGHTWICK_SCREENSHOTS as "<name>.png" when it is set;
    // returns the path written, else an empty string.
    static QString saveIfRequested(const QImage &image, const QString &name);
};

} // namespace platform

#pragma once

// Notes when anything of a screen is first painted (the screen's view itself, or a page drawn
// over all of it), watching every widget of the application: installed on the application,
// timed from `clock`'s start; `firstPainted` runs then, before the paint itself.
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace testsupport {

class ScreenPaintWatch : public QObject {
public:
    QElapsedTimer clock;
    QPointer<QWidget> screen;
    double paintedMs = -1;
    std::function<void()> firstPainted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && paintedMs < 0 && screen && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == screen || screen->isAncestorOf(widget)) {
                paintedMs = double(clock.nsecsElapsed()) / 1e6;
                if (firstPainted)
                    firstPainted();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace testsupport

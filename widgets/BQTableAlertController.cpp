/*
 * Limits how a table alert's window may turn and recentres the alert within the controller's view
 * during a turn.
 */
#include "widgets/BQTableAlertController.h"

#include "platform/foundation/Device.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"
#include "widgets/BQTableAlert.h"

#include <cmath>

BQTableAlertController::BQTableAlertController(QObject *parent)
    : UniversalViewController(parent)
{
}

bool BQTableAlertController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const
{
    if (platform::Device::machine().startsWith(QStringLiteral("iPad")))
        return true;
    return orientation == InterfaceOrientation::Portrait;
}

void BQTableAlertController::willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double duration)
{
    const QList<platform::View *> subviews = view()->subviews();
    // Only the topmost subview is considered, so a view added above the alert stops the
    // recentring.
    auto *alert = subviews.isEmpty() ? nullptr : qobject_cast<BQTableAlert *>(subviews.last());
    if (!alert)
        return;
    platform::View *host = view();
    platform::Animation::animate(duration, [alert, host] {
        alert->sizeToFit();
        QRectF frame = alert->frame();
        // Centring follows sizeToFit because a new size shifts the centre; rounding then puts the
        // edges on whole points, 24.5 becoming 25.
        frame.moveCenter(host->bounds().center());
        alert->setFrame(QRectF(std::round(frame.x()), std::round(frame.y()), std::round(frame.width()),
                               std::round(frame.height())));
    });
}

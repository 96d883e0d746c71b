#pragma once

namespace platform {

class AlertView;

// What the owner of an alert hears. A delegate that is also a QObject and is destroyed
// while its alert is up is simply not called.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    // A button was tapped; runs before the alert goes.
    virtual void alertViewClickedButtonAtIndex(AlertView &alert, int buttonIndex) {}
    // The alert has gone (by a tap or by dismissWithClickedButtonIndex).
    virtual void alertViewDidDismiss(AlertView &alert, int buttonIndex) {}
};

} // namespace platform

#pragma once

#include "core/UniversalViewController.h"
#include "widgets/InterfaceOrientation.h"

// Root screen of a table alert's own window; its view holds the alert while it is up.
class BQTableAlertController : public UniversalViewController {
    Q_OBJECT
public:
    explicit BQTableAlertController(QObject *parent = nullptr);

    // Portrait only on a phone; every orientation on a tablet.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;
    // Keeps an alert that is on top of the view centred while the screen turns.
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation orientation, double duration);
};

#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "widgets/InterfaceOrientation.h"

// Root of an overlay window: it keeps the status bar and the orientation exactly as the
// app has them, so showing the overlay changes neither.
class HXUIWindowController : public platform::ViewController {
    Q_OBJECT
public:
    explicit HXUIWindowController(QObject *parent = nullptr);

    platform::StatusBarStyle preferredStatusBarStyle() const;
    bool prefersStatusBarHidden() const;
    bool shouldAutorotate() const override { return true; }
    int supportedInterfaceOrientations() const override;
    InterfaceOrientation preferredInterfaceOrientationForPresentation() const;

    // The mask of one orientation; an unknown one allows all four.
    static int orientationMask(InterfaceOrientation orientation);
    // The phone screen here stays upright.
    static InterfaceOrientation statusBarOrientation() { return InterfaceOrientation::Portrait; }
};

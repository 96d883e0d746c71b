#pragma once

// The me tab.

#include "app/UniversalViewController.h"

class MainBWKViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit MainBWKViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

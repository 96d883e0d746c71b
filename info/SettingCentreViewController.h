#pragma once

// The settings centre.

#include "app/UniversalViewController.h"

class SettingCentreViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit SettingCentreViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

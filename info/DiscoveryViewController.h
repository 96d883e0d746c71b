#pragma once

// The discovery screen: the third tab for every user.

#include "app/UniversalViewController.h"

class DiscoveryViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit DiscoveryViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

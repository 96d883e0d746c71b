#pragma once

// The parent's safe pick-up screen: a parent's first tab.

#include "app/UniversalViewController.h"

class PickChildrenViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit PickChildrenViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

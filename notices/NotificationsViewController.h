#pragma once

// The class notices of the current class or child.

#include "app/UniversalViewController.h"

class NotificationsViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit NotificationsViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

#pragma once

// The address book of the current class or child.

#include "app/UniversalViewController.h"

class AddressBookViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit AddressBookViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

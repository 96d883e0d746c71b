#pragma once

// The address book of the current class or child.

#include "widgets/EmptyStateViewController.h"

class AddressBookViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit AddressBookViewController(QObject *parent = nullptr);
};

#pragma once

// The discovery screen: the third tab for every user.

#include "widgets/EmptyStateViewController.h"

class DiscoveryViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit DiscoveryViewController(QObject *parent = nullptr);
};

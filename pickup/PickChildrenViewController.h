#pragma once

// The parent's safe pick-up screen: a parent's first tab.

#include "widgets/EmptyStateViewController.h"

class PickChildrenViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit PickChildrenViewController(QObject *parent = nullptr);
};

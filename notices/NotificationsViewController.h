#pragma once

// The class notices of the current class or child.

#include "widgets/EmptyStateViewController.h"

class NotificationsViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit NotificationsViewController(QObject *parent = nullptr);
};

#pragma once

// The logged-in user's own moments, opened from the class feed's header avatar.

#include "widgets/EmptyStateViewController.h"

class HappyTimeShareViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit HappyTimeShareViewController(QObject *parent = nullptr);
};

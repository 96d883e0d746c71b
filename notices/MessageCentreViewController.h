#pragma once

// The message centre: the second tab for every user.

#include "widgets/EmptyStateViewController.h"

class MessageCentreViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit MessageCentreViewController(QObject *parent = nullptr);
};

#pragma once

// The message centre: the second tab for every user.

#include "app/UniversalViewController.h"

class MessageCentreViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit MessageCentreViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

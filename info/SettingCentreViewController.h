#pragma once

// The settings centre.

#include "widgets/EmptyStateViewController.h"

class SettingCentreViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit SettingCentreViewController(QObject *parent = nullptr);
};

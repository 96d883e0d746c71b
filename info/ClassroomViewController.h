#pragma once

// The learning and information screen: a guest's first tab.

#include "app/UniversalViewController.h"

class ClassroomViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit ClassroomViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

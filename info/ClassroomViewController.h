#pragma once

// The learning and information screen: a guest's first tab.

#include "widgets/EmptyStateViewController.h"

class ClassroomViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit ClassroomViewController(QObject *parent = nullptr);
};

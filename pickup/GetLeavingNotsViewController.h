#pragma once

// The leave notes of the current child.

#include "widgets/EmptyStateViewController.h"

class GetLeavingNotsViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit GetLeavingNotsViewController(QObject *parent = nullptr);
};

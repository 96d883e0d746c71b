#pragma once

// The leave notes of the current child.

#include "app/UniversalViewController.h"

class GetLeavingNotsViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit GetLeavingNotsViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

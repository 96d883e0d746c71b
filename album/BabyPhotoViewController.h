#pragma once

// The class album feed of the current class or child.

#include "app/UniversalViewController.h"

class BabyPhotoViewController : public UniversalViewController {
    Q_OBJECT
public:
    explicit BabyPhotoViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

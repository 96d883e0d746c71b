#pragma once

// The class album feed of the current class or child.

#include "widgets/EmptyStateViewController.h"

class BabyPhotoViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit BabyPhotoViewController(QObject *parent = nullptr);
};

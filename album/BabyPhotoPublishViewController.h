#pragma once

// Publishing photos with a text to the baby album of the current class or child.

#include "widgets/EmptyStateViewController.h"

class BabyPhotoPublishViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit BabyPhotoPublishViewController(QObject *parent = nullptr);
};

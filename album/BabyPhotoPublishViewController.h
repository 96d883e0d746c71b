#pragma once

// Publishes a text with photos to the baby album.

#include "widgets/EmptyStateViewController.h"

class BabyPhotoPublishViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit BabyPhotoPublishViewController(QObject *parent = nullptr);
};

#pragma once

// Publishes a short video with a text as a class moment.

#include "widgets/EmptyStateViewController.h"

class HappyTimePublishViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit HappyTimePublishViewController(QObject *parent = nullptr);
};

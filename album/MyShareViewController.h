#pragma once

// The user's own album ("我的相册"), opened from the album feed's header avatar.

#include "widgets/EmptyStateViewController.h"

class MyShareViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit MyShareViewController(QObject *parent = nullptr);
};

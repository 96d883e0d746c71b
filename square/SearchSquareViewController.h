#pragma once

// The resource search ("搜索"): for now its title and an empty state; the search bar, the
// audio and video tabs and the results come with the search screen's own work.

#include "widgets/EmptyStateViewController.h"

class SearchSquareViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    explicit SearchSquareViewController(QObject *parent = nullptr);
};

#pragma once

// The safety-information article list: a page of the learning tab, or a page of its own.

#include "info/ArticleListViewController.h"

class SafePickViewController : public ArticleListViewController {
    Q_OBJECT
public:
    explicit SafePickViewController(QObject *parent = nullptr);
};

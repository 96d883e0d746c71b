#pragma once

// The parenting-article list: a page of the learning tab, or a page of its own.

#include "info/ArticleListViewController.h"

class ParentingCollectionViewController : public ArticleListViewController {
    Q_OBJECT
public:
    explicit ParentingCollectionViewController(QObject *parent = nullptr);
};

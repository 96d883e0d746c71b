#pragma once

// The parenting-article list: a page of the learning tab, or a page of its own.

#include "info/ArticleListViewController.h"

class ParentingCollectionDelegate {
public:
    virtual ~ParentingCollectionDelegate() = default;
    virtual void DictSelectCellWithDictionary(const QVariantMap &article) = 0;
};

class ParentingCollectionViewController : public ArticleListViewController {
    Q_OBJECT
public:
    explicit ParentingCollectionViewController(QObject *parent = nullptr);

    // Not owned; the learning tab outlives its lists.
    void setDelegate(ParentingCollectionDelegate *delegate) { m_delegate = delegate; }
    ParentingCollectionDelegate *delegate() const { return m_delegate; }

    void popParentingCollectionViewController() { popList(); }

protected:
    void tellDelegate(const QVariantMap &article) override;

private:
    ParentingCollectionDelegate *m_delegate = nullptr;
};

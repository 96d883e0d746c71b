#pragma once

// The safety-information article list: a page of the learning tab, or a page of its own.

#include "info/ArticleListViewController.h"

class SafePickDelegate {
public:
    virtual ~SafePickDelegate() = default;
    virtual void SafeSelectCellWithDictionary(const QVariantMap &article) = 0;
};

class SafePickViewController : public ArticleListViewController {
    Q_OBJECT
public:
    explicit SafePickViewController(QObject *parent = nullptr);

    // Not owned; the learning tab outlives its lists.
    void setDelegate(SafePickDelegate *delegate) { m_delegate = delegate; }
    SafePickDelegate *delegate() const { return m_delegate; }

    void popPickSafeViewControllerController() { popList(); }

protected:
    void tellDelegate(const QVariantMap &article) override;

private:
    SafePickDelegate *m_delegate = nullptr;
};

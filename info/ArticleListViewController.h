#pragma once

// The twin article lists (safety information, parenting experience) differ only in their
// data; what they share lives here once.

#include "widgets/EmptyStateViewController.h"
#include <QVariantMap>

class ArticleListViewController : public EmptyStateViewController {
    Q_OBJECT
public:
    // YES: a page inside the learning tab; NO (the default): a screen of its own.
    bool fromHomepage() const { return m_fromHomepage; }
    void setFromHomepage(bool value) { m_fromHomepage = value; }
    // The push payload the screen was opened for; the list itself does not read it.
    QVariantMap pushDict() const { return m_pushDict; }
    void setPushDict(const QVariantMap &value) { m_pushDict = value; }

protected:
    ArticleListViewController(const QString &title, const QString &emptyText, QObject *parent);

private:
    bool m_fromHomepage = false;
    QVariantMap m_pushDict;
};

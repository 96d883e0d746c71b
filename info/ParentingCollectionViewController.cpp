/*
 * Sets up the shared article list for type "4" and passes an article on when a delegate is set.
 */
#include "info/ParentingCollectionViewController.h"

ParentingCollectionViewController::ParentingCollectionViewController(QObject *parent)
    : ArticleListViewController({QStringLiteral("育儿经验"), QStringLiteral("4"), 3}, parent)
{
}

void ParentingCollectionViewController::tellDelegate(const QVariantMap &article)
{
    if (m_delegate)
        m_delegate->DictSelectCellWithDictionary(article);
}

/*
 * Sets up the shared article list for type "3" and hands an article to the delegate, if set.
 */
#include "info/SafePickViewController.h"

SafePickViewController::SafePickViewController(QObject *parent)
    : ArticleListViewController({QStringLiteral("幼园动态"), QStringLiteral("3"), 10}, parent)
{
}

void SafePickViewController::tellDelegate(const QVariantMap &article)
{
    if (m_delegate)
        m_delegate->SafeSelectCellWithDictionary(article);
}

#include "info/ParentingCollectionViewController.h"

ParentingCollectionViewController::ParentingCollectionViewController(QObject *parent)
    : ArticleListViewController(QStringLiteral("育儿宝典"), QStringLiteral("还没有育儿文章"), parent)
{
}

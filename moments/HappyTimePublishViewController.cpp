#include "moments/HappyTimePublishViewController.h"

HappyTimePublishViewController::HappyTimePublishViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("快乐瞬间"), QStringLiteral("视频还不能在这里发布"), parent)
{
}

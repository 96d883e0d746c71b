#include "notices/MessageCentreViewController.h"

#include "app/EmptyStateView.h"
#include "platform/ui/View.h"

MessageCentreViewController::MessageCentreViewController(QObject *parent)
    : UniversalViewController(parent)
{
    setTitle(QStringLiteral("消息"));
}

void MessageCentreViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(title());
    EmptyStateView::addTo(view(), QStringLiteral("暂时没有新消息"));
}

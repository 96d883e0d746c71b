/*
 * Supplies only the title and the empty text; EmptyStateViewController does the rest.
 */
#include "notices/MessageCentreViewController.h"

MessageCentreViewController::MessageCentreViewController(QObject *parent)
    : EmptyStateViewController(QStringLiteral("消息"), QStringLiteral("暂时没有新消息"), parent)
{
}

/*
 * Joins the name and reason into the text what() returns.
 */
#include "widgets/BQTableAlertException.h"

BQTableAlertException::BQTableAlertException()
    : m_what((exceptionName() + QStringLiteral(": ") + exceptionReason()).toStdString())
{
}

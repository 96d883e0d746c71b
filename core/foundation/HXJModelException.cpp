/*
 * Builds the refusal's reason and full message at construction; the message reads m_reason, which
 * must stay declared first.
 */
#include "core/foundation/HXJModelException.h"

HXJModelException::HXJModelException(const QString &propertyName, const QString &typeAttribute)
    : m_reason(QStringLiteral("Unsupport HXJModel Type (%1, %2)").arg(propertyName, typeAttribute))
    , m_what((exceptionName() + QStringLiteral(": ") + m_reason).toStdString())
{
}

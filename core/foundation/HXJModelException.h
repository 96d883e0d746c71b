#pragma once

#include <QString>

#include <exception>
#include <string>

// The refusal of a record class that declares a mapped property of a type no conversion
// exists for. It is a declaration error, raised when the faulty class is first used; the
// app never catches it on purpose.
class HXJModelException : public std::exception {
public:
    HXJModelException(const QString &propertyName, const QString &typeAttribute);

    static QString exceptionName() { return QStringLiteral("Unsupport HXJModel Type"); }
    QString name() const { return exceptionName(); }
    const QString &reason() const { return m_reason; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_reason;
    std::string m_what;
};

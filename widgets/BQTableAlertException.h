#pragma once

#include <QString>

#include <exception>
#include <string>

// The refusal to make a table alert without its row-count or cell closure. It is a
// programming error of the caller, raised synchronously by the factory.
class BQTableAlertException : public std::exception {
public:
    BQTableAlertException();

    static QString exceptionName() { return QStringLiteral("rowsBlock and cellsBlock Error"); }
    static QString exceptionReason() { return QStringLiteral("These blocks MUST NOT be nil"); }
    QString name() const { return exceptionName(); }
    QString reason() const { return exceptionReason(); }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};

#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// A parsed XML document (libxml2) for reading SOAP replies. Parsing never touches the
// network and never loads or substitutes external entities, so a reply cannot make the
// app read a local file or fetch a URL. Safe to use from any thread (one document per
// thread at a time). libxml2 is in a library of its own that the first document opens; when
// it cannot be opened (logged), no document is valid.
class XmlDocument {
public:
    // Parses UTF-8 bytes; isValid() is false when they are not well-formed XML.
    explicit XmlDocument(const QByteArray &utf8);
    ~XmlDocument();
    XmlDocument(XmlDocument &&other) noexcept;
    XmlDocument &operator=(XmlDocument &&other) noexcept;
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    bool isValid() const { return m_doc != nullptr; }

    // The string value (text content, entities resolved) of the first node the XPath
    // selects, or of a non-node result (a number, a string); nothing when the expression
    // is invalid or selects no node. `namespaces` maps prefixes used in the expression.
    std::optional<QString> stringForXPath(const QString &xpath,
                                          const QMap<QString, QString> &namespaces = {}) const;

    // The string value of the first element (document order) whose local name is
    // `localName`, whatever its namespace or prefix.
    std::optional<QString> firstElementNamed(const QString &localName) const;

private:
    void *m_doc = nullptr;  // xmlDocPtr, kept out of this header
};

} // namespace platform

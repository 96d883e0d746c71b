#pragma once

// What the XML library hands to the program that opens it: libxml2's parsing and reading of
// SOAP replies, each on the calling thread (see XmlDocument.h for the guarantees).

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace platform {

struct XmlDocumentModule {
    // The parsed document, or null when the bytes are not well-formed XML; the caller frees
    // it with `release`.
    void *(*parse)(const QByteArray &utf8);
    void (*release)(void *document);
    std::optional<QString> (*stringForXPath)(void *document, const QString &xpath,
                                             const QMap<QString, QString> &namespaces);
    std::optional<QString> (*firstElementNamed)(void *document, const QString &localName);
};

} // namespace platform

#include "platform/net/XmlDocument.h"

#include "platform/foundation/LateLibrary.h"
#include "platform/net/XmlDocumentModule.h"

namespace platform {

namespace {

// libxml2 lives in a library of its own, opened with the first document so that the app's
// start-up does not load it (see platform/CMakeLists.txt). Null when it cannot be opened: every
// document is then unreadable, as a reply that is no XML.
const XmlDocumentModule *xmlDocumentModule()
{
    static const XmlDocumentModule *module =
        LateLibrary::module<XmlDocumentModule>(QStringLiteral(BW_XMLDOCUMENT_MODULE), "brightwickXmlDocumentModule");
    return module;
}

} // namespace

XmlDocument::XmlDocument(const QByteArray &utf8)
{
    if (const XmlDocumentModule *module = xmlDocumentModule())
        m_doc = module->parse(utf8);
}

XmlDocument::~XmlDocument()
{
    if (m_doc)
        xmlDocumentModule()->release(m_doc);
}

XmlDocument::XmlDocument(XmlDocument &&other) noexcept
    : m_doc(other.m_doc)
{
    other.m_doc = nullptr;
}

XmlDocument &XmlDocument::operator=(XmlDocument &&other) noexcept
{
    if (this != &other) {
        if (m_doc)
            xmlDocumentModule()->release(m_doc);
        m_doc = other.m_doc;
        other.m_doc = nullptr;
    }
    return *this;
}

std::optional<QString> XmlDocument::stringForXPath(const QString &xpath,
                                                   const QMap<QString, QString> &namespaces) const
{
    if (!m_doc)
        return std::nullopt;
    return xmlDocumentModule()->stringForXPath(m_doc, xpath, namespaces);
}

std::optional<QString> XmlDocument::firstElementNamed(const QString &localName) const
{
    if (!m_doc)
        return std::nullopt;
    return xmlDocumentModule()->firstElementNamed(m_doc, localName);
}

} // namespace platform

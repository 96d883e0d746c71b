// The entry of the XML library (see XmlDocument.h and platform/CMakeLists.txt): libxml2 is
// linked here alone.

#include "platform/net/XmlDocumentModule.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QStringDecoder>

#include <mutex>

namespace {

xmlDocPtr docOf(void *doc)
{
    return static_cast<xmlDocPtr>(doc);
}

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// Takes and frees libxml2's text. A leading U+FEFF is the text's own character here (the
// document's byte-order mark, if any, went with the parse), so it is kept.
QString xmlDocumentTakeText(xmlChar *content)
{
    if (!content)
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(QByteArrayView(reinterpret_cast<const char *>(content)));
    xmlFree(content);
    return text;
}

QString stringValue(xmlNodePtr node)
{
    return xmlDocumentTakeText(xmlNodeGetContent(node));
}

xmlNodePtr findElement(xmlNodePtr node, const xmlChar *localName)
{
    for (xmlNodePtr n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(n->name, localName))
            return n;
        // An undeclared prefix stays part of the name ("soap:Body"); compare after it.
        const xmlChar *colon = xmlStrchr(n->name, ':');
        if (!n->ns && colon && xmlStrEqual(colon + 1, localName))
            return n;
        if (xmlNodePtr found = findElement(n->children, localName))
            return found;
    }
    return nullptr;
}

void *xmlDocumentParse(const QByteArray &utf8)
{
    initialiseOnce();
    if (utf8.isEmpty())
        return nullptr;
    // No XML_PARSE_NOENT (entity substitution) and no DTD loading: external entities stay
    // unresolved references, and NONET keeps libxml2 off the network.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    return xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8", options);
}

void xmlDocumentRelease(void *doc)
{
    if (doc)
        xmlFreeDoc(docOf(doc));
}

std::optional<QString> xmlDocumentStringForXPath(void *doc, const QString &xpath,
                                                 const QMap<QString, QString> &namespaces)
{
    if (!doc)
        return std::nullopt;
    xmlXPathContextPtr context = xmlXPathNewContext(docOf(doc));
    if (!context)
        return std::nullopt;
    for (auto it = namespaces.cbegin(); it != namespaces.cend(); ++it) {
        xmlXPathRegisterNs(context, reinterpret_cast<const xmlChar *>(it.key().toUtf8().constData()),
                           reinterpret_cast<const xmlChar *>(it.value().toUtf8().constData()));
    }
    const QByteArray expression = xpath.toUtf8();
    xmlXPathObjectPtr result =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expression.constData()), context);
    std::optional<QString> value;
    if (result) {
        if (result->type == XPATH_NODESET) {
            if (result->nodesetval && result->nodesetval->nodeNr > 0)
                value = stringValue(result->nodesetval->nodeTab[0]);
        } else {
            if (xmlChar *text = xmlXPathCastToString(result))
                value = xmlDocumentTakeText(text);
        }
        xmlXPathFreeObject(result);
    }
    xmlXPathFreeContext(context);
    return value;
}

std::optional<QString> xmlDocumentFirstElementNamed(void *doc, const QString &localName)
{
    if (!doc)
        return std::nullopt;
    const QByteArray name = localName.toUtf8();
    xmlNodePtr found = findElement(xmlDocGetRootElement(docOf(doc)), reinterpret_cast<const xmlChar *>(name.constData()));
    if (!found)
        return std::nullopt;
    return stringValue(found);
}

const platform::XmlDocumentModule xmlDocumentModule = {
    xmlDocumentParse,
    xmlDocumentRelease,
    xmlDocumentStringForXPath,
    xmlDocumentFirstElementNamed,
};

} // namespace

extern "C" Q_DECL_EXPORT const platform::XmlDocumentModule *brightwickXmlDocumentModule()
{
    return &xmlDocumentModule;
}

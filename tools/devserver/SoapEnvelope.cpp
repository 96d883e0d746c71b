/*
 * Turns a SOAP request into an operation name with a field map, and builds replies by joining
 * UTF-8 text. Reading walks a libxml2 tree from the root past an optional Header to the Body and
 * its first element, and stops with a message in `*error`, which must not be null, at the first
 * level that does not fit. The writers put free text through characterData(), while operation
 * names go in as given.
 */
#include "tools/devserver/SoapEnvelope.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace devserver {

namespace {

constexpr const char *kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

struct DocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

QString text(const xmlChar *value)
{
    return value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
}

// Namespaces are compared by URI, so the sender's choice of prefix does not matter. A null node
// gives false, so parse() can pass the result of a failed lookup straight in.
bool isElement(const xmlNode *node, const char *localName, const char *ns)
{
    return node && node->type == XML_ELEMENT_NODE
           && xmlStrEqual(node->name, reinterpret_cast<const xmlChar *>(localName))
           && node->ns && xmlStrEqual(node->ns->href, reinterpret_cast<const xmlChar *>(ns));
}

// Starts at `node` itself, so a caller passes `next` to move past the current element. Whitespace
// and comments between elements are skipped.
const xmlNode *firstElement(const xmlNode *node)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE)
            return node;
    }
    return nullptr;
}

QString content(const xmlNode *node)
{
    // libxml2 hands over a newly allocated string, so it is copied into the QString before
    // xmlFree(). Nested elements are flattened to their joined text.
    xmlChar *value = xmlNodeGetContent(node);
    const QString result = text(value);
    xmlFree(value);
    return result;
}

const char kEnvelopeStart[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
    "<soap:Body>";
const char kEnvelopeEnd[] = "</soap:Body></soap:Envelope>";

// Character data as the platform's services write it: only "&", "<" and ">" escaped,
// quotes left as they are so the JSON inside reads plainly.
QByteArray characterData(const QString &text)
{
    QString escaped = text;
    // The ampersand must go first: "a<b" becomes "a&lt;b", and a later ampersand pass would turn
    // that into "a&amp;lt;b".
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return escaped.toUtf8();
}

} // namespace

std::optional<SoapRequest> SoapEnvelope::parse(const QByteArray &xml, QString *error)
{
    // libxml2 keeps global state that must be set up once before threads parse.
    static const bool initialised = (xmlInitParser(), true);
    Q_UNUSED(initialised);

    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(xml.constData(), int(xml.size()), "envelope.xml", nullptr, options));
    if (!doc) {
        *error = QStringLiteral("The request is not well-formed XML.");
        return std::nullopt;
    }
    // libxml2 records a DOCTYPE as the internal subset even when it declares nothing, so its
    // presence alone refuses the request.
    if (doc->intSubset || doc->extSubset) {
        *error = QStringLiteral("For security reasons DTD is prohibited in this XML document.");
        return std::nullopt;
    }
    const xmlNode *envelope = xmlDocGetRootElement(doc.get());
    if (!isElement(envelope, "Envelope", kEnvelopeNamespace)) {
        *error = QStringLiteral("The root element is not a SOAP 1.1 Envelope.");
        return std::nullopt;
    }
    const xmlNode *body = firstElement(envelope->children);
    if (isElement(body, "Header", kEnvelopeNamespace))
        body = firstElement(body->next);
    if (!isElement(body, "Body", kEnvelopeNamespace)) {
        *error = QStringLiteral("The envelope has no Body.");
        return std::nullopt;
    }
    const xmlNode *operation = firstElement(body->children);
    if (!operation) {
        *error = QStringLiteral("The Body names no operation.");
        return std::nullopt;
    }
    SoapRequest request;
    request.operation = text(operation->name);
    request.operationNamespace = operation->ns ? text(operation->ns->href) : QString();
    // Field names lose their namespace here, and a repeated field keeps its last value because
    // insert() replaces.
    for (const xmlNode *field = firstElement(operation->children); field; field = firstElement(field->next))
        request.fields.insert(text(field->name), content(field));
    return request;
}

// `operation` is the element name of a parsed request, so it is a valid XML name.
QByteArray SoapEnvelope::response(const QString &operation, const QString &resultText)
{
    const QByteArray op = operation.toUtf8();
    // For "Ping" and the text {"a":1} the body is a PingResponse element around
    // <PingResult>{"a":1}</PingResult>.
    return kEnvelopeStart + ("<" + op + "Response xmlns=\"" + kServiceNamespace + "\"><" + op + "Result>")
           + characterData(resultText) + ("</" + op + "Result></" + op + "Response>") + kEnvelopeEnd;
}

QByteArray SoapEnvelope::fault(const QString &faultCode, const QString &message)
{
    // The explicit QByteArray makes this a byte-array join; two character arrays cannot be added.
    return kEnvelopeStart + QByteArray("<soap:Fault><faultcode>") + characterData(faultCode)
           + "</faultcode><faultstring>" + characterData(message) + "</faultstring></soap:Fault>" + kEnvelopeEnd;
}

QByteArray SoapEnvelope::stringDocument(const QString &text)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<string xmlns=\"") + kServiceNamespace + "\">"
           + characterData(text) + "</string>";
}

} // namespace devserver

/*
 * Carries one server call from its arguments to its callbacks. startWithType() turns the stored
 * arguments, files and body into an HTTP request; startHttpRequest() wires that request, or one a
 * subclass built itself, to this object and starts it. The outcome arrives through the virtual
 * requestFinished() or requestFailed(), which run a block, and ended() then lets go of everything
 * held for the call. Starting needs shared_from_this(), so objects must be owned by a shared_ptr,
 * as initRequest() makes them.
 */
#include "core/requests/TolvaneRequest.h"

#include "core/foundation/HXJModel.h"
#include "core/foundation/HXJModelJsonReader.h"
#include "core/foundation/StringKit.h"
#include "core/requests/JsonReplyEnvelope.h"
#include "platform/net/HttpQueue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

// A block that was not set is skipped, so callers need to set only the outcomes they care about.
void runBlock(const TolvaneRequest::Block &block, TolvaneRequest &request)
{
    // A copy, so a block may replace or clear the request's blocks while it runs.
    if (const TolvaneRequest::Block copy = block)
        copy(request);
}

} // namespace

TolvaneRequest::TolvaneRequest() = default;

// The HTTP request's callbacks are what keep a running request alive, so by the time this
// runs they are gone or being destroyed; touching them here would re-enter their clean-up.
TolvaneRequest::~TolvaneRequest() = default;

void TolvaneRequest::startRun()
{
}

// A replaced argument keeps its first place: a=1, b=2 and then a=3 are sent as a=3&b=2.
void TolvaneRequest::setArgument(const QString &key, const QVariant &value)
{
    const QString text = StringKit::ifNilToString(value);
    for (auto &argument : m_arguments) {
        if (argument.first == key) {
            argument.second = text;
            return;
        }
    }
    m_arguments.append({key, text});
}

void TolvaneRequest::addFile(const QByteArray &data, const QString &fileName, const QString &contentType,
                             const QString &partName)
{
    m_files.append({data, fileName, contentType, partName});
}

// Each pair leaves a trailing "&" and the last one is cut off: a="x y" and b="" become
// "a=x%20y&b=". Keys are not encoded, so they must already be fit for a query.
QString TolvaneRequest::dictToUrlArgsString(const RequestArguments &arguments)
{
    QString query;
    for (const auto &[key, value] : arguments)
        query += key + QLatin1Char('=') + StringKit::stringByURLEncoding(value) + QLatin1Char('&');
    StringKit::removeLastChar(query);
    return query;
}

void TolvaneRequest::startWithType(int type)
{
    // The query goes onto this copy; urlString() stays bare, so a second start does not add it
    // twice.
    QString url = m_urlString;
    const auto request = platform::HttpRequest::create();
    switch (type) {
    case RequestSendTypeGet: {
        request->setMethod("GET");
        const QString query = dictToUrlArgsString(m_arguments);
        // urlString must not have a query of its own, because "?" is put in front of the
        // arguments.
        if (!query.isEmpty())
            url += QLatin1Char('?') + query;
        break;
    }
    case RequestSendTypePostForm:
        request->setMethod("POST");
        for (const auto &[key, value] : std::as_const(m_arguments))
            request->addFormField(key, value);
        break;
    case RequestSendTypePostJsonInfo: {
        // Values are all JSON strings here, numbers included. The object orders its fields by key,
        // so the order of the arguments is lost, and a key that setArguments() brought in twice
        // keeps its last value.
        QJsonObject object;
        for (const auto &[key, value] : std::as_const(m_arguments))
            object.insert(key, value);
        const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
        request->setHeader("Content-Type", "application/x-www-form-urlencoded");
        request->setMethod("POST");
        request->setFormField(QStringLiteral("JsonInfo"), json);
        break;
    }
    case RequestSendTypePostBody:
        request->setMethod("POST");
        request->setBody(m_body);
        break;
    default:
        break;
    }
    // Files are added whatever the send type; the photo upload in UpdatePersonInfoRequest relies
    // on this with a GET.
    for (const auto &file : std::as_const(m_files))
        request->addFile(file.data, file.fileName, file.contentType, file.partName);
    // The query is already percent-encoded; the URL must go out as written.
    request->setUrl(QUrl::fromEncoded(url.toUtf8()));
    // Runs after the method, fields and URL are set, so a subclass may change them. A timeout set
    // there would be overwritten by startHttpRequest().
    prepareHttpRequest(*request);
    startHttpRequest(request);
}

void TolvaneRequest::startHttpRequest(const platform::HttpRequestPtr &request, bool synchronous)
{
    // Set before the start because the callbacks read the reply through m_http, and a synchronous
    // start runs them before it returns.
    m_http = request;
    request->setTimeout(m_timeoutMs);
    if (m_owner)
        request->setOwner(m_owner);
    // The HTTP request, held by the shared queue until it ends, keeps this request alive
    // through its callbacks; ended() lets go.
    const std::shared_ptr<TolvaneRequest> self = shared_from_this();
    request->setStartedCallback([self](platform::HttpRequest &) { self->callbackStart(); });
    request->setFinishedCallback([self](platform::HttpRequest &) {
        self->requestFinished();
        self->ended();
    });
    request->setFailedCallback([self](platform::HttpRequest &) {
        self->requestFailed();
        self->ended();
    });
    request->setCancelledCallback([self](platform::HttpRequest &) {
        self->callbackCancel();
        self->ended();
    });
    if (synchronous)
        request->startSynchronous();
    else
        request->startAsynchronous();
}

// This object holds m_http, whose callbacks hold this object; clearing them breaks that cycle. The
// blocks go too, with whatever they captured. m_http itself stays, so the reply can still be read
// afterwards.
void TolvaneRequest::ended()
{
    if (m_http)
        m_http->clearCallbacks();
    m_startBlock = m_finishBlock = m_failedBlock = m_cancelBlock = nullptr;
}

void TolvaneRequest::prepareHttpRequest(platform::HttpRequest &)
{
}

void TolvaneRequest::requestFinished()
{
    callbackFinish();
}

void TolvaneRequest::requestFailed()
{
    // A cancel is not a failure, so the failed block is skipped for it.
    if (m_http && m_http->error() == platform::HttpError::Cancelled)
        return;
    callbackFailed();
}

void TolvaneRequest::callbackStart()
{
    runBlock(m_startBlock, *this);
}

void TolvaneRequest::callbackFinish()
{
    runBlock(m_finishBlock, *this);
}

void TolvaneRequest::callbackFailed()
{
    runBlock(m_failedBlock, *this);
}

void TolvaneRequest::callbackCancel()
{
    runBlock(m_cancelBlock, *this);
}

QByteArray TolvaneRequest::responseData() const
{
    return m_http ? m_http->responseData() : QByteArray();
}

QString TolvaneRequest::responseString() const
{
    return m_http ? m_http->responseString() : QString();
}

QVariant TolvaneRequest::jsonDict() const
{
    return jsonFromData(responseData());
}

QVariant TolvaneRequest::jsonFromData(const QByteArray &data)
{
    return HXJModelJsonReader::documentVariant(data);
}

std::optional<QVariantMap> TolvaneRequest::jsonObject() const
{
    return HXJModel::toDictionaryWithJsonValue(jsonDict());
}

// Test the returned optional before looking at ResultCode(): after an unreadable reply it still
// holds its earlier value.
std::optional<QVariantMap> TolvaneRequest::readEnvelope(const QString &codeKey, const QString &messageKey)
{
    const JsonReplyEnvelope envelope = JsonReplyEnvelope::read(responseData(), codeKey, messageKey);
    envelope.applyTo(*this);
    if (!envelope.parsed)
        return std::nullopt;
    return envelope.object;
}

void TolvaneRequest::finishOrFail(bool accepted)
{
    if (accepted)
        callbackFinish();
    else
        callbackFailed();
}

QString TolvaneRequest::serverUrl(platform::Server server, const QString &path)
{
    return platform::Config::url(server, path);
}

void TolvaneRequest::cancel()
{
    // The HTTP callbacks may hold the last references to this object; without this one, clearing
    // them below could destroy it in the middle of the function. lock() gives null, where
    // shared_from_this() would throw, if no shared_ptr owns the object.
    const auto keep = weak_from_this().lock();
    m_startBlock = m_finishBlock = m_failedBlock = nullptr;
    if (m_cancelBlock) {
        // Taken out before it runs, so a cancel() from inside the block finds none and it runs
        // once. A moved-from std::function has no defined content, hence the explicit null.
        const Block block = std::move(m_cancelBlock);
        m_cancelBlock = nullptr;
        block(*this);
    }
    if (m_http) {
        // Cleared first, so that cancelling the HTTP request does not come back through
        // callbackCancel().
        m_http->clearCallbacks();
        m_http->cancel();
    }
}

void TolvaneRequest::clearDelegatesAndCancel()
{
    cancel();
}

// Works on the HTTP requests, which got their owner in startHttpRequest(); a setOwner() after the
// start does not reach them.
void TolvaneRequest::cancelAllOwnedBy(const QObject *owner)
{
    platform::HttpQueue::shared().cancelAllOwnedBy(owner);
}

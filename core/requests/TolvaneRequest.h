#pragma once

// The base of every server request of the app: one subclass per server call. A subclass
// fills `arguments` and `urlString` in startRun() and calls startWithType(); its
// requestFinished() reads the reply into ResultCode, ResultMsg and its own results and
// then runs the finish or the failed callback.
//
//   auto request = GetPersonInfoRequest::initRequest();
//   request->setOwner(this);                       // the screen; see cancelAllOwnedBy()
//   request->setFinishBlock([screen = QPointer(this)](TolvaneRequest &r) { ... });
//   request->setFailedBlock([screen = QPointer(this)](TolvaneRequest &r) { ... });
//   request->startRun();
//
// The caller may drop its reference after startRun(): the request keeps itself alive until
// it has ended. Callbacks run on the main thread, and exactly one of finish, failed or
// cancel ends a request. Start requests on the main thread.

#include "platform/foundation/Config.h"
#include "platform/net/HttpRequest.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

enum RequestSendType {
    RequestSendTypeGet = 0,          // GET, the arguments as the query
    RequestSendTypePostForm = 1,     // POST, one form field per argument
    RequestSendTypePostJsonInfo = 2, // POST, one form field "JsonInfo" with the arguments as JSON
    RequestSendTypePostBody = 3,     // POST of the body set with setBody()
};

// Request arguments in the order they were added; values are always texts.
using RequestArguments = QList<QPair<QString, QString>>;

// Gives a request class its creating function: `static std::shared_ptr<Class> initRequest()`.
#define TOLVANE_REQUEST(Class)                                                          \
public:                                                                                 \
    static std::shared_ptr<Class> initRequest() { return std::make_shared<Class>(); }   \
                                                                                        \
private:

class TolvaneRequest : public std::enable_shared_from_this<TolvaneRequest> {
    TOLVANE_REQUEST(TolvaneRequest)

public:
    using Block = std::function<void(TolvaneRequest &)>;

    static constexpr int kTimeoutMs = 30000;

    TolvaneRequest();
    virtual ~TolvaneRequest();
    TolvaneRequest(const TolvaneRequest &) = delete;
    TolvaneRequest &operator=(const TolvaneRequest &) = delete;

    // Fills the call and starts it; nothing in the base.
    virtual void startRun();
    // Builds the HTTP request from urlString and arguments for the send type and starts it
    // on the shared queue.
    void startWithType(int type);

    // --- the call
    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &url) { m_urlString = url; }
    RequestArguments arguments() const { return m_arguments; }
    void setArguments(const RequestArguments &arguments) { m_arguments = arguments; }
    // Adds or replaces one argument; nil and the JSON null are sent as the empty text.
    void setArgument(const QString &key, const QVariant &value);
    // A multipart file part sent with the call (a GET carrying one goes out as a POST).
    void addFile(const QByteArray &data, const QString &fileName, const QString &contentType,
                 const QString &partName);
    // The raw body of RequestSendTypePostBody.
    void setBody(const QByteArray &body) { m_body = body; }
    // Without data moving for this long the request fails (30 s unless set; SOAP calls 10 s).
    void setTimeOutMilliseconds(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeOutMilliseconds() const { return m_timeoutMs; }
    // The screen that started the request; cancelAllOwnedBy(screen) cancels it, and it is
    // cancelled quietly when the screen is destroyed.
    void setOwner(QObject *owner) { m_owner = owner; }
    QObject *owner() const { return m_owner.data(); }

    // --- callbacks (each takes the request itself)
    void setStartBlock(Block block) { m_startBlock = std::move(block); }
    void setFinishBlock(Block block) { m_finishBlock = std::move(block); }
    void setFailedBlock(Block block) { m_failedBlock = std::move(block); }
    void setCancelBlock(Block block) { m_cancelBlock = std::move(block); }
    void callbackStart();
    void callbackFinish();
    void callbackFailed();
    void callbackCancel();

    // --- results
    qint64 ResultCode() const { return m_resultCode; }
    void setResultCode(qint64 code) { m_resultCode = code; }
    QString ResultMsg() const { return m_resultMsg; }
    void setResultMsg(const QString &message) { m_resultMsg = message; }
    QString ExceptionDesc() const { return m_exceptionDesc; }
    void setExceptionDesc(const QString &desc) { m_exceptionDesc = desc; }

    // The reply parsed as JSON (a QVariantMap or QVariantList), invalid when the body is
    // empty or not JSON.
    QVariant jsonDict() const;
    // The reply as text (UTF-8 unless the reply names another charset).
    QString responseString() const;
    QByteArray responseData() const;
    // jsonDict() when it is a JSON object.
    std::optional<QVariantMap> jsonObject() const;
    // What QJsonDocument::fromJson(data).toVariant() gives, read straight from the bytes
    // where they are plain JSON (one pass instead of a parse and a copy); the road every
    // JSON reply of a request takes.
    static QVariant jsonFromData(const QByteArray &data);
    // The HTTP request on the wire once started (null before).
    platform::HttpRequestPtr httpRequest() const { return m_http; }

    // "key=value&..." with each value percent-encoded (UTF-8, all but A-Z a-z 0-9 - . _ ~);
    // keys as they are.
    static QString dictToUrlArgsString(const RequestArguments &arguments);

    // Stops the request: no start, finish or failed callback runs any more; the cancel
    // callback runs once.
    void cancel();
    // The same as cancel(), under the name callers of the request layer use.
    void clearDelegatesAndCancel();
    // Cancels every request `owner` started that has not ended; each runs only its cancel
    // callback. A screen calls this when it goes away; other screens' requests go on.
    static void cancelAllOwnedBy(const QObject *owner);

protected:
    // Last look at the HTTP request startWithType() built, before it starts (a subclass's
    // tag or headers); nothing in the base.
    virtual void prepareHttpRequest(platform::HttpRequest &request);
    // The reply reader; the base runs the finish callback.
    virtual void requestFinished();
    // Transport failure or time-out; runs the failed callback with ResultCode 0 and
    // ResultMsg as it stands.
    virtual void requestFailed();
    // Wires a prepared HTTP request to this request and starts it: on the shared queue,
    // or synchronously (returning after the reply or the time-out, callbacks run).
    void startHttpRequest(const platform::HttpRequestPtr &request, bool synchronous = false);
    // JsonReplyEnvelope::read() of the reply, applied to ResultCode and ResultMsg, answering
    // the reply object; nothing, with both left as they were, when the reply is not a JSON
    // object.
    std::optional<QVariantMap> readEnvelope(const QString &codeKey = QStringLiteral("code"),
                                            const QString &messageKey = QStringLiteral("msg"));
    // The finish callback when the reply was accepted, else the failed one.
    void finishOrFail(bool accepted);
    // `path` on a server (build configuration), joined as platform::Config::url joins them.
    static QString serverUrl(platform::Server server, const QString &path);

private:
    void ended();

    QString m_urlString;
    RequestArguments m_arguments;
    QList<platform::HttpFilePart> m_files;
    QByteArray m_body;
    int m_timeoutMs = kTimeoutMs;
    QPointer<QObject> m_owner;

    Block m_startBlock, m_finishBlock, m_failedBlock, m_cancelBlock;
    qint64 m_resultCode = 0;
    QString m_resultMsg;
    QString m_exceptionDesc;
    platform::HttpRequestPtr m_http;
};

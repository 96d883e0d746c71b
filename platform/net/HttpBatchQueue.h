#pragma once

#include "platform/net/HttpRequest.h"

#include <QList>
#include <QObject>

#include <functional>

namespace platform {

// A screen's own queue for a batch of uploads: runs at most maxConcurrent() requests at
// once (one unless set), reports each request's start, finish and failure, and the end
// of the batch. With cancelsOnFailure set, a failed request cancels the rest (each of
// them is then reported as failed). Its requests are not on the shared HttpQueue, so a
// screen cancelling its shared requests leaves a batch running. Main thread only.
class HttpBatchQueue : public QObject {
    Q_OBJECT
public:
    using RequestCallback = std::function<void(HttpRequest &)>;

    explicit HttpBatchQueue(QObject *parent = nullptr);
    ~HttpBatchQueue() override;

    void setMaxConcurrent(int count) { m_maxConcurrent = count < 1 ? 1 : count; }
    int maxConcurrent() const { return m_maxConcurrent; }
    void setCancelsOnFailure(bool cancels) { m_cancelsOnFailure = cancels; }
    bool cancelsOnFailure() const { return m_cancelsOnFailure; }

    void setRequestStartedCallback(RequestCallback cb) { m_requestStarted = std::move(cb); }
    void setRequestFinishedCallback(RequestCallback cb) { m_requestFinished = std::move(cb); }
    void setRequestFailedCallback(RequestCallback cb) { m_requestFailed = std::move(cb); }
    void setQueueFinishedCallback(std::function<void()> cb) { m_queueFinished = std::move(cb); }

    void add(const HttpRequestPtr &request);
    // Starts the batch; requests added while it runs join it.
    void go();
    // Stops every request quietly (no callback runs) and forgets them.
    void reset();
    // Cancels every request; each is reported as failed, then the batch ends.
    void cancelAll();

    int requestCount() const { return int(m_pending.size() + m_running.size()); }
    bool isRunning() const { return m_going; }

private:
    void startMore();
    void onEnded(HttpRequest *request);
    void finishIfDone();

    int m_maxConcurrent = 1;
    bool m_cancelsOnFailure = false;
    bool m_going = false;
    bool m_cancelling = false;
    QList<HttpRequestPtr> m_pending;
    QList<HttpRequestPtr> m_running;
    RequestCallback m_requestStarted, m_requestFinished, m_requestFailed;
    std::function<void()> m_queueFinished;
};

} // namespace platform

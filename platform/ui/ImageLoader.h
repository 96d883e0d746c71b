#pragma once

#include "platform/ui/Image.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ImageCache.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace platform {

class Button;
class HttpTransfer;
class ImageView;

// Sets image views' and buttons' images from web addresses: the placeholder at once, the
// picture when it arrives from the memory cache, the disk cache under Library/Caches or the
// network. A view asked for a new address forgets the one before (cells are reused), and
// one download serves every view waiting for the same address; a download no view waits for
// any more (their screen has gone) stops at once. A memory warning empties both caches. Main thread only; files are read, decoded and written on pool threads.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    // The image, or a null image when it could not be had.
    using Completion = std::function<void(const Image &image, const QUrl &url)>;

    static ImageLoader &shared();
    // A loader with its own caches in `cacheDirectory` (empty: Library/Caches/ImageCache of
    // the current sandbox home, looked up at each use).
    explicit ImageLoader(const QString &cacheDirectory = {}, QObject *parent = nullptr);
    ~ImageLoader() override;

    void setImage(ImageView *view, const QUrl &url, const Image &placeholder = {}, Completion done = {});
    // For a button state (Button's state values).
    void setImage(Button *button, const QUrl &url, int state, const Image &placeholder = {}, Completion done = {});
    void setBackgroundImage(Button *button, const QUrl &url, int state, const Image &placeholder = {},
                            Completion done = {});

    // The general form: `done` runs on the main thread unless `owner` is gone or has asked
    // for another address since. A memory hit answers before load() returns.
    void load(const QUrl &url, QObject *owner, Completion done);
    void cancel(QObject *owner);

    Image cachedImage(const QUrl &url);
    void clearMemory();
    void clearDisk();
    void didReceiveMemoryWarning();
    ImageCache &cache();

    // Downloads that are in flight now (one per address).
    int pendingCount() const { return int(m_waiting.size()); }

    // The most bytes a picture's reply may bring (negative for no limit) and the longest it may
    // take in all (0 for no limit), as HttpRequest counts them; by default its picture ceiling
    // and reply time limit. Past either the load fails.
    void setReplyLimits(qint64 maxBytes, int timeLimitMs);

private:
    struct Waiter {
        QPointer<QObject> owner;
        quint64 ticket = 0;
        Completion done;
    };
    QString currentDirectory() const;
    // From the disk cache, else from the network.
    void fetch(const QUrl &url);
    void download(const QUrl &url);
    // Loads for `target` and hands the image to `apply` while the target lives.
    void bind(QObject *target, const QUrl &url, std::function<void(const Image &)> apply, Completion done);
    void deliver(const QUrl &url, const QImage &image);
    void watchOwner(QObject *owner);
    // Notes which picture the owner waits for now (none: empty); a picture no one waits for
    // any more stops downloading.
    void setAsked(QObject *owner, const QString &key);
    void dropUnwanted(const QString &key);
    void dropIfUnwanted(const QString &key);

    QString m_directory;
    ImageCache m_cache;
    QHash<QString, QList<Waiter>> m_waiting;
    QHash<QObject *, quint64> m_latest;
    QHash<QObject *, QString> m_asked;
    QHash<QString, QPointer<HttpTransfer>> m_downloads;
    quint64 m_nextTicket = 1;
    qint64 m_maxReplyBytes = HttpRequest::kMaxPictureReplyBytes;
    int m_replyTimeLimitMs = HttpRequest::kDefaultReplyTimeLimitMs;
};

} // namespace platform

#include "platform/ui/ImageLoader.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/net/HttpTransfer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/WholePicture.h"

#include <QTimer>

#include <memory>

namespace platform {

namespace {

constexpr int kImageTimeoutMs = 30000;

bool isFetchable(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

ImageLoader &ImageLoader::shared()
{
    static ImageLoader *instance = new ImageLoader();
    return *instance;
}

ImageLoader::ImageLoader(const QString &cacheDirectory, QObject *parent)
    : QObject(parent), m_directory(cacheDirectory), m_cache(currentDirectory())
{
    NotificationCenter::defaultCenter().addObserver(
        this, Application::DidReceiveMemoryWarningNotification,
        [this](const Notification &) { didReceiveMemoryWarning(); });
}

ImageLoader::~ImageLoader() = default;

QString ImageLoader::currentDirectory() const
{
    return m_directory.isEmpty() ? Sandbox::caches() + QStringLiteral("/ImageCache") : m_directory;
}

ImageCache &ImageLoader::cache()
{
    m_cache.setDirectory(currentDirectory());
    return m_cache;
}

void ImageLoader::watchOwner(QObject *owner)
{
    if (m_latest.contains(owner))
        return;
    connect(owner, &QObject::destroyed, this, [this, owner] {
        m_latest.remove(owner);
        const QString key = m_asked.take(owner);
        if (!key.isEmpty())
            dropUnwanted(key);
    });
}

void ImageLoader::setAsked(QObject *owner, const QString &key)
{
    const QString before = m_asked.value(owner);
    if (key.isEmpty())
        m_asked.remove(owner);
    else
        m_asked.insert(owner, key);
    if (!before.isEmpty() && before != key)
        dropUnwanted(before);
}

void ImageLoader::cancel(QObject *owner)
{
    if (owner && m_latest.contains(owner)) {
        m_latest[owner] = m_nextTicket++;
        setAsked(owner, QString());
    }
}

void ImageLoader::load(const QUrl &url, QObject *owner, Completion done)
{
    if (!owner)
        return;
    watchOwner(owner);
    const quint64 ticket = m_nextTicket++;
    m_latest[owner] = ticket;

    if (!isFetchable(url)) {
        setAsked(owner, QString());
        QPointer<QObject> guard(owner);
        Dispatch::main(this, [this, guard, ticket, done, url] {
            if (guard && m_latest.value(guard) == ticket && done)
                done(Image(), url);
        });
        return;
    }
    const QImage hit = cache().memoryImage(url);
    // Pictures whose views have gone since the last request are let go here, the asked-for
    // one held above.
    cache().trimMemory();
    if (!hit.isNull()) {
        setAsked(owner, QString());
        if (done)
            done(Image(hit), url);
        return;
    }
    const QString key = ImageCache::keyOf(url);
    QList<Waiter> &waiting = m_waiting[key];
    waiting.append(Waiter{owner, ticket, std::move(done)});
    const bool first = waiting.size() == 1;
    setAsked(owner, key);
    if (first)
        fetch(url);
}

void ImageLoader::bind(QObject *target, const QUrl &url, std::function<void(const Image &)> apply, Completion done)
{
    QPointer<QObject> guard(target);
    load(url, target, [guard, apply = std::move(apply), done = std::move(done)](const Image &image, const QUrl &from) {
        // A failed load leaves the placeholder in place.
        if (guard && !image.isNull())
            apply(image);
        if (done)
            done(image, from);
    });
}

void ImageLoader::setImage(ImageView *view, const QUrl &url, const Image &placeholder, Completion done)
{
    if (!view)
        return;
    view->setImage(placeholder);
    bind(view, url, [view](const Image &image) { view->setImage(image); }, std::move(done));
}

void ImageLoader::setImage(Button *button, const QUrl &url, int state, const Image &placeholder, Completion done)
{
    if (!button)
        return;
    button->setImage(placeholder, state);
    bind(button, url, [button, state](const Image &image) { button->setImage(image, state); }, std::move(done));
}

void ImageLoader::setBackgroundImage(Button *button, const QUrl &url, int state, const Image &placeholder,
                                     Completion done)
{
    if (!button)
        return;
    button->setBackgroundImage(placeholder, state);
    bind(button, url, [button, state](const Image &image) { button->setBackgroundImage(image, state); },
         std::move(done));
}

void ImageLoader::fetch(const QUrl &url)
{
    const QString path = cache().filePath(url);
    QPointer<ImageLoader> self(this);
    Dispatch::background([self, path, url] {
        const QImage fromDisk = ImageCache::readFile(path);
        Dispatch::main(self, [self, fromDisk, url] {
            if (!self)
                return;
            if (!fromDisk.isNull()) {
                self->cache().storeInMemory(url, fromDisk);
                self->deliver(url, fromDisk);
                return;
            }
            // Nobody waits for it any more.
            if (!self->m_waiting.contains(ImageCache::keyOf(url)))
                return;
            self->download(url);
        });
    });
}

void ImageLoader::download(const QUrl &url)
{
    // Read on the network thread within the ceiling from the first byte: a body that never
    // ends fails the load instead of growing without end, and the reply has a time limit
    // besides the idle time-out. Pictures come plain (no coding to undo), so no decoder ever
    // meets a hostile body before the picture reader does.
    HttpTransferOrder order;
    order.url = url;
    order.headers = {{"Accept-Encoding", "identity"}};
    order.maxBodyBytes = m_maxReplyBytes;
    order.timeoutMs = kImageTimeoutMs;
    order.replyTimeLimitMs = m_replyTimeLimitMs;
    auto *transfer = new HttpTransfer(this);
    const QString key = ImageCache::keyOf(url);
    m_downloads.insert(key, transfer);
    auto status = std::make_shared<int>(0);
    connect(transfer, &HttpTransfer::headReceived, this,
            [status](const HttpTransferHead &head) { *status = head.status; });
    QPointer<ImageLoader> self(this);
    connect(transfer, &HttpTransfer::finished, this, [self, transfer, key, status, url](const HttpTransferEnd &end) {
        transfer->deleteLater();
        if (self->m_downloads.value(key) == transfer)
            self->m_downloads.remove(key);
        // An error status, or a transport failure, is no picture.
        if (end.error != HttpError::None || *status >= 300) {
            self->deliver(url, QImage());
            return;
        }
        const QByteArray data = end.body;
        const QString file = self->cache().filePath(url);
        Dispatch::background([self, data, file, url] {
            bool whole = false;
            const QImage image = WholePicture::decode(data, &whole);
            // Only whole pictures are kept: an error page must not poison the cache, and a
            // picture cut short would be taken for a miss and fetched again at each start.
            // Where the disk cannot take it the picture still shows from memory.
            if (whole)
                ImageCache::writeFile(file, data);
            Dispatch::main(self, [self, image, url] {
                if (!self)
                    return;
                self->cache().storeInMemory(url, image);
                self->deliver(url, image);
            });
        });
    });
    transfer->start(order);
}

void ImageLoader::dropUnwanted(const QString &key)
{
    // Looked at once the event at hand is over: a table reloading its cells hands a picture
    // from one cell to another, and the download goes on for the cell that takes it.
    QMetaObject::invokeMethod(this, [this, key] { dropIfUnwanted(key); }, Qt::QueuedConnection);
}

void ImageLoader::dropIfUnwanted(const QString &key)
{
    const auto waiting = m_waiting.constFind(key);
    if (waiting == m_waiting.cend())
        return;
    for (const Waiter &waiter : *waiting) {
        if (waiter.owner && m_latest.value(waiter.owner) == waiter.ticket)
            return;
    }
    // No view waits for the picture any more (its screen has gone, or each asked for
    // another): its download stops and frees its connection for the pictures shown now.
    m_waiting.remove(key);
    if (HttpTransfer *transfer = m_downloads.take(key)) {
        transfer->abort();
        transfer->deleteLater();
    }
}

void ImageLoader::setReplyLimits(qint64 maxBytes, int timeLimitMs)
{
    m_maxReplyBytes = maxBytes;
    m_replyTimeLimitMs = timeLimitMs;
}

void ImageLoader::deliver(const QUrl &url, const QImage &image)
{
    const QString key = ImageCache::keyOf(url);
    const QList<Waiter> waiting = m_waiting.take(key);
    const Image result = image.isNull() ? Image() : Image(image);
    for (const Waiter &waiter : waiting) {
        if (!waiter.owner || m_latest.value(waiter.owner) != waiter.ticket)
            continue;
        if (m_asked.value(waiter.owner) == key)
            m_asked.remove(waiter.owner);
        if (waiter.done)
            waiter.done(result, url);
    }
}

Image ImageLoader::cachedImage(const QUrl &url)
{
    const QImage memory = cache().memoryImage(url);
    if (!memory.isNull())
        return Image(memory);
    const QImage disk = ImageCache::readFile(cache().filePath(url));
    if (!disk.isNull())
        cache().storeInMemory(url, disk);
    return disk.isNull() ? Image() : Image(disk);
}

void ImageLoader::clearMemory()
{
    cache().clearMemory();
}

void ImageLoader::clearDisk()
{
    cache().clearDisk();
}

void ImageLoader::didReceiveMemoryWarning()
{
    clearMemory();
    clearDisk();
}

} // namespace platform

/*
 * Turns a clip's URL into a local file and hands it to a player. fetch() takes a ticket, looks for
 * the file in the background and returns to the main thread, where it either delivers the bytes or
 * calls download(). Unless the cache object is gone by then, the result ends in deliver(), which
 * compares the ticket with m_latest, so of overlapping fetches only the newest calls its
 * completion.
 */
#include "media/voice/VoiceCache.h"

#include "media/voice/AudioPlayer.h"
#include "media/voice/CustomVoiceView.h"
#include "media/voice/RecordAudio.h"

#include "core/foundation/StorageKit.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpRequest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString voiceCacheFolder = QStringLiteral("RichChat/voice");

QByteArray voiceCacheReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

VoiceCache::VoiceCache(QObject *owner) : QObject(owner), m_owner(owner)
{
}

QString VoiceCache::voiceFileDocumentPath()
{
    const QString path = QDir(platform::Sandbox::caches()).filePath(voiceCacheFolder);
    if (!QDir().mkpath(path))
        return {};
    return path;
}

QString VoiceCache::cachedFilePath(const QString &url)
{
    const QString folder = voiceFileDocumentPath();
    if (folder.isEmpty())
        return {};
    // For a name such as clip.amr?x=1 the suffix is amr, as the query is not part of fileName().
    // It does count in the hash below, so another query means another file. A name without a
    // suffix gets mp3.
    const QString name = QUrl(url).fileName();
    QString extension = QFileInfo(name).suffix();
    // Only a plain extension joins the hash; anything else from the URL is left out.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    if (!plain.match(extension).hasMatch())
        extension = QStringLiteral("mp3");
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(hash) + QLatin1Char('.') + extension;
}

void VoiceCache::discard(const QString &path)
{
    const QString folder = voiceFileDocumentPath();
    if (path.isEmpty() || folder.isEmpty())
        return;
    // Only files directly in the folder match; one in a subfolder has another absolutePath() and
    // stays.
    if (QFileInfo(path).absolutePath() == QFileInfo(folder).absoluteFilePath())
        QFile::remove(path);
}

void VoiceCache::fetch(const QString &url, Completion done)
{
    const quint64 ticket = ++m_latest;
    m_done = std::move(done);
    const QString path = cachedFilePath(url);
    if (path.isEmpty() || url.isEmpty()) {
        platform::Dispatch::main(this, [this, ticket, path] { deliver(ticket, path, {}); });
        return;
    }
    QPointer<VoiceCache> self(this);
    platform::Dispatch::background([self, url, path, ticket] {
        // An empty file counts as missing and is fetched again.
        const bool cached = QFileInfo(path).isFile() && QFileInfo(path).size() > 0;
        const QByteArray data = cached ? voiceCacheReadFile(path) : QByteArray();
        // The cache is looked at only back on the main thread, where it may have gone.
        platform::Dispatch::main([self, url, path, ticket, cached, data] {
            if (!self)
                return;
            if (cached)
                self->deliver(ticket, path, data);
            else
                self->download(url, path, ticket);
        });
    });
}

void VoiceCache::download(const QString &url, const QString &path, quint64 ticket)
{
    if (!m_owner) {
        deliver(ticket, path, {});
        return;
    }
    auto request = platform::HttpRequest::create(QUrl(url));
    request->setTimeout(kTimeoutMs);
    request->setOwner(m_owner);
    request->setDownloadDestinationPath(path);
    QPointer<VoiceCache> self(this);
    request->setFinishedCallback([self, path, ticket](platform::HttpRequest &reply) {
        if (!self)
            return;
        const int status = reply.statusCode();
        // size() is 0 for a file that does not exist, so a 200 reply without a stored body fails
        // here as well.
        if (status < 200 || status >= 300 || QFileInfo(path).size() <= 0) {
            // An error page, or an empty body: nothing is kept.
            if (status >= 200 && status < 300)
                QFile::remove(path);
            self->deliver(ticket, path, {});
            return;
        }
        platform::Dispatch::background([self, path, ticket] {
            const QByteArray data = voiceCacheReadFile(path);
            platform::Dispatch::main([self, path, ticket, data] {
                if (self)
                    self->deliver(ticket, path, data);
            });
        });
    });
    request->setFailedCallback([self, path, ticket](platform::HttpRequest &) {
        if (self)
            self->deliver(ticket, path, {});
    });
    request->startAsynchronous();
}

void VoiceCache::deliver(quint64 ticket, const QString &path, const QByteArray &data)
{
    // If clip A holds ticket 1 and a tap on B has raised m_latest to 2, A's result stops here; a
    // file it downloaded stays cached.
    if (ticket != m_latest || !m_done)
        return;
    // Moved out before the call, so that a completion which starts another fetch() does not have
    // its new m_done cleared.
    auto done = std::move(m_done);
    m_done = nullptr;
    done(path, data);
}

void VoiceCache::playClip(const QString &url, RecordAudio *player)
{
    QPointer<RecordAudio> target(player);
    // RecordAudio::play() only stops a clip that is still loaded, so the old one must end first or
    // the new one would not start.
    if (player)
        player->stopPlay();
    fetch(url, [target](const QString &path, const QByteArray &data) {
        if (!target)
            return;
        target->setForRecord(true);
        target->play(data, path);
    });
}

void VoiceCache::playClip(const QString &url, AudioPlayer *player, CustomVoiceView *view)
{
    QPointer<AudioPlayer> target(player);
    QPointer<CustomVoiceView> tapped(view);
    fetch(url, [target, tapped](const QString &path, const QByteArray &) {
        if (!target || !tapped)
            return;
        // The first tap on a view differs from voiceView() and loads the path; a second while it
        // plays goes straight to play(), which pauses. stop() must precede setVoiceView(), since
        // it clears the stored view.
        if (target->voiceView() != tapped) {
            target->stop();
            target->setVoiceView(tapped);
            target->setPathString(path);
        }
        target->play();
    });
}

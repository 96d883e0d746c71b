#include "media/video/ProgressiveVideoDownload.h"

#include "media/video/VideoDownloadFiles.h"

#include <QPointer>
#include <QUrl>

namespace {

constexpr qint64 kVideoDownloadUnannouncedCeiling = 2LL * 1024 * 1024 * 1024;

} // namespace

ProgressiveVideoDownload::ProgressiveVideoDownload(QObject *owner) : QObject(owner), m_owner(owner)
{
}

ProgressiveVideoDownload::~ProgressiveVideoDownload()
{
    cancel();
}

bool ProgressiveVideoDownload::isRunning() const
{
    return m_request && !m_request->isEnded();
}

ProgressiveVideoDownload::Start ProgressiveVideoDownload::start(const QString &url)
{
    // Two downloads must never write the one file at once.
    if (isRunning())
        return Start::AlreadyRunning;
    m_url = url;
    VideoDownloadFiles::prepareFor(url);
    m_completedFile = VideoDownloadFiles::completedFileFor(url);
    if (!m_completedFile.isEmpty()) {
        m_request.reset();
        return Start::PlayExisting;
    }
    VideoDownloadFiles::markPartial(url);
    auto request = platform::HttpRequest::create(QUrl(url));
    request->setOwner(m_owner);
    request->setDownloadDestinationPath(VideoDownloadFiles::finalFile());
    request->setTemporaryFileDownloadPath(VideoDownloadFiles::temporaryFile());
    request->setAllowResumeForFileDownloads(true);
    // A long video takes what it takes and is as long as it says; one that says nothing
    // must still end before it fills the phone.
    request->setMaxBodyBytes(-1);
    request->setMaxUnannouncedBodyBytes(kVideoDownloadUnannouncedCeiling);
    request->setReplyTimeLimit(0);
    // The player reads the file by its name in the server's folder while it arrives, and
    // goes on asking for ranges after the download has ended.
    request->setKeepsTemporaryFile(true);
    QPointer<ProgressiveVideoDownload> self(this);
    request->setBytesReceivedCallback([self](platform::HttpRequest &, qint64 received, qint64 total) {
        if (self)
            self->bytesReceived(received, total);
    });
    request->setFinishedCallback([self](platform::HttpRequest &r) {
        if (self)
            self->finished(r);
    });
    request->setFailedCallback([self](platform::HttpRequest &r) {
        if (self && r.error() != platform::HttpError::Cancelled)
            self->failed();
    });
    m_request = request;
    request->startAsynchronous();
    return Start::Downloading;
}

void ProgressiveVideoDownload::bytesReceived(qint64 received, qint64 expectedTotal)
{
    VideoDownloadFiles::setFileLength(double(qMax<qint64>(0, expectedTotal)));
    m_received += quint64(qMax<qint64>(0, received));
    if (!m_isPlay && m_received > VideoDownloadFiles::kStartThreshold) {
        m_isPlay = true;
        if (auto ready = onReadyToPlay)
            ready();
    }
}

void ProgressiveVideoDownload::finished(platform::HttpRequest &request)
{
    if (request.statusCode() < 200 || request.statusCode() >= 300) {
        // An error page is never the video; the download left both files alone.
        failed();
        return;
    }
    VideoDownloadFiles::markCompleted(m_url);
    if (!m_isPlay) {
        // A video shorter than the threshold plays once it is all there.
        m_isPlay = true;
        if (auto ready = onReadyToPlay)
            ready();
    }
}

void ProgressiveVideoDownload::failed()
{
    if (auto failure = onFailed)
        failure();
}

void ProgressiveVideoDownload::cancel()
{
    if (m_request) {
        const platform::HttpRequestPtr request = std::move(m_request);
        m_request.reset();
        request->clearCallbacksAndCancel();
    }
}

void ProgressiveVideoDownload::clear()
{
    VideoDownloadFiles::setFileLength(0);
    m_received = 0;
    VideoDownloadFiles::clearCachedFile();
}

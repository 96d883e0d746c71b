#pragma once

// The download behind the two video screens: the video goes to VideoDownloadFiles' folders
// while the file server hands the growing file to the movie player. It tells its screen
// when the player may start (more than kStartThreshold bytes arrived, or the whole video
// when it is shorter) and when the download failed.
//
//   m_download = new ProgressiveVideoDownload(this);   // the screen owns it and the request
//   m_download->onReadyToPlay = [this] { playVideo(); };
//   m_download->onFailed = [this] { ... };
//   if (m_download->start(url) == ProgressiveVideoDownload::Start::PlayExisting) ...

#include "platform/net/HttpRequest.h"

#include <QObject>
#include <QString>

#include <functional>

class ProgressiveVideoDownload : public QObject {
    Q_OBJECT
public:
    enum class Start {
        PlayExisting,    // the final folder holds this video complete: play completedFile()
        Downloading,
        AlreadyRunning,  // a download runs; nothing new started
    };

    // `owner` (the screen) owns the request on the shared queue.
    explicit ProgressiveVideoDownload(QObject *owner);
    ~ProgressiveVideoDownload() override;

    Start start(const QString &url);
    QString completedFile() const { return m_completedFile; }

    bool isRunning() const;
    // Bytes received by this screen's downloads (the screen's running count).
    quint64 received() const { return m_received; }
    // Whether the download has started the player (set once per download).
    bool isPlay() const { return m_isPlay; }
    void setIsPlay(bool isPlay) { m_isPlay = isPlay; }

    // Stops the download; no callback runs afterwards.
    void cancel();
    // Closing: "file_length" 0, the count 0, the video deleted from both folders.
    void clear();

    std::function<void()> onReadyToPlay;
    std::function<void()> onFailed;

private:
    void bytesReceived(qint64 received, qint64 expectedTotal);
    void finished(platform::HttpRequest &request);
    void failed();

    QObject *m_owner;
    platform::HttpRequestPtr m_request;
    QString m_url;
    QString m_completedFile;
    quint64 m_received = 0;
    bool m_isPlay = false;
};

#pragma once

// The voice cache: clips fetched once from their URL into Library/Caches/RichChat/voice and
// played from there. A screen that plays clips owns one VoiceCache; its downloads belong to
// the screen (cancelled with the screen's requests, never reported once it is gone).
//
//   m_voiceCache = new VoiceCache(this);                      // `this`: the screen
//   m_voiceCache->playClip(url, m_recordAudio);               // notices
//   m_voiceCache->playClip(url, m_audioPlayer, tappedView);   // the other lists
//
// A clip's file is named by the SHA-1 of its whole URL (so two clips that share a file
// name stay apart, and no text from the server reaches a path) plus the URL's extension.
// Only a complete, non-empty 2xx reply is kept; a failed fetch leaves no file, so the
// next tap fetches again.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AudioPlayer;
class CustomVoiceView;
class RecordAudio;

class VoiceCache : public QObject {
    Q_OBJECT
public:
    // The clip's file and its bytes; empty bytes when it could not be had.
    using Completion = std::function<void(const QString &path, const QByteArray &data)>;

    static constexpr int kTimeoutMs = 30000;

    explicit VoiceCache(QObject *owner);

    // The cache folder, created when missing; empty when it cannot be.
    static QString voiceFileDocumentPath();
    // Where the clip of `url` is (or will be) kept; empty when there is no cache folder.
    static QString cachedFilePath(const QString &url);
    // Removes a file of the cache folder that turned out not to play; other paths are left.
    static void discard(const QString &path);

    // The clip from the cache, or fetched into it. Only the latest fetch of this cache
    // reports: a tap on another clip supersedes a fetch still under way.
    void fetch(const QString &url, Completion done);

    // The caller's part of playing a clip: fetch it, then hand it to the player.
    void playClip(const QString &url, RecordAudio *player);
    void playClip(const QString &url, AudioPlayer *player, CustomVoiceView *view);

private:
    void deliverFromFile(const QString &path, quint64 ticket);
    void download(const QString &url, const QString &path, quint64 ticket);
    void deliver(quint64 ticket, const QString &path, const QByteArray &data);

    QPointer<QObject> m_owner;
    quint64 m_latest = 0;
    Completion m_done;
};

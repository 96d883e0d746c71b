#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <QVideoFrame>

#include <functional>

class QVideoSink;

namespace platform {

// Turns a video sink's frames into images away from the main thread and hands the newest
// one to `onImage` on the converter's thread; frames that come while one is converted are
// dropped but for the latest.
//
// The sink's frames come through the main thread while the player's streaming thread waits
// for it, and gives up (the player reports a resource error) when that takes over ~300 ms.
// The first conversion sets up the graphics stack the conversion runs on, which takes about
// that long on a real display, so no conversion may run on the main thread.
//
//   m_converter = new VideoFrameConverter(sink, [this](const QImage &image) { show(image); }, this);
class VideoFrameConverter : public QObject {
    Q_OBJECT
public:
    VideoFrameConverter(QVideoSink *sink, std::function<void(const QImage &)> onImage, QObject *parent = nullptr);
    // Waits for a conversion under way; no image is handed over afterwards.
    ~VideoFrameConverter() override;

private:
    void take(const QVideoFrame &frame);
    void convertPending();

    std::function<void(const QImage &)> m_onImage;
    QThreadPool m_worker;
    QMutex m_lock;
    QVideoFrame m_pending;
    bool m_converting = false;
    bool m_closing = false;
};

} // namespace platform

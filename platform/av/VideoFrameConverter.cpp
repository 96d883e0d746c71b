/*
 * Passes frames from the sink to one worker thread through a single slot, m_pending, guarded by
 * m_lock. take() fills the slot and starts the loop only when none runs; convertPending() empties
 * it until nothing is left.
 */
#include "platform/av/VideoFrameConverter.h"

#include <QMutexLocker>
#include <QPointer>
#include <QVideoSink>

namespace platform {

VideoFrameConverter::VideoFrameConverter(QVideoSink *sink, std::function<void(const QImage &)> onImage, QObject *parent)
    : QObject(parent), m_onImage(std::move(onImage))
{
    // One thread kept for the converter's life: the conversion's set-up belongs to its thread.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
    connect(sink, &QVideoSink::videoFrameChanged, this, &VideoFrameConverter::take);
}

VideoFrameConverter::~VideoFrameConverter()
{
    {
        QMutexLocker lock(&m_lock);
        m_closing = true;
        m_pending = QVideoFrame();
    }
    m_worker.waitForDone();
}

void VideoFrameConverter::take(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    QMutexLocker lock(&m_lock);
    m_pending = frame;
    // A running loop fetches the new frame itself: if frames 2 and 3 arrive while 1 converts, 3
    // overwrites 2.
    if (m_converting || m_closing)
        return;
    m_converting = true;
    m_worker.start([this] { convertPending(); });
}

void VideoFrameConverter::convertPending()
{
    for (;;) {
        QVideoFrame frame;
        {
            QMutexLocker lock(&m_lock);
            if (m_closing || !m_pending.isValid()) {
                // Cleared under the lock that found the slot empty, so the next take() starts a
                // new loop instead of leaving its frame waiting.
                m_converting = false;
                return;
            }
            frame = m_pending;
            m_pending = QVideoFrame();
        }
        const QImage image = frame.toImage();
        if (image.isNull())
            continue;
        // Delivered on the converter's thread; dropped if the converter is gone by then.
        QMetaObject::invokeMethod(this, [this, image] {
            if (m_onImage)
                m_onImage(image);
        }, Qt::QueuedConnection);
    }
}

} // namespace platform

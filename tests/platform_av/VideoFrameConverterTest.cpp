#include "platform/av/VideoFrameConverter.h"

#include "support/TestSupport.h"

#include <QThread>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 64 x 48 frame of one colour, as a player's sink receives it (32-bit BGRA in memory).
QVideoFrame videoFrameFilled(QRgb colour)
{
    QVideoFrame frame(QVideoFrameFormat(QSize(64, 48), QVideoFrameFormat::Format_BGRX8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < 48; ++y) {
        auto *row = reinterpret_cast<quint32 *>(frame.bits(0) + y * frame.bytesPerLine(0));
        for (int x = 0; x < 64; ++x)
            row[x] = 0xff000000u | colour;
    }
    frame.unmap();
    return frame;
}

} // namespace

TEST(VideoFrameConverterTest, TheNewestFrameArrivesAsAPictureOnTheConvertersThread)
{
    QVideoSink sink;
    QList<QImage> images;
    bool onMainThread = true;
    platform::VideoFrameConverter converter(&sink, [&](const QImage &image) {
        onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
        images << image;
    });

    sink.setVideoFrame(videoFrameFilled(qRgb(255, 0, 0)));
    ASSERT_TRUE(testsupport::waitFor([&] { return !images.isEmpty(); }));
    EXPECT_EQ(images.last().size(), QSize(64, 48));
    EXPECT_EQ(images.last().pixel(10, 10) | 0xff000000u, qRgb(255, 0, 0));

    // A burst: frames that come while one is converted give way to the latest, which is the
    // last picture handed over.
    const QRgb burst[] = {qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(0, 255, 255)};
    images.clear();
    for (const QRgb colour : burst)
        sink.setVideoFrame(videoFrameFilled(colour));
    ASSERT_TRUE(testsupport::waitFor([&] { return !images.isEmpty() && (images.last().pixel(10, 10) | 0xff000000u) == qRgb(0, 255, 255); }));
    testsupport::spin(std::chrono::milliseconds(100));
    EXPECT_LE(images.size(), 4);
    EXPECT_EQ(images.last().pixel(10, 10) | 0xff000000u, qRgb(0, 255, 255));
    EXPECT_TRUE(onMainThread);
}

TEST(VideoFrameConverterTest, NoPictureIsHandedOverOnceTheConverterIsGone)
{
    QVideoSink sink;
    int handedOver = 0;
    auto converter = std::make_unique<platform::VideoFrameConverter>(&sink, [&](const QImage &) { ++handedOver; });
    sink.setVideoFrame(videoFrameFilled(qRgb(10, 20, 30)));
    converter.reset();
    testsupport::spin(std::chrono::milliseconds(200));
    EXPECT_EQ(handedOver, 0);
    // The sink outlives the converter: its next frame reaches no one.
    sink.setVideoFrame(videoFrameFilled(qRgb(30, 20, 10)));
    testsupport::spin(std::chrono::milliseconds(100));
    EXPECT_EQ(handedOver, 0);
}

#pragma once

// AMR-NB voice data (the "#!AMR\n" storage format, or such frames inside a 3GP file) to a
// WAV file image of 8000 Hz mono 16-bit PCM. Everything here reads outside bytes: each
// step checks its bounds before it reads, and a frame never exceeds the 32-byte buffer.
//
//   const QByteArray wav = AmrToWave::amrDataToWave(clip);   // empty: not playable AMR

#include <QByteArray>

class AmrToWave {
public:
    AmrToWave() = delete;

    static constexpr int kFrameBufferSize = 32;
    static constexpr int kSamplesPerFrame = 160;
    static constexpr int kPcmBytesPerFrame = kSamplesPerFrame * 2;
    static constexpr int kWaveHeaderSize = 48;

    // The WAV image, or empty data when the input is no AMR (after unwrapping a 3GP file),
    // its first frame cannot be taken or the decoder's library (VoiceCodecs) cannot be opened.
    static QByteArray amrDataToWave(const QByteArray &data);
    // "#!AMR\n" and the payload of the first "mdat" among the top-level boxes that follow
    // "ftyp"; the input unchanged when it is no 3GP file; empty data for a 3GP file whose
    // boxes are malformed or have no "mdat".
    static QByteArray amrExtractFromThreeGP(const QByteArray &data);

    // The frame at `position` copied into `frame` (zeroed first). amrFirstFrame takes no
    // frame without speech data (1 byte long); both give the frame's size in bytes, header
    // byte included, or 0 when no whole frame lies there.
    static int amrFirstFrame(const unsigned char *bytes, qsizetype position, qsizetype length,
                             unsigned char frame[kFrameBufferSize], int *frameSize, unsigned char *headerByte);
    static int amrNextFrame(const unsigned char *bytes, qsizetype position, qsizetype length,
                            unsigned char frame[kFrameBufferSize]);
    // Size in bytes, header included, of a frame of that type (bits 3 to 6 of its header).
    static int frameSizeForType(int frameType);

    // Appends the 48-byte header for `frameCount` frames of PCM.
    static void waveHeaderWrite(QByteArray &output, int frameCount);
};

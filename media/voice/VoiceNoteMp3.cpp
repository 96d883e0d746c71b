// The MP3 conversion of a voice note, kept apart from the recorder's screens so that it
// links on its own.

#include "media/voice/VoiceNoteRecorder.h"

#include <QIODevice>

#include <lame/lame.h>

namespace {
constexpr int kVoiceNoteFramesPerBlock = 8192;
constexpr int kVoiceNoteBytesPerFrame = 4;
constexpr int kVoiceNoteMp3BufferBytes = 8192;

// Owns the encoder for the length of one conversion.
struct VoiceNoteLame {
    lame_global_flags *flags = lame_init();
    ~VoiceNoteLame()
    {
        if (flags)
            lame_close(flags);
    }
};
} // namespace

bool VoiceNoteRecorder::encodePcmToMp3(QIODevice &pcm, QIODevice &mp3)
{
    VoiceNoteLame lame;
    if (!lame.flags)
        return false;
    lame_set_in_samplerate(lame.flags, 11025);
    lame_set_VBR(lame.flags, vbr_default);
    if (lame_init_params(lame.flags) < 0)
        return false;

    short pcmBuffer[kVoiceNoteFramesPerBlock * 2];
    unsigned char mp3Buffer[kVoiceNoteMp3BufferBytes];
    for (;;) {
        // Whole frames only: a torn last frame is left out, as a frame-wise read would.
        qint64 got = 0;
        const qint64 want = qint64(sizeof pcmBuffer);
        while (got < want) {
            const qint64 n = pcm.read(reinterpret_cast<char *>(pcmBuffer) + got, want - got);
            if (n <= 0)
                break;
            got += n;
        }
        const int frames = int(got / kVoiceNoteBytesPerFrame);
        int written = 0;
        if (frames > 0)
            written = lame_encode_buffer_interleaved(lame.flags, pcmBuffer, frames, mp3Buffer, sizeof mp3Buffer);
        else
            written = lame_encode_flush(lame.flags, mp3Buffer, sizeof mp3Buffer);
        if (written < 0)
            return false;
        if (written > 0 && mp3.write(reinterpret_cast<const char *>(mp3Buffer), written) != written)
            return false;
        if (frames == 0)
            return true;
    }
}

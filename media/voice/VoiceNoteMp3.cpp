// The MP3 conversion of a voice note, kept apart from the recorder's screens so that it
// links on its own.

#include "media/voice/VoiceNoteRecorder.h"

#include "media/voice/VoiceCodecs.h"
#include "media/voice/VoiceCodecsModule.h"

#include <QIODevice>

namespace {
constexpr int kVoiceNoteFramesPerBlock = 8192;
constexpr int kVoiceNoteBytesPerFrame = 4;
constexpr int kVoiceNoteMp3BufferBytes = 8192;

// Owns the encoder for the length of one conversion.
struct VoiceNoteLame {
    explicit VoiceNoteLame(const VoiceCodecsModule &codecs)
        : codecs(codecs)
        , flags(codecs.lameInit())
    {
    }
    ~VoiceNoteLame()
    {
        if (flags)
            codecs.lameClose(flags);
    }
    VoiceNoteLame(const VoiceNoteLame &) = delete;
    VoiceNoteLame &operator=(const VoiceNoteLame &) = delete;

    const VoiceCodecsModule &codecs;
    lame_global_flags *flags;
};
} // namespace

bool VoiceNoteRecorder::encodePcmToMp3(QIODevice &pcm, QIODevice &mp3)
{
    const VoiceCodecsModule *codecs = VoiceCodecs::module();
    if (!codecs)
        return false;
    VoiceNoteLame lame(*codecs);
    if (!lame.flags)
        return false;
    codecs->lameSetInSamplerate(lame.flags, 11025);
    codecs->lameSetVbr(lame.flags, vbr_default);
    if (codecs->lameInitParams(lame.flags) < 0)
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
            written = codecs->lameEncodeBufferInterleaved(lame.flags, pcmBuffer, frames, mp3Buffer, sizeof mp3Buffer);
        else
            written = codecs->lameEncodeFlush(lame.flags, mp3Buffer, sizeof mp3Buffer);
        if (written < 0)
            return false;
        if (written > 0 && mp3.write(reinterpret_cast<const char *>(mp3Buffer), written) != written)
            return false;
        if (frames == 0)
            return true;
    }
}

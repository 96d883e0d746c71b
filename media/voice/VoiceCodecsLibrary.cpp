// The entry of the voice codecs' library (see VoiceCodecs.h and the top CMakeLists.txt):
// libmp3lame and opencore-amrnb are linked here alone.

#include "media/voice/VoiceCodecsModule.h"

#include <QtGlobal>

namespace {

const VoiceCodecsModule voiceCodecsModule = {
    lame_init,
    lame_close,
    lame_set_in_samplerate,
    lame_set_VBR,
    lame_init_params,
    lame_encode_buffer_interleaved,
    lame_encode_flush,
    Decoder_Interface_init,
    Decoder_Interface_exit,
    Decoder_Interface_Decode,
};

} // namespace

extern "C" Q_DECL_EXPORT const VoiceCodecsModule *brightwickVoiceCodecsModule()
{
    return &voiceCodecsModule;
}

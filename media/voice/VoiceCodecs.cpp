/*
 * Resolves the codec library's function table once and keeps the result, so a failed open is not
 * retried.
 */
#include "media/voice/VoiceCodecs.h"

#include "media/voice/VoiceCodecsModule.h"
#include "platform/foundation/LateLibrary.h"

const VoiceCodecsModule *VoiceCodecs::module()
{
    static const VoiceCodecsModule *loaded =
        platform::LateLibrary::module<VoiceCodecsModule>(QStringLiteral(BW_VOICECODECS_MODULE), "brightwickVoiceCodecsModule");
    return loaded;
}

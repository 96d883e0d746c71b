#pragma once

// What the voice codecs' library hands to the program that opens it: the functions of the
// MP3 encoder (libmp3lame) and the AMR-NB decoder (opencore) the voice notes use, typed by
// their own headers.

#include <lame/lame.h>
#include <opencore-amrnb/interf_dec.h>

struct VoiceCodecsModule {
    decltype(&lame_init) lameInit;
    decltype(&lame_close) lameClose;
    decltype(&lame_set_in_samplerate) lameSetInSamplerate;
    decltype(&lame_set_VBR) lameSetVbr;
    decltype(&lame_init_params) lameInitParams;
    decltype(&lame_encode_buffer_interleaved) lameEncodeBufferInterleaved;
    decltype(&lame_encode_flush) lameEncodeFlush;
    decltype(&Decoder_Interface_init) amrDecoderInit;
    decltype(&Decoder_Interface_exit) amrDecoderExit;
    decltype(&Decoder_Interface_Decode) amrDecode;
};

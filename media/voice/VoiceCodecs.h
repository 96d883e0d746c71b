#pragma once

struct VoiceCodecsModule;

// The MP3 encoder and the AMR-NB decoder are in a library of their own, opened with the first
// voice note that is converted, so that start-up does not load them.
class VoiceCodecs {
public:
    VoiceCodecs() = delete;

    // The library's functions, opened on the first call; null (logged once) when it cannot be
    // opened, and no voice note can then be converted.
    static const VoiceCodecsModule *module();
};

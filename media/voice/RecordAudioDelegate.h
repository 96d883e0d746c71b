#pragma once

// What RecordAudio tells the screen that plays notice clips.
class RecordAudioDelegate {
public:
    virtual ~RecordAudioDelegate() = default;
    // 0 playback started; 1 stopped, finished or could not start; 2 the clip could not be
    // decoded while it played.
    virtual void RecordStatus(int status) = 0;
    // The recorder's input level (0 ... 1).
    virtual void recordVolumn(double level) = 0;
};

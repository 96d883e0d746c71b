#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace devserver {

// The voice clips and the song the resource host serves: short tunes of sine notes,
// encoded to MP3 (11025 Hz mono, constant 32 kbit/s, so players read their length from
// the size) when first asked for, then kept.
class SampleClips {
public:
    struct Clip {
        QString path;      // "/voice/notice/voice.mp3"
        double seconds;
        int baseNote;      // the tune's lowest note, in semitones above 220 Hz
    };

    static const QList<Clip> &clips();
    // The MP3 bytes of the clip at `path`; empty when there is none.
    static QByteArray mp3(const QString &path);
    // MP3 of a tune of that length (for fixtures and benchmarks).
    static QByteArray encodeTune(double seconds, int baseNote);
};

} // namespace devserver

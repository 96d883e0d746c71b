#pragma once

#include <QByteArray>
#include <QHash>

namespace devserver {

// Plays an MPEG-TS clip round and round as one endless stream: each turn's clock values
// (PCR, PTS, DTS) run on from the last turn's and every stream's continuity counter carries
// on, so a player sees a live camera instead of a clip that jumps back.
//
//   TsLoop loop(clip, 20 * TsLoop::kTicksPerSecond);
//   sink.write(loop.next(16 * 1024));   // whole 188-byte packets, forever
class TsLoop {
public:
    static constexpr qint64 kTicksPerSecond = 90000;
    static constexpr int kPacketSize = 188;

    // `clip` is cut to whole packets; `turnTicks` is its length on the 90 kHz clock.
    TsLoop(const QByteArray &clip, qint64 turnTicks);

    // The next packets, at most `maxBytes` (at least one packet); empty for a clip without
    // a whole packet.
    QByteArray next(qsizetype maxBytes);
    int turn() const { return m_turn; }

private:
    void rewrite(char *packet);

    QByteArray m_clip;
    qint64 m_turnTicks;
    qsizetype m_offset = 0;
    int m_turn = 0;
    QHash<int, int> m_counters;
};

} // namespace devserver

// The devserver's live camera loop, fed any clip: it hands out whole packets only, each the
// clip's packet at its place in the loop. In the first turn only the continuity counters
// change; later turns may also move the clock fields but never a packet's sync byte or
// stream. Every stream's counter runs on by one with each packet that carries a payload,
// across the turns too, and a packet without one keeps its counter.
//
// Input: one byte giving the most bytes asked for at a time (in steps of 8), then the clip.

#include "fuzz/FuzzTarget.h"

#include "tools/devserver/TsLoop.h"

#include <QHash>

#include <algorithm>

BW_FUZZ_TARGET(ts_loop)
{
    using devserver::TsLoop;
    if (size < 1)
        return 0;
    const qsizetype chunk = qsizetype(data[0]) * 8;
    const QByteArray clip = fuzzsupport::bytes(data + 1, size - 1);
    const qsizetype packets = clip.size() / TsLoop::kPacketSize;
    TsLoop loop(clip, 20 * TsLoop::kTicksPerSecond);
    if (packets == 0) {
        BW_FUZZ_CHECK(loop.next(chunk).isEmpty());
        return 0;
    }

    QHash<int, int> counters;
    qsizetype at = 0;
    // Two turns and the start of a third.
    while (at < 2 * packets + 3) {
        const QByteArray out = loop.next(chunk);
        BW_FUZZ_CHECK(out.size() == std::max<qsizetype>(1, chunk / TsLoop::kPacketSize) * TsLoop::kPacketSize);
        for (qsizetype i = 0; i < out.size(); i += TsLoop::kPacketSize, ++at) {
            const auto *got = reinterpret_cast<const uchar *>(out.constData() + i);
            const auto *was = reinterpret_cast<const uchar *>(clip.constData() + (at % packets) * TsLoop::kPacketSize);
            BW_FUZZ_CHECK(got[0] == was[0] && got[1] == was[1] && got[2] == was[2] && (got[3] & 0xf0) == (was[3] & 0xf0));
            if (at < packets) {
                BW_FUZZ_CHECK(std::equal(got + 4, got + TsLoop::kPacketSize, was + 4));
            }
            const int control = (was[3] >> 4) & 0x03;
            // A packet that is no packet (no sync byte) or whose adaptation field overruns it
            // is passed on as it is.
            const bool readable = was[0] == 0x47 && !((control & 0x02) && was[4] > TsLoop::kPacketSize - 5);
            if (!readable) {
                BW_FUZZ_CHECK(std::equal(got, got + TsLoop::kPacketSize, was));
                continue;
            }
            if (!(control & 0x01)) {
                BW_FUZZ_CHECK(got[3] == was[3]);
                continue;
            }
            const int pid = (was[1] & 0x1f) << 8 | was[2];
            const auto counter = counters.constFind(pid);
            BW_FUZZ_CHECK((got[3] & 0x0f) == (counter == counters.constEnd() ? (was[3] & 0x0f) : (*counter + 1) & 0x0f));
            counters.insert(pid, got[3] & 0x0f);
        }
        BW_FUZZ_CHECK(loop.turn() == (at - 1) / packets);
    }
    return 0;
}

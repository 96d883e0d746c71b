#include "tools/devserver/TsLoop.h"

namespace devserver {

namespace {

constexpr quint64 kTsLoopClockMask = (quint64(1) << 33) - 1;

// A PTS or DTS: 33 bits over five bytes with marker bits; the top nibble says which it is.
quint64 tsLoopReadStamp(const uchar *b)
{
    return (quint64(b[0] >> 1) & 0x07) << 30 | quint64(b[1]) << 22 | quint64(b[2] >> 1) << 15 | quint64(b[3]) << 7
           | quint64(b[4] >> 1);
}

void tsLoopWriteStamp(uchar *b, quint64 stamp)
{
    b[0] = uchar((b[0] & 0xf0) | ((stamp >> 29) & 0x0e) | 1);
    b[1] = uchar(stamp >> 22);
    b[2] = uchar(((stamp >> 14) & 0xfe) | 1);
    b[3] = uchar(stamp >> 7);
    b[4] = uchar(((stamp << 1) & 0xfe) | 1);
}

} // namespace

TsLoop::TsLoop(const QByteArray &clip, qint64 turnTicks)
    : m_clip(clip.left(clip.size() - clip.size() % kPacketSize)), m_turnTicks(turnTicks)
{
}

QByteArray TsLoop::next(qsizetype maxBytes)
{
    if (m_clip.isEmpty())
        return {};
    const qsizetype packets = std::max<qsizetype>(1, maxBytes / kPacketSize);
    QByteArray out;
    out.reserve(packets * kPacketSize);
    for (qsizetype i = 0; i < packets; ++i) {
        if (m_offset >= m_clip.size()) {
            m_offset = 0;
            ++m_turn;
        }
        const qsizetype at = out.size();
        out.append(m_clip.constData() + m_offset, kPacketSize);
        m_offset += kPacketSize;
        rewrite(out.data() + at);
    }
    return out;
}

void TsLoop::rewrite(char *packet)
{
    auto *p = reinterpret_cast<uchar *>(packet);
    if (p[0] != 0x47)
        return;
    const int pid = (p[1] & 0x1f) << 8 | p[2];
    const int control = (p[3] >> 4) & 0x03;
    const quint64 shift = quint64(m_turn) * quint64(m_turnTicks);
    int payload = 4;
    if (control & 0x02) {
        const int fieldLength = p[4];
        if (fieldLength > kPacketSize - 5)
            return;
        // The programme clock: a 33-bit base on the 90 kHz clock and a 9-bit extension.
        if (shift && fieldLength >= 7 && (p[5] & 0x10)) {
            const quint64 base = (quint64(p[6]) << 25 | quint64(p[7]) << 17 | quint64(p[8]) << 9 | quint64(p[9]) << 1
                                  | quint64(p[10] >> 7));
            const quint64 moved = (base + shift) & kTsLoopClockMask;
            p[6] = uchar(moved >> 25);
            p[7] = uchar(moved >> 17);
            p[8] = uchar(moved >> 9);
            p[9] = uchar(moved >> 1);
            p[10] = uchar(((moved & 1) << 7) | (p[10] & 0x7f));
        }
        payload = 5 + fieldLength;
    }
    if (control & 0x01) {
        // A payload continues its stream's counter; a packet without one repeats it.
        const auto counter = m_counters.constFind(pid);
        const int next = counter == m_counters.constEnd() ? (p[3] & 0x0f) : (*counter + 1) & 0x0f;
        p[3] = uchar((p[3] & 0xf0) | next);
        m_counters.insert(pid, next);
        // The start of a PES packet of an audio or video stream carries its PTS and DTS.
        uchar *pes = p + payload;
        const bool starts = (p[1] & 0x40) && payload + 19 <= kPacketSize && pes[0] == 0 && pes[1] == 0 && pes[2] == 1;
        if (shift && starts && pes[3] >= 0xc0 && pes[3] <= 0xef) {
            const int stamps = pes[7] >> 6;
            if (stamps & 0x02)
                tsLoopWriteStamp(pes + 9, (tsLoopReadStamp(pes + 9) + shift) & kTsLoopClockMask);
            if (stamps == 0x03)
                tsLoopWriteStamp(pes + 14, (tsLoopReadStamp(pes + 14) + shift) & kTsLoopClockMask);
        }
    }
}

} // namespace devserver

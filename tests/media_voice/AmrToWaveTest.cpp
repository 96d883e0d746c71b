#include "media/voice/AmrToWave.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray amrFixture(const QString &name)
{
    QFile file(testsupport::fixturePath(QStringLiteral("voice/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

quint32 amrLittle32(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

quint32 amrLittle16(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

QByteArray bigEndian32(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// A 3GP file: a 28-byte ftyp box followed by the given boxes.
QByteArray threeGp(const QByteArray &boxes)
{
    return bigEndian32(28) + "ftyp3gp4" + bigEndian32(0) + "isom3gp43gp5" + boxes;
}

} // namespace

// Each clip decodes to the PCM that sox decodes from it (the .raw fixtures), behind a
// header that counts its frames.
TEST(AmrToWave, DecodesAsSoxDoes)
{
    const struct {
        const char *input;
        const char *soxPcm;
    } cases[] = {
        {"mode7.amr", "mode7.raw"},     // ten 12.2 kbit/s frames, the last ending the data
        {"mode0.amr", "mode0.raw"},
        {"mode4.amr", "mode4.raw"},
        {"mixed07.amr", "mixed07.raw"}, // 4.75 and 12.2 kbit/s frames in turn
        {"ftyp28.3gp", "mode7.raw"},    // mdat right after a 28-byte ftyp
        {"ffmpeg.3gp", "mode7.raw"},    // ftyp, free, mdat, moov
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const QByteArray wave = AmrToWave::amrDataToWave(amrFixture(QString::fromLatin1(c.input)));
        const QByteArray pcm = amrFixture(QString::fromLatin1(c.soxPcm));
        ASSERT_EQ(wave.size(), 48 + pcm.size());
        EXPECT_EQ(wave.left(4), "RIFF");
        EXPECT_EQ(amrLittle32(wave, 4), quint32(pcm.size() + 40));
        EXPECT_EQ(wave.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(amrLittle32(wave, 16), 20u);
        EXPECT_EQ(amrLittle16(wave, 20), 1u);
        EXPECT_EQ(amrLittle16(wave, 22), 1u);
        EXPECT_EQ(amrLittle32(wave, 24), 8000u);
        EXPECT_EQ(amrLittle32(wave, 28), 16000u);
        EXPECT_EQ(amrLittle16(wave, 32), 2u);
        EXPECT_EQ(amrLittle16(wave, 34), 16u);
        EXPECT_EQ(amrLittle32(wave, 36), 0u);
        EXPECT_EQ(wave.mid(40, 4), "data");
        EXPECT_EQ(amrLittle32(wave, 44), quint32(pcm.size()));
        EXPECT_TRUE(wave.mid(48) == pcm);
    }
    EXPECT_EQ(AmrToWave::amrDataToWave(amrFixture(QStringLiteral("mode7.amr"))).size(), 3248);
}

// A last frame cut short is left out; the frames before it decode as in the whole clip.
TEST(AmrToWave, CutLastFrameIsLeftOut)
{
    const QByteArray clip = amrFixture(QStringLiteral("mode7.amr"));
    const QByteArray wave = AmrToWave::amrDataToWave(clip.left(clip.size() - 1));
    ASSERT_EQ(wave.size(), 48 + 9 * 320);
    EXPECT_EQ(amrLittle32(wave, 44), 9u * 320u);
    EXPECT_TRUE(wave.mid(48) == amrFixture(QStringLiteral("mode7.raw")).left(9 * 320));
}

TEST(AmrToWave, InputThatIsNoPlayableAmrGivesNothing)
{
    const QByteArray frame = amrFixture(QStringLiteral("mode7.amr")).mid(6, 32);
    const QByteArray mdat = bigEndian32(8 + 32) + "mdat" + frame;
    const struct {
        const char *name;
        QByteArray input;
    } cases[] = {
        {"empty", QByteArray()},
        {"only the magic", QByteArray("#!AMR\n")},
        {"a first frame cut short", QByteArray("#!AMR\n") + frame.left(20)},
        {"a first frame without speech data", QByteArray("#!AMR\n") + char(0x7C) + frame},
        {"text", QByteArray("<html><body>404 Not Found</body></html>")},
        {"49 bytes of 3GP", threeGp(QByteArray(21, '\0')).left(49)},
        {"a box size of 0xFFFFFFFF", threeGp(bigEndian32(0xFFFFFFFFu) + "free" + QByteArray(40, '\0') + mdat)},
        {"a box size of 0", threeGp(bigEndian32(0) + "free" + QByteArray(40, '\0') + mdat)},
        {"a box size of 4", threeGp(bigEndian32(4) + "free" + QByteArray(40, '\0') + mdat)},
        {"an mdat running past the end", threeGp(bigEndian32(8 + 64) + "mdat" + frame + frame.left(10))},
        {"an ftyp size below 16", bigEndian32(12) + "ftyp3gp4" + QByteArray(4, '\0') + mdat + mdat},
        {"an ftyp size past the end", bigEndian32(400) + "ftyp3gp4" + QByteArray(4, '\0') + mdat + mdat},
        {"no mdat", threeGp(bigEndian32(48) + "moov" + QByteArray(40, '\0'))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(AmrToWave::amrDataToWave(c.input).isEmpty());
    }
    // The same mdat after a well-formed free box is found.
    EXPECT_EQ(AmrToWave::amrDataToWave(threeGp(bigEndian32(48) + "free" + QByteArray(40, '\0') + mdat)).size(),
              48 + 320);
}

TEST(AmrToWave, FrameSizesOfEveryType)
{
    const int sizes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 7, 6, 6, 1, 1, 1, 1};
    for (int type = 0; type < 16; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(AmrToWave::frameSizeForType(type), sizes[type]);
        // A frame of this type followed by plenty of bytes: the copy is that size and no more.
        QByteArray data(40, char(0x55));
        data[0] = char(type << 3 | 0x04);
        unsigned char frame[AmrToWave::kFrameBufferSize];
        const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
        EXPECT_EQ(AmrToWave::amrNextFrame(bytes, 0, data.size(), frame), sizes[type]);
        for (int i = sizes[type]; i < AmrToWave::kFrameBufferSize; ++i)
            ASSERT_EQ(frame[i], 0) << i;
        int size = 0;
        unsigned char header = 0;
        EXPECT_EQ(AmrToWave::amrFirstFrame(bytes, 0, data.size(), frame, &size, &header), sizes[type] > 1 ? sizes[type] : 0);
        // One byte short of the frame: nothing is taken.
        EXPECT_EQ(AmrToWave::amrNextFrame(bytes, 0, sizes[type] - 1, frame), 0);
    }
}

// Random bytes, some behind the AMR magic or a 3GP head: either nothing or a WAV image whose
// header agrees with its size.
TEST(AmrToWave, RandomInputNeverBreaksTheReader)
{
    QRandomGenerator random(20261214);
    const QByteArray heads[] = {QByteArray(), QByteArray("#!AMR\n"), threeGp(QByteArray()),
                                threeGp(bigEndian32(16) + "mdat")};
    for (int round = 0; round < 3000; ++round) {
        QByteArray data = heads[round % 4];
        const int length = int(random.bounded(300));
        for (int i = 0; i < length; ++i)
            data.append(char(random.bounded(256)));
        const QByteArray wave = AmrToWave::amrDataToWave(data);
        if (wave.isEmpty())
            continue;
        ASSERT_GE(wave.size(), 48 + 320);
        ASSERT_EQ((wave.size() - 48) % 320, 0);
        ASSERT_EQ(amrLittle32(wave, 44), quint32(wave.size() - 48));
    }
}

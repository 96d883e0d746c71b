#include "platform/ui/EmojiSlotFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QList>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <iterator>
#include <utility>

namespace platform {

namespace {

// The heights of the system's Chinese font (WenQuanYi Micro Hei), in units of a 2048-unit em.
constexpr qint16 kSlotFontAscender = 1918;
constexpr qint16 kSlotFontDescender = -483;
constexpr qint16 kSlotFontTypoAscender = 1567;
constexpr qint16 kSlotFontTypoDescender = -492;
constexpr qint16 kSlotFontTypoLineGap = 132;
constexpr quint16 kSlotFontRegular = 64;
const QString kSlotFontFamily = QStringLiteral("Brightwick Emoji Slot");
const QString kBlankFontFamily = QStringLiteral("Brightwick Emoji Blank");

// The characters only emoji are made of that the text fonts lack, which the blank font maps to
// its narrowest empty glyph: pictographs, regional indicators and skin tones (not the boxed
// letters and digits of U+1F100-U+1F1E5, which are text), and the tags of a tag sequence. With
// them the joiner and the emoji selector, which the text fonts hold: Qt keeps them in the font of
// the emoji before them where that font has them, so a family or a flag of a line is one run of
// this font, not a run for each of its pieces (each shaped on its own, at every paint of a line of
// families).
constexpr struct {
    char32_t first;
    char32_t last;
} kBlankFontRanges[] = {{0x200D, 0x200D}, {0xFE0F, 0xFE0F}, {0x1F000, 0x1F0FF}, {0x1F1E6, 0x1FAFF}, {0xE0020, 0xE007F}};
constexpr int kSlotFontGlyphs = EmojiSlotFont::kSlots + 1; // and the missing glyph, 0

// Big-endian fields of a font table.
class SlotFontTable {
public:
    SlotFontTable &u16(quint16 value)
    {
        char bytes[2];
        qToBigEndian(value, bytes);
        m_bytes.append(bytes, 2);
        return *this;
    }
    SlotFontTable &i16(qint16 value) { return u16(quint16(value)); }
    SlotFontTable &u32(quint32 value)
    {
        char bytes[4];
        qToBigEndian(value, bytes);
        m_bytes.append(bytes, 4);
        return *this;
    }
    SlotFontTable &zeros(int count)
    {
        m_bytes.append(count, '\0');
        return *this;
    }
    SlotFontTable &raw(const QByteArray &bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The sum of a table's big-endian 32-bit words, zeros padding its end.
quint32 slotFontChecksum(const QByteArray &table)
{
    // Read a word at a time: the fonts are made at start, and this runs over both files twice.
    const auto *data = reinterpret_cast<const uchar *>(table.constData());
    const qsizetype whole = table.size() / 4 * 4;
    quint32 sum = 0;
    for (qsizetype i = 0; i < whole; i += 4)
        sum += qFromBigEndian<quint32>(data + i);
    if (whole < table.size()) {
        uchar word[4] = {0, 0, 0, 0};
        std::copy(data + whole, data + table.size(), word);
        sum += qFromBigEndian<quint32>(word);
    }
    return sum;
}

QByteArray slotFontHead()
{
    SlotFontTable t;
    t.u32(0x00010000).u32(0x00010000); // version, revision
    t.u32(0);                          // checksum adjustment, set when the file is whole
    t.u32(0x5F0F3CF5);                 // magic
    t.u16(0x000B);                     // baseline and left side bearing at 0, whole ppem
    t.u16(EmojiSlotFont::kUnitsPerEm);
    t.zeros(16);                       // created, modified
    t.i16(0).i16(kSlotFontDescender).i16(qint16(EmojiSlotFont::kSlots)).i16(kSlotFontAscender); // bounds
    t.u16(0);                          // style
    t.u16(8);                          // smallest readable size
    t.i16(2);                          // direction hint
    t.i16(0);                          // short offsets in loca
    t.i16(0);                          // glyph data format
    return t.bytes();
}

QByteArray slotFontHhea()
{
    SlotFontTable t;
    t.u32(0x00010000);
    t.i16(kSlotFontAscender).i16(kSlotFontDescender).i16(0); // ascender, descender, line gap
    t.u16(EmojiSlotFont::kSlots);                           // widest advance
    t.i16(0).i16(0).i16(0);                                 // side bearings, extent
    t.i16(1).i16(0).i16(0);                                 // upright caret
    t.zeros(8);                                             // reserved
    t.i16(0);                                               // metric data format
    t.u16(kSlotFontGlyphs);                                 // advances given
    return t.bytes();
}

QByteArray slotFontMaxp()
{
    SlotFontTable t;
    t.u32(0x00010000).u16(kSlotFontGlyphs);
    t.u16(0).u16(0).u16(0).u16(0); // points and contours: the glyphs are empty
    t.u16(2);                      // zones
    t.zeros(18);                   // no twilight points, storage, functions or instructions
    return t.bytes();
}

QByteArray slotFontOs2()
{
    SlotFontTable t;
    t.u16(3);                              // version
    t.i16(EmojiSlotFont::kUnitsPerEm);     // average width
    t.u16(400).u16(5).u16(0);              // weight, width, embedding allowed
    t.zeros(16);                           // sub- and superscripts
    t.i16(102).i16(530);                   // strikeout
    t.i16(0);                              // family class
    t.zeros(10);                           // panose
    t.u32(0).u32(1u << 25).u32(0).u32(0);  // Unicode ranges: beyond the BMP
    t.raw("BWSF");                         // vendor
    t.u16(kSlotFontRegular);
    t.u16(0xFFFF).u16(0xFFFF);             // first and last character: beyond the BMP
    t.i16(kSlotFontTypoAscender).i16(kSlotFontTypoDescender).i16(kSlotFontTypoLineGap);
    t.u16(quint16(kSlotFontAscender)).u16(quint16(-kSlotFontDescender)); // Windows heights
    t.u32(0).u32(0);                       // code pages
    t.i16(0).i16(0).u16(0).u16(0).u16(0);  // x and cap heights, default and break, context
    return t.bytes();
}

QByteArray slotFontHmtx()
{
    // Glyph k is k units wide. The missing glyph (0) takes no room: an editor sets the
    // characters of an emoji in this font alone, as missing glyphs, and gives the emoji its
    // advance by letter spacing. Written in place: the table is most of a file made at start.
    QByteArray table(4 * kSlotFontGlyphs, Qt::Uninitialized);
    char *at = table.data();
    for (int glyph = 0; glyph < kSlotFontGlyphs; ++glyph, at += 4) {
        qToBigEndian(quint16(glyph), at);
        qToBigEndian(qint16(0), at + 2);
    }
    return table;
}

QByteArray slotFontCmap(bool blank)
{
    // One segmented coverage (format 12) table, for the Windows and the Unicode full repertoire;
    // the blank font's a many-to-one (format 13) table.
    SlotFontTable t;
    t.u16(0).u16(2);
    t.u16(0).u16(4).u32(20);
    t.u16(3).u16(10).u32(20);
    if (blank) {
        const quint32 groups = quint32(std::size(kBlankFontRanges));
        t.u16(13).u16(0).u32(16 + 12 * groups).u32(0).u32(groups);
        for (const auto &range : kBlankFontRanges)
            t.u32(range.first).u32(range.last).u32(1);
        return t.bytes();
    }
    t.u16(12).u16(0).u32(28).u32(0).u32(1);
    t.u32(EmojiSlotFont::kFirstSlot).u32(EmojiSlotFont::kFirstSlot + EmojiSlotFont::kSlots - 1).u32(1);
    return t.bytes();
}

QByteArray slotFontLoca()
{
    // Every glyph empty: each starts where the next does.
    SlotFontTable t;
    t.zeros(2 * (kSlotFontGlyphs + 1));
    return t.bytes();
}

QByteArray slotFontName(bool blank)
{
    const QString family = blank ? kBlankFontFamily : kSlotFontFamily;
    const QList<std::pair<quint16, QString>> names = {
        {1, family},
        {2, QStringLiteral("Regular")},
        {3, family},
        {4, family},
        {5, QStringLiteral("Version 1.0")},
        {6, QString(family).remove(QLatin1Char(' '))},
    };
    SlotFontTable strings;
    SlotFontTable t;
    t.u16(0).u16(quint16(names.size())).u16(quint16(6 + 12 * names.size()));
    for (const auto &[id, text] : names) {
        const qsizetype offset = strings.bytes().size();
        for (const QChar c : text)
            strings.u16(c.unicode());
        t.u16(3).u16(1).u16(0x0409).u16(id); // Windows, Unicode BMP, US English
        t.u16(quint16(strings.bytes().size() - offset)).u16(quint16(offset));
    }
    return t.raw(strings.bytes()).bytes();
}

QByteArray slotFontPost()
{
    SlotFontTable t;
    t.u32(0x00030000).u32(0);  // no glyph names, upright
    t.i16(-256).i16(102);      // underline
    t.u32(0);                  // proportional
    t.zeros(16);               // memory needs unknown
    return t.bytes();
}

} // namespace

QByteArray EmojiSlotFont::bytes(bool blank)
{
    // In the order of their tags, as the table directory lists them.
    const QList<std::pair<QByteArray, QByteArray>> tables = {
        {"OS/2", slotFontOs2()}, {"cmap", slotFontCmap(blank)}, {"glyf", QByteArray()},   {"head", slotFontHead()},
        {"hhea", slotFontHhea()}, {"hmtx", slotFontHmtx()}, {"loca", slotFontLoca()}, {"maxp", slotFontMaxp()},
        {"name", slotFontName(blank)}, {"post", slotFontPost()},
    };
    const quint16 count = quint16(tables.size());
    quint16 power = 1;
    quint16 log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    SlotFontTable directory;
    directory.u32(0x00010000).u16(count).u16(quint16(power * 16)).u16(log2).u16(quint16(count * 16 - power * 16));
    SlotFontTable body;
    qsizetype offset = 12 + 16 * qsizetype(count);
    qsizetype headAt = -1;
    for (const auto &[tag, table] : tables) {
        if (tag == "head")
            headAt = offset;
        directory.raw(tag).u32(slotFontChecksum(table)).u32(quint32(offset)).u32(quint32(table.size()));
        body.raw(table).zeros(int((4 - table.size() % 4) % 4));
        offset += (table.size() + 3) / 4 * 4;
    }
    QByteArray font = directory.bytes() + body.bytes();
    // The whole file sums to the magic number.
    const quint32 adjustment = 0xB1B0AFBA - slotFontChecksum(font);
    qToBigEndian(adjustment, font.data() + headAt + 8);
    return font;
}

QString EmojiSlotFont::family()
{
    static const QString loaded = [] {
        const QStringList families = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFontFromData(bytes()));
        return families.contains(kSlotFontFamily) ? kSlotFontFamily : QString();
    }();
    return loaded;
}

void EmojiSlotFont::addFonts()
{
    family();
    blankFamily();
}

QString EmojiSlotFont::blankFamily()
{
    static const QString loaded = [] {
        const QStringList families =
            QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFontFromData(bytes(true)));
        return families.contains(kBlankFontFamily) ? kBlankFontFamily : QString();
    }();
    return loaded;
}

QFont EmojiSlotFont::fallingBackToBlanks(const QFont &font)
{
    QFont fallback = font;
    fallback.setFamilies({QFontInfo(font).family(), blankFamily()});
    // Kept apart from the same font's other fallbacks, as fallingBackToSlots says.
    fallback.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferAntialias));
    return fallback;
}

char32_t EmojiSlotFont::slotCharacter(int units)
{
    return kFirstSlot + char32_t(std::clamp(units, 1, kSlots) - 1);
}

bool EmojiSlotFont::isSlotAt(QStringView text, qsizetype position)
{
    return position >= 0 && position + 1 < text.size() && text[position].isHighSurrogate()
           && text[position + 1].isLowSurrogate() && isSlot(QChar::surrogateToUcs4(text[position], text[position + 1]));
}

bool EmojiSlotFont::holdsSlot(QStringView text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (isSlotAt(text, i))
            return true;
    }
    return false;
}

QString EmojiSlotFont::withoutSlots(const QString &text)
{
    if (!holdsSlot(text))
        return text;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isSlotAt(text, i)) {
            shown.append(kSlotStandIn);
            ++i;
        } else {
            shown.append(text[i]);
        }
    }
    return shown;
}

QString EmojiSlotFont::slot(int units)
{
    const char32_t c = slotCharacter(units);
    return QString::fromUcs4(&c, 1);
}

QFont EmojiSlotFont::fallingBackToSlots(const QFont &font)
{
    QFont fallback = font;
    fallback.setFamilies({QFontInfo(font).family(), family()});
    // Qt keeps a font's engine, fallbacks and all, by its first family and its other
    // properties, not by the families after the first: the same font falling back to the
    // colour emoji font (the one-line editor's) would share this one's engine, and whichever
    // came first would lose its fallback. An explicit normal width, which changes nothing
    // drawn, keeps the two apart; the engines of the fonts it falls back to are made with the
    // width the primary font has, so they are the text font's own, not matched again. A font
    // that names a width already keeps apart by a strategy that changes nothing for outline
    // fonts, though its fallbacks are then its own.
    if (font.stretch() == QFont::AnyStretch)
        fallback.setStretch(QFont::Unstretched);
    else
        fallback.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferQuality));
    return fallback;
}

} // namespace platform

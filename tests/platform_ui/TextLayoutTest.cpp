// A text is measured and drawn by one layout: a label given the size its text measures shows
// every character of it, and draws its lines inside its frame; only the lines that can show
// are laid out, so a text of any length costs a bounded time.
#include "support/EmojiPixels.h"
#include "support/ShownText.h"
#include "support/TestSupport.h"

#include "platform/ui/Application.h"
#include "platform/ui/EmojiText.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextBound.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextMeasure.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

const QChar kEllipsis(0x2026);

// Texts whose emoji used to leave a measured label short of a line.
QStringList textLayoutTexts(const QFont &font, qreal width)
{
    // A line filled to its end with ideographs, so the emoji after it stands alone below.
    const int perLine = qMax(1, int(width / QFontMetricsF(font).horizontalAdvance(QStringLiteral("一"))));
    return {
        QStringLiteral("谢谢王老师！在家我们也会继续鼓励他😍"),
        QStringLiteral("一二三四五六七八九十一二三四五六七😀"),
        QStringLiteral("一二三四五六七八九十一二三😀"),
        QString(perLine, QChar(0x4E00)) + QStringLiteral("😀"),
        QStringLiteral("😀😍👍🏻🇨🇳👨‍👩‍👧‍👦1️⃣☀️").repeated(4),
        QStringLiteral("今天weather很好😀sunny天气☀️ok, and a longer English tail 👍"),
        QStringLiteral("line1\nline2😀\n\n😀\r\nline4") + QChar(QChar::LineSeparator) + QStringLiteral("末行"),
        QStringLiteral("line1\nline2\nline3\nline4\nline5\nline6\nline7\nline8\nline9"),
        QStringLiteral("AVeryLongWordWithoutAnySpaceThatMustBreakSomewhereInside😀"),
    };
}

// Where something was drawn on a clear picture, in points.
QRectF inkBox(const QImage &image)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 40) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    const qreal scale = image.devicePixelRatio();
    if (right < 0)
        return {};
    return QRectF(left / scale, top / scale, (right - left + 1) / scale, (bottom - top + 1) / scale);
}

TEST(TextLayout, ALabelSizedByItsOwnMeasureShowsAllOfItsTextInsideItsFrame)
{
    for (const int fontSize : {12, 14, 17}) {
        const QFont font = Font::system(fontSize);
        for (const qreal width : {60.0, 121.5, 250.0}) {
            for (const QString &text : textLayoutTexts(font, width)) {
                SCOPED_TRACE(QStringLiteral("%1 pt, %2 wide: %3").arg(fontSize).arg(width).arg(text).toStdString());
                Label label;
                label.setFont(font);
                label.setNumberOfLines(0);
                label.setText(text);
                const QSizeF size = label.sizeThatFits(QSizeF(width, 0));
                EXPECT_LE(size.width(), std::ceil(width));
                label.setFrame(QRectF(QPointF(0, 0), size));
                const QStringList lines = label.lineTexts();
                EXPECT_EQ(lines.join(QString()), testsupport::withoutLineBreaks(text)) << lines.join(QStringLiteral(" | ")).toStdString();
                for (const QString &line : lines)
                    EXPECT_FALSE(line.endsWith(kEllipsis)) << line.toStdString();

                // Drawn without a clip, the lines stay inside the frame, at both scales.
                TextLayout layout;
                layout.setText(text);
                layout.setFont(font);
                layout.setWidth(width);
                EXPECT_EQ(layout.size(), size);
                for (const qreal scale : {1.0, 2.0}) {
                    const QSizeF margin(20, 20);
                    QImage picture(((size + 2 * margin) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
                    picture.setDevicePixelRatio(scale);
                    picture.fill(Qt::transparent);
                    {
                        QPainter painter(&picture);
                        painter.setPen(Qt::black);
                        layout.draw(painter, QRectF(QPointF(margin.width(), margin.height()), size),
                                    Qt::AlignLeft | Qt::AlignVCenter);
                    }
                    const QRectF ink = inkBox(picture);
                    const QRectF frame = QRectF(QPointF(margin.width(), margin.height()), size).adjusted(-1, -1, 1, 1);
                    EXPECT_TRUE(frame.contains(ink)) << "scale " << scale << ": ink " << ink.x() << "," << ink.y() << " "
                                                     << ink.width() << "x" << ink.height() << " in " << size.width()
                                                     << "x" << size.height();
                }
            }
        }
    }
}

// Views that show one text under another, both centred in frames sized by their texts (a
// reply's green name over its grey line), put their first lines at the same height.
TEST(TextLayout, TextsSizedAlikeAndCentredAlikeStartAtTheSameHeight)
{
    const QFont font = Font::system(14);
    const QString name = QStringLiteral("王老师");
    for (const QString &whole : {QStringLiteral("王老师：line1\nline2\nline3\nline4\nline5\nline6\nline7\nline8\nline9"),
                                 QStringLiteral("王老师：一二三四五六七八九十一二三四五六七八九十一二三😀😀"),
                                 QStringLiteral("王老师：😀")}) {
        SCOPED_TRACE(whole.toStdString());
        QImage pictures[2];
        int firstInkRow[2] = {-1, -1};
        const QString texts[2] = {name, whole};
        for (int k = 0; k < 2; ++k) {
            const QSizeF size = TextMeasure::size(texts[k], font, QSizeF(250, 2000));
            Label label(QRectF(0, 0, 250, size.height() + 5), texts[k]);
            label.setFont(font);
            label.setNumberOfLines(0);
            label.setBackgroundColor(Qt::white);
            label.setTextColor(Qt::black);
            pictures[k] = label.grab().toImage();
            for (int y = 0; y < pictures[k].height() && firstInkRow[k] < 0; ++y) {
                for (int x = 0; x < pictures[k].width(); ++x) {
                    if (qGray(pictures[k].pixel(x, y)) < 128) {
                        firstInkRow[k] = y;
                        break;
                    }
                }
            }
        }
        EXPECT_GE(firstInkRow[0], 0);
        EXPECT_EQ(firstInkRow[0], firstInkRow[1]);
    }
}

// Only what can show is laid out: a text of any length in any frame costs about the same.
TEST(TextLayout, AHugeTextIsLaidOutOnlyAsFarAsItsLinesShow)
{
    const QString emoji = QStringLiteral("😀").repeated(200000);
    const QString latin(200000, QLatin1Char('x'));
    const QString cjk(200000, QChar(0x4E2D));
    const QString families = QStringLiteral("👨‍👩‍👧‍👦🇨🇳").repeated(40000);
    for (const QString *text : {&emoji, &latin, &cjk, &families}) {
        for (const int lines : {1, 2, 0}) {
            SCOPED_TRACE(text->left(4).toStdString() + " lines " + std::to_string(lines));
            Label label(QRectF(0, 0, 280, 80));
            label.setFont(Font::system(14));
            label.setNumberOfLines(lines);
            label.setText(*text);
            const qreal started = testsupport::threadCpuMs();
            const QImage shot = label.grab().toImage();
            const QStringList shown = label.lineTexts();
            // A liveness bound on this thread's processor time, far above what it takes (scaled
            // with the build): a whole layout took minutes.
            EXPECT_LT(testsupport::threadCpuMs() - started, testsupport::cpuBound(3000));
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_LE(shown.size(), 5);
            EXPECT_TRUE(shown.back().endsWith(kEllipsis)) << shown.back().left(20).toStdString();
            EXPECT_FALSE(shot.isNull());
        }
        // Measured with no bound, the layout stops at its most characters, cut with "…".
        TextLayout layout;
        layout.setText(*text);
        layout.setFont(Font::system(14));
        layout.setWidth(300);
        EXPECT_TRUE(layout.isTruncated());
        EXPECT_LE(testsupport::withoutLineBreaks(layout.lineTexts().join(QString())).size(), TextLayout::kMaximumCharacters + 1);
    }
}

// When lines are left out after the last line shown, that line ends in "…", whether a wrap or
// a break of the text ended it, whatever leaves them out (a line limit, a height, a text too
// long to lay out whole); what fits before the "…" stays within the width.
TEST(TextLayout, TheLastLineShownEndsInAnEllipsisWhenMoreFollowsWhateverEndedIt)
{
    const QFont font = Font::system(15);
    const qreal fiveWide = QFontMetricsF(font).horizontalAdvance(QStringLiteral("一二三四五")) + 1;
    const QString manyLines = QStringLiteral("行\n").repeated(10000);
    const struct {
        const char *name;
        QString text;
        qreal width;  // 0: no bound
        TextLayout::Wrap wrap;
        int lines;
        int heightLines;  // 0: no bound
        // The lines shown; one ending in "…" stands for a line that starts with what precedes
        // it and ends in "…".
        QStringList shown;
    } cases[] = {
        {"a break ends the last line, by a line limit", QStringLiteral("第一行\n第二行\n第三行"), 300,
         TextLayout::Wrap::Word, 2, 0, {QStringLiteral("第一行"), QStringLiteral("第二行…")}},
        {"a break ends the last line, by a height", QStringLiteral("第一行\n第二行\n第三行"), 300, TextLayout::Wrap::Word,
         0, 1, {QStringLiteral("第一行…")}},
        {"a server's lines of one character", manyLines, 200, TextLayout::Wrap::Word, 0, 22,
         QStringList(21, QStringLiteral("行")) << QStringLiteral("行…")},
        {"an emoji before the break", QStringLiteral("好😀\n下一行"), 300, TextLayout::Wrap::Word, 1, 0,
         {QStringLiteral("好😀…")}},
        {"a flag before the break", QStringLiteral("🇨🇳\r\nx"), 300, TextLayout::Wrap::Word, 1, 0, {QStringLiteral("🇨🇳…")}},
        {"no width", QStringLiteral("一\n二"), 0, TextLayout::Wrap::Word, 1, 0, {QStringLiteral("一…")}},
        {"unwrapped", QStringLiteral("一\n二\n三"), 300, TextLayout::Wrap::None, 2, 0,
         {QStringLiteral("一"), QStringLiteral("二…")}},
        {"character wrap", QStringLiteral("一二") + QChar(QChar::ParagraphSeparator) + QStringLiteral("三"), 300,
         TextLayout::Wrap::Character, 1, 0, {QStringLiteral("一二…")}},
        {"a wrap ends the last line", QStringLiteral("一二三四五六七八九十"), fiveWide, TextLayout::Wrap::Word, 1, 0,
         {QStringLiteral("一…")}},
        {"a full line ended by a break", QStringLiteral("一二三四五\n六"), fiveWide, TextLayout::Wrap::Character, 1, 0,
         {QStringLiteral("一…")}},
        {"nothing but breaks left out", QStringLiteral("一\n\r\n\n"), 300, TextLayout::Wrap::Word, 1, 0,
         {QStringLiteral("一")}},
        {"every line shown", QStringLiteral("一\n二"), 300, TextLayout::Wrap::Word, 2, 0,
         {QStringLiteral("一"), QStringLiteral("二")}},
    };
    const qreal lineHeight = TextLayout::measure(QStringLiteral("一"), font, 0, TextLayout::Wrap::None).height();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout;
        layout.setText(c.text);
        layout.setFont(font);
        layout.setWidth(c.width);
        layout.setWrap(c.wrap);
        layout.setMaximumLines(c.lines);
        layout.setMaximumHeight(c.heightLines * lineHeight);
        const QStringList lines = layout.lineTexts();
        ASSERT_EQ(lines.size(), c.shown.size()) << lines.join(QStringLiteral(" | ")).toStdString();
        for (int i = 0; i < lines.size(); ++i) {
            const QString &want = c.shown[i];
            if (want.endsWith(kEllipsis)) {
                EXPECT_TRUE(lines[i].endsWith(kEllipsis) && lines[i].startsWith(want.chopped(1))) << lines[i].toStdString();
            } else {
                EXPECT_EQ(lines[i].toStdString(), want.toStdString());
            }
        }
        EXPECT_EQ(layout.isTruncated(), c.shown.back().endsWith(kEllipsis));
        if (c.width > 0) {
            EXPECT_LE(layout.size().width(), std::ceil(c.width));
        }
        // A measure of the same text gives the size the lines take.
        EXPECT_EQ(TextLayout::measure(c.text, font, c.width, c.wrap, c.heightLines * lineHeight, c.lines), layout.size());
    }
}

// A line with no width is laid out only as far as a line can ever be shown, and cut there
// with "…"; a line of the text that ends sooner shows whole.
TEST(TextLayout, ALineWithNoWidthIsLaidOutOnlyAsFarAsItCanBeShown)
{
    const QFont font = Font::system(17);
    for (const QString &text : {QStringLiteral("😀a").repeated(100000), QStringLiteral("😀").repeated(100000),
                                QString(100000, QChar(0x4E2D)), QStringLiteral("\u200D👧\u200D\uFFFD").repeated(65600)}) {
        SCOPED_TRACE(text.left(6).toStdString());
        TextLayout layout;
        layout.setText(text);
        layout.setFont(font);
        layout.setMaximumLines(4);
        const QStringList lines = layout.lineTexts();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].endsWith(kEllipsis));
        EXPECT_TRUE(text.startsWith(lines[0].chopped(1)));
        EXPECT_LE(layout.size().width(), TextLayout::kWidestLine);
        EXPECT_GT(layout.size().width(), TextLayout::kWidestLine - 40);
    }
    const QString sentence = QStringLiteral("谢谢王老师！在家我们也会继续鼓励他😍");
    EXPECT_EQ(TextLayout::measure(sentence, font, 0, TextLayout::Wrap::None),
              TextLayout::measure(sentence, font, 1000, TextLayout::Wrap::None));
}

// A keycap is one picture of the colour font, not a text digit beside an empty keycap.
TEST(TextLayout, AKeycapIsOneColourPicture)
{
    const QFont font = Font::system(17);
    const qreal one = EmojiText::metrics(QStringLiteral("😀"), font).advance;
    for (const QString &keycap : {QStringLiteral("1️⃣"), QStringLiteral("#️⃣"), QStringLiteral("*️⃣")}) {
        SCOPED_TRACE(keycap.toStdString());
        EXPECT_NEAR(EmojiText::metrics(keycap, font).advance, one, 0.5);
        Label label(QRectF(0, 0, 40, 30), keycap);
        label.setFont(font);
        label.setBackgroundColor(Qt::white);
        for (const qreal scale : {1.0, 2.0}) {
            EXPECT_TRUE(testsupport::drawnInItsOwnColours([&](const QColor &textColour) {
                label.setTextColor(textColour);
                return Screenshot::grab(&label, scale);
            })) << "scale " << scale;
        }
    }
}

TEST(TextLayout, ARunOfEmojiIsOnePieceAndEachPictureIsMadeOnce)
{
    const QFont font = Font::system(15);
    TextLayout layout;
    layout.setText(QStringLiteral("早😀😀😀好🤗🤗"));
    layout.setFont(font);
    layout.setWidth(300);
    QImage picture(QSize(600, 100), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    layout.draw(painter, QRectF(0, 0, 300, 50), Qt::AlignLeft);
    const int made = EmojiText::pictureCount();
    for (int i = 0; i < 20; ++i)
        layout.draw(painter, QRectF(0, 0, 300, 50), Qt::AlignLeft);
    EXPECT_EQ(EmojiText::pictureCount(), made);
    // A memory warning gives the pictures back; the next draw makes what it needs again.
    Application::shared().receiveMemoryWarning();
    EXPECT_EQ(EmojiText::pictureCount(), 0);
    layout.draw(painter, QRectF(0, 0, 300, 50), Qt::AlignLeft);
    EXPECT_EQ(EmojiText::pictureCount(), 2);
    // Three emoji, each the colour font's advance wide, one after another.
    const qreal advance = EmojiText::metrics(QStringLiteral("😀"), font).advance;
    const QSizeF three = TextLayout::measure(QStringLiteral("😀😀😀"), font, 0, TextLayout::Wrap::None);
    EXPECT_NEAR(three.width(), std::ceil(3 * advance), 1);
}

// A cluster far longer than any emoji (a chain of thousands of people a server joined with
// ZWJs, an emoji with thousands of selectors after it) costs what a short one filling the same
// line costs: a chain wider than the line is a line of its own, drawn clipped where the line
// ends, and only its pieces are shaped, once each, never the whole chain at every measure and
// picture. Its processor time stays near a twin of as many people not joined.
TEST(TextLayout, AClusterOfAnyLengthCostsWhatTheLineItShowsOnCosts)
{
    const QChar zwj(0x200D);
    const struct {
        const char *name;
        QString lead;
        // Repeated after the lead: the cluster's length grows, it stays one cluster.
        QString link;
        // As wide as many emoji: a line of its own, wider than the frame.
        bool wide;
    } cases[] = {
        {"people", QStringLiteral("👨"), zwj + QStringLiteral("👨"), true},
        {"people with a skin tone", QStringLiteral("👩🏽"), zwj + QStringLiteral("👩🏽"), true},
        {"families", QStringLiteral("👨‍👩‍👧‍👦"), zwj + QStringLiteral("👨‍👩‍👧‍👦"), true},
        {"hearts with their selector", QStringLiteral("❤️"), zwj + QStringLiteral("❤️"), true},
        {"selectors after one emoji", QStringLiteral("😀"), QStringLiteral("\uFE0F"), false},
    };
    // Each layout in a font size of its own, so that no cache keeps what another one shaped.
    int size = 12;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        quint64 shaped[2] = {};
        QString chain;
        for (int i = 0; i < 2; ++i) {
            chain = c.lead + c.link.repeated(i == 0 ? 100 : 2000);
            const QString text = QStringLiteral("好") + chain + QStringLiteral("好");
            Label label(QRectF(0, 0, 300, 400));
            label.setFont(Font::system(size++));
            label.setNumberOfLines(0);
            label.setText(text);
            const quint64 before = EmojiText::unitsShaped();
            const QImage shot = Screenshot::grab(&label, 2);
            const QStringList lines = label.lineTexts();
            shaped[i] = EmojiText::unitsShaped() - before;
            if (c.wide) {
                ASSERT_EQ(lines, QStringList({QStringLiteral("好"), chain, QStringLiteral("好")}));
                // Drawn across the whole line, up to its end (the last 30 points of the frame,
                // where the ideographs of the other lines do not reach).
                const QRect end(2 * 270, 0, 2 * 30, shot.height());
                int drawn = 0;
                for (int y = end.top(); y <= end.bottom(); ++y) {
                    for (int x = end.left(); x <= end.right(); ++x)
                        drawn += shot.pixel(x, y) != shot.pixel(0, 0) ? 1 : 0;
                }
                EXPECT_GT(drawn, 100);
            } else {
                EXPECT_EQ(lines, QStringList({text}));
            }
            EXPECT_LE(label.sizeThatFits(QSizeF(300, 0)).width(), 300);
        }
        EXPECT_LE(shaped[1], 2 * shaped[0]) << "shaped " << shaped[0] << " units for 100 links, " << shaped[1]
                                            << " for 2000";
        // A twin of the same length whose clusters are the chain's people each on its own.
        QString twin = chain;
        twin.replace(zwj, QLatin1Char(' '));
        twin.replace(QChar(0xFE0F), QStringLiteral("一"));
        const auto drawn = [&size](const QString &text) {
            Label label(QRectF(0, 0, 300, 400));
            label.setFont(Font::system(size++));
            label.setNumberOfLines(0);
            label.setText(text);
            const qreal started = testsupport::threadCpuMs();
            Screenshot::grab(&label, 2);
            return testsupport::threadCpuMs() - started;
        };
        // Five turns each: the chain takes four times the twin's fresh memory (its faults are
        // the kernel's work, which a loaded machine slows most), so one busy spell can hold up
        // three turns of it.
        constexpr int turns = 5;
        const std::vector<double> least =
            testsupport::leastOfTurns({[&] { return drawn(chain); }, [&] { return drawn(twin); }}, turns);
        // A few times the twin's, with room for what a new font size costs either once (in this
        // build: the sanitized one pays several times as much for it). Measured: at most 4.1
        // times plain, 3.2 sanitized, 6.4 sanitized at load 37 (within the room).
        EXPECT_LE(least[0], 4 * least[1] + testsupport::cpuBound(50)) << "ms of this thread: " << least[0] << " for the chain, " << least[1]
                                               << " for its twin, the least of " << turns << " each";
    }
}

// A text of thousands of clusters wider than any slot (emoji joined that the font draws side by
// side, each a format piece of Qt's layout, which Qt pays for across the whole text) costs what
// as many emoji each on its own cost: a layout gives Qt a bounded number of pieces, whatever
// the text holds.
TEST(TextLayout, ThousandsOfClustersWiderThanASlotCostWhatAsManyEmojiCost)
{
    const QChar zwj(0x200D);
    const struct {
        const char *name;
        QString cluster;
    } cases[] = {
        {"a girl and a boy joined", QStringLiteral("👧") + zwj + QStringLiteral("👦")},
        {"a cat, a dog and a mouse joined", QStringLiteral("🐱") + zwj + QStringLiteral("🐶") + zwj + QStringLiteral("🐭")},
        {"forty people joined", QStringLiteral("👨") + (zwj + QStringLiteral("👨")).repeated(39)},
    };
    // Each measure in a font size of its own, so that no cache keeps what another one shaped.
    int size = 12;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        quint64 pieces[2] = {};
        QString text;
        for (int i = 0; i < 2; ++i) {
            text = (QStringLiteral("好") + c.cluster).repeated(i == 0 ? 200 : 20000);
            const quint64 before = TextLayout::formatPiecesMade();
            // A narrow frame with no bound: every line of the layout's most characters.
            const QSizeF size40 = TextLayout::measure(text, Font::system(size++), 40, TextLayout::Wrap::Word);
            pieces[i] = TextLayout::formatPiecesMade() - before;
            EXPECT_LE(size40.width(), 40);
        }
        EXPECT_LE(pieces[1], 2 * pieces[0]) << pieces[0] << " pieces for 200 clusters, " << pieces[1] << " for 20,000";
        // The twin: the same emoji of the same length, each a cluster of its own.
        QString twin = text;
        twin.replace(zwj, QStringLiteral("好"));
        const auto measured = [&size](const QString &measuredText) {
            const qreal started = testsupport::threadCpuMs();
            TextLayout::measure(measuredText, Font::system(size++), 40, TextLayout::Wrap::Word);
            return testsupport::threadCpuMs() - started;
        };
        const std::vector<double> least = testsupport::leastOfTurns({[&] { return measured(text); }, [&] { return measured(twin); }});
        EXPECT_LE(least[0], 3 * least[1] + testsupport::cpuBound(50)) << "ms of this thread: " << least[0] << " for the text, " << least[1]
                                               << " for its twin, the least of " << testsupport::kCostTurns << " each";
    }
}

// "\n", "\r\n", a "\r" alone and the Unicode line and paragraph separators are each one line
// break, alike where a text is laid out, where a one-line label keeps its first line, where the
// head a HUD shows is cut, and where a last line tells that more follows: a few of them, or a
// run longer than the layout takes in.
TEST(TextLayout, EachLineBreakIsOneBreakWhereverLinesAreLaidOutCutOrEnded)
{
    const struct {
        const char *name;
        QString lineBreak;
    } cases[] = {
        {"line feed", QStringLiteral("\n")},
        {"carriage return and line feed", QStringLiteral("\r\n")},
        {"carriage return alone", QStringLiteral("\r")},
        {"line separator", QString(QChar(QChar::LineSeparator))},
        {"paragraph separator", QString(QChar(QChar::ParagraphSeparator))},
    };
    const QFont font = Font::system(15);
    const QString first = QStringLiteral("一"), second = QStringLiteral("二");
    const auto holdsABreak = [](const QString &line) {
        return std::any_of(line.cbegin(), line.cend(), TextLayout::isLineBreak);
    };
    for (const auto &c : cases) {
        for (const qsizetype run : {qsizetype(1), qsizetype(3), qsizetype(TextLayout::kMaximumCharacters + 10)}) {
            SCOPED_TRACE(std::string(c.name) + " x " + std::to_string(run));
            const bool longRun = run > TextLayout::kMaximumCharacters;
            const QString breaks = c.lineBreak.repeated(run);
            const QString text = first + breaks + second;
            for (const TextLayout::Wrap wrap : {TextLayout::Wrap::Word, TextLayout::Wrap::None}) {
                TextLayout layout;
                layout.setText(text);
                layout.setFont(font);
                layout.setWidth(300);
                layout.setWrap(wrap);
                const QStringList lines = layout.lineTexts();
                ASSERT_FALSE(lines.isEmpty());
                EXPECT_EQ(lines.front(), first);
                EXPECT_TRUE(std::none_of(lines.cbegin(), lines.cend(), holdsABreak));
                if (longRun) {
                    EXPECT_TRUE(layout.isTruncated());
                    EXPECT_EQ(lines.back(), QString(kEllipsis));
                } else {
                    EXPECT_EQ(lines, QStringList({first}) + QStringList(run - 1, QString()) + QStringList({second}));
                    EXPECT_FALSE(layout.isTruncated());
                }
            }
            // One line shown: "…" when more than breaks follows, none when only breaks do.
            for (const bool more : {true, false}) {
                const QString shownText = more ? text : first + breaks;
                const QString oneLine = more ? first + kEllipsis : first;
                TextLayout layout;
                layout.setText(shownText);
                layout.setFont(font);
                layout.setWidth(300);
                layout.setMaximumLines(1);
                EXPECT_EQ(layout.lineTexts(), QStringList({oneLine})) << "more follows: " << more;
                EXPECT_EQ(layout.isTruncated(), more);
                Label label(QRectF(0, 0, 300, 40));
                label.setFont(font);
                label.setText(shownText);
                EXPECT_EQ(label.lineTexts(), QStringList({oneLine})) << "one-line label, more follows: " << more;
                // The HUD's head: whole breaks, "…" only where more than breaks is left out.
                const QString head = TextBound::cut(shownText, 8);
                if (shownText.size() <= 8) {
                    EXPECT_EQ(head, shownText);
                    continue;
                }
                const QString kept = more ? head.chopped(1) : head;
                EXPECT_EQ(head.endsWith(kEllipsis), more) << "head " << head.size() << " of " << shownText.size();
                EXPECT_TRUE(shownText.startsWith(kept));
                EXPECT_EQ(testsupport::withoutLineBreaks(kept), first);
                EXPECT_EQ(TextLayout::lineBreakLength(shownText, kept.size()), c.lineBreak.size());
            }
        }
    }
}

} // namespace

// A text is measured and drawn by one layout: a label given the size its text measures shows
// every character of it, and draws its lines inside its frame; only the lines that can show
// are laid out, so a text of any length costs a bounded time.
#include "support/EmojiPixels.h"
#include "support/TestSupport.h"

#include "platform/ui/Application.h"
#include "platform/ui/EmojiText.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextMeasure.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

const QChar kEllipsis(0x2026);

// The text as lines show it: line breaks are where lines end, not characters shown.
QString withoutBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString());
    for (const QChar c : {QChar(u'\n'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.remove(c);
    return text;
}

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
                EXPECT_EQ(lines.join(QString()), withoutBreaks(text)) << lines.join(QStringLiteral(" | ")).toStdString();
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
            const qint64 started = testsupport::threadCpuMs();
            const QImage shot = label.grab().toImage();
            const QStringList shown = label.lineTexts();
            // A liveness bound on this thread's processor time, far above what it takes: a
            // whole layout took minutes.
            EXPECT_LT(testsupport::threadCpuMs() - started, 3000);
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
        EXPECT_LE(withoutBreaks(layout.lineTexts().join(QString())).size(), TextLayout::kMaximumCharacters + 1);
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

} // namespace

#include "support/TestSupport.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

const QString kHint = QStringLiteral("亲，还没注册？\n       赶快注册使用吧!");
// Chinese characters share one width, so a box five of them wide wraps after the fifth.
const QString kFive = QStringLiteral("一二三四五");

// The height of one line of text with Chinese characters in it, in whole points as lines stand.
qreal labelLineHeight(const QFont &font)
{
    return TextLayout::measure(QStringLiteral("一A"), font, 0, TextLayout::Wrap::None).height();
}

QString joined(const QStringList &lines)
{
    return lines.join(QStringLiteral(" | "));
}

// An expected line ending in "…" stands for any line that starts with what precedes it
// and is cut short there.
bool matches(const QStringList &actual, const QStringList &expected)
{
    if (actual.size() != expected.size())
        return false;
    for (int i = 0; i < actual.size(); ++i) {
        const QString &want = expected[i];
        const bool ok = want.endsWith(QChar(0x2026))
                            ? actual[i].endsWith(QChar(0x2026)) && actual[i].startsWith(want.chopped(1))
                            : actual[i] == want;
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

TEST(Label, LineBreaksInTheTextStartNewLines)
{
    struct Case {
        QString text;
        int numberOfLines;
        int boxLines;   // the frame's height in lines
        bool fiveWide;  // a frame five Chinese characters wide instead of 300 points
        QStringList expected;
    } cases[] = {
        {kHint, 0, 3, false, {QStringLiteral("亲，还没注册？"), QStringLiteral("       赶快注册使用吧!")}},
        {kHint, 2, 3, false, {QStringLiteral("亲，还没注册？"), QStringLiteral("       赶快注册使用吧!")}},
        // One line shows the text up to its first break, and "…" for the lines after it.
        {kHint, 1, 3, false, {QStringLiteral("亲，还没注册？…")}},
        // Fewer lines fit than the text has: the last one shown ends in "…", break or not.
        {kHint, 0, 1, false, {QStringLiteral("亲，还没注册？…")}},
        {QStringLiteral("a\nb\nc"), 2, 3, false, {QStringLiteral("a"), QStringLiteral("b…")}},
        // Nothing but breaks left out: nothing more to see.
        {QStringLiteral("a\n\n\r\n"), 1, 3, false, {QStringLiteral("a")}},
        {QStringLiteral("a\r\nb"), 0, 3, false, {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\n\nb"), 0, 3, false, {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b"), 0, 3, false,
         {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\n"), 0, 3, false, {QStringLiteral("a"), QString()}},
        // Wrapping within a hard line, and a wrapped hard line cut short at the last line.
        {kFive + QStringLiteral("六七\n八"), 0, 3, true, {kFive, QStringLiteral("六七"), QStringLiteral("八")}},
        {kFive + QStringLiteral("六七八九十甲乙丙\n丁"), 2, 3, true, {kFive, QStringLiteral("六…")}},
        {kFive + QStringLiteral("六七八九十甲乙丙"), 1, 3, true, {QStringLiteral("一…")}},
        {QStringLiteral("甲\n") + kFive + QStringLiteral("六七"), 0, 2, true, {QStringLiteral("甲"), QStringLiteral("一…")}},
    };
    for (const Case &c : cases) {
        Label label;
        label.setFont(Font::system(15));
        const QFontMetricsF metrics(label.font());
        const qreal width = c.fiveWide ? metrics.horizontalAdvance(kFive) + 1 : 300;
        label.setFrame(QRectF(0, 0, width, labelLineHeight(label.font()) * c.boxLines + 1));
        label.setNumberOfLines(c.numberOfLines);
        label.setText(c.text);
        EXPECT_TRUE(matches(label.lineTexts(), c.expected))
            << c.text.toStdString() << " lines " << c.numberOfLines << ": got " << joined(label.lineTexts()).toStdString();
    }
}

TEST(Label, OneLineLabelsMeasureTheirFirstLine)
{
    Label label;
    label.setText(kHint);
    const QFontMetricsF metrics(label.font());
    EXPECT_LT(label.sizeThatFits(QSizeF(320, 0)).height(), 2 * metrics.lineSpacing());
    label.setNumberOfLines(0);
    EXPECT_GE(label.sizeThatFits(QSizeF(320, 0)).height(), 2 * metrics.lineSpacing());
}

TEST(Label, EachLineIsAlignedOnItsOwn)
{
    // A short first line over a long second one: where the first line's ink starts shows
    // whether it was aligned by itself or as part of one block with the second.
    const QString text = QStringLiteral("一\n一二三四五六七八");
    struct Case {
        Qt::Alignment alignment;
        qreal expectedLeft; // as a share of the free space beside the first line
    } cases[] = {{Qt::AlignLeft, 0}, {Qt::AlignHCenter, 0.5}, {Qt::AlignRight, 1}};
    for (const Case &c : cases) {
        Label label;
        label.setFont(Font::system(20));
        const QFontMetricsF metrics(label.font());
        const qreal spacing = labelLineHeight(label.font());
        label.setFrame(QRectF(0, 0, 300, 2 * spacing));
        label.setNumberOfLines(0);
        label.setTextAlignment(c.alignment);
        label.setText(text);
        ASSERT_EQ(label.lineTexts().size(), 2);

        const QImage image = label.grab().toImage();
        const qreal scale = image.width() / 300.0;
        int inkLeft = image.width();
        for (int y = 0; y < int(spacing * scale); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128)
                    inkLeft = qMin(inkLeft, x);
        const qreal free = 300 - metrics.horizontalAdvance(QStringLiteral("一"));
        EXPECT_NEAR(inkLeft / scale, free * c.expectedLeft, 4) << int(c.alignment);
    }
}

// A one-line label sized by its own measure shows its text's first line whole, with "…" when
// more of the text follows, and plainly when nothing but line breaks does.
TEST(Label, AOneLineLabelSizedByItsOwnMeasureShowsItsFirstLineAndAnEllipsisForTheRest)
{
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {kHint, QStringLiteral("亲，还没注册？…")},
        {QStringLiteral("Hello world\nmore"), QStringLiteral("Hello world…")},
        {QStringLiteral("好😀\n下一行"), QStringLiteral("好😀…")},
        {QStringLiteral("通知🇨🇳\r\nx"), QStringLiteral("通知🇨🇳…")},
        {QStringLiteral("ok") + QChar(QChar::LineSeparator) + QStringLiteral("b"), QStringLiteral("ok…")},
        {QStringLiteral("末行\n"), QStringLiteral("末行")},
        {QStringLiteral("单行"), QStringLiteral("单行")},
    };
    for (const int size : {12, 15, 17}) {
        for (const auto &c : cases) {
            Label label;
            label.setFont(Font::system(size));
            label.setText(c.text);
            label.setFrame(QRectF(QPointF(0, 0), label.sizeThatFits(QSizeF(320, 0))));
            EXPECT_EQ(joined(label.lineTexts()).toStdString(), c.shown.toStdString()) << size << " pt";
        }
    }
}

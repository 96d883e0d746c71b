// The kit's text layout, which lays out whatever a server sends (names, replies, notices,
// messages): for any text in any frame it takes a bounded size and shows no more than its
// bound of characters, its lines fit the frame (at least one line shows), nothing of the text
// is lost before the last line shown, and drawing it works. The head of the text a HUD or an
// alert keeps is bounded and cut between whole characters. Any input is laid out, read and
// drawn within a bounded processor time (a second, eight under the sanitizers): a text of any
// length costs what its shown lines cost. The first bytes choose the frame and may repeat a
// short text into a long one, as a hostile server's message is.

#include "fuzz/FuzzTarget.h"

#include "platform/ui/TextBound.h"
#include "platform/ui/TextClusters.h"
#include "platform/ui/TextLayout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringView>

#include <cmath>
#include <ctime>

namespace {

// The most any input may take to be laid out, read and drawn, in milliseconds of this
// thread's own processor time: the work the layout does, whatever else the machine runs (the
// suite replays the inputs beside its other tests). About ten times what the costliest
// committed input takes, so that a busy machine's dearer processor time stays well inside it;
// under the sanitizers (the sanitized suite's replay, the libFuzzer targets) the same work
// costs five to nine times as much, and the bound is as much higher.
#if defined(BW_LIBFUZZER) || defined(__SANITIZE_ADDRESS__)
constexpr qint64 kTextLayoutFuzzMostMs = 8000;
#else
constexpr qint64 kTextLayoutFuzzMostMs = 1000;
#endif

qint64 textLayoutFuzzThreadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void textLayoutFuzzApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Kept to the process's end and never destroyed: destroyed among the statics at exit, it
    // would unload the fonts the layout added after Qt's per-thread font cache is gone.
    static QGuiApplication *application = new QGuiApplication(argc, argv);
    Q_UNUSED(application);
}

QString textLayoutFuzzWithoutBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString());
    for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.remove(c);
    return text;
}

} // namespace

BW_FUZZ_TARGET(text_layout)
{
    textLayoutFuzzApplication();
    if (size < 5)
        return 0;
    const qreal width = data[0] * 1.5;                 // 0: no bound
    const qreal height = data[1] * 2.25;               // 0: no bound
    const int lines = data[2] % 6;                     // 0: no bound
    const auto wrap = platform::TextLayout::Wrap(data[3] % 3);
    const int pixelSize = 6 + (data[3] / 3) % 40;
    QString text = fuzzsupport::text(data + 5, size - 5);
    if (data[4] & 0x80 && !text.isEmpty())
        text = text.repeated(qMax<qsizetype>(1, (data[4] & 0x7F) * 8000 / text.size()));

    QFont font;
    font.setPixelSize(pixelSize);
    const qint64 started = textLayoutFuzzThreadMs();
    platform::TextLayout layout;
    layout.setText(text);
    layout.setFont(font);
    layout.setWidth(width);
    layout.setWrap(wrap);
    layout.setMaximumLines(lines);
    layout.setMaximumHeight(height);

    const QSizeF laid = layout.size();
    const QStringList shown = layout.lineTexts();
    {
        QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        layout.draw(painter, QRectF(0, 0, 32, 32), Qt::AlignHCenter | Qt::AlignVCenter);
    }
    BW_FUZZ_CHECK(textLayoutFuzzThreadMs() - started < kTextLayoutFuzzMostMs);
    BW_FUZZ_CHECK(laid.width() >= 0 && laid.height() >= 0);
    BW_FUZZ_CHECK(text.isEmpty() == shown.isEmpty());
    if (width > 0)
        BW_FUZZ_CHECK(laid.width() <= std::ceil(width));
    if (lines > 0)
        BW_FUZZ_CHECK(shown.size() <= lines);
    // A line is never taller than a few of the font's lines (the tallest fallback font's).
    const qreal tallestLine = 4 * std::ceil(QFontMetricsF(font).lineSpacing()) + 4 * pixelSize;
    if (height > 0)
        BW_FUZZ_CHECK(laid.height() <= qMax(std::ceil(height), tallestLine));
    else
        BW_FUZZ_CHECK(laid.height() <= shown.size() * tallestLine);
    qsizetype characters = 0;
    for (const QString &line : shown)
        characters += line.size();
    BW_FUZZ_CHECK(characters <= platform::TextLayout::kMaximumCharacters + shown.size());

    // Wrapped lines show the text from its start on, each character once, up to a "…" the
    // layout adds at the end of the last line shown.
    if (wrap != platform::TextLayout::Wrap::None && width > 0) {
        QString joined = shown.join(QString());
        if (layout.isCut() && joined.endsWith(QChar(0x2026)))
            joined.chop(1);
        BW_FUZZ_CHECK(textLayoutFuzzWithoutBreaks(text).startsWith(joined));
        BW_FUZZ_CHECK(layout.isTruncated() || joined == textLayoutFuzzWithoutBreaks(text));
    }

    // What a HUD or an alert keeps of the text: its head, cut between whole characters, with
    // "…" unless nothing but line breaks was left out.
    const QString head = platform::TextBound::cut(text);
    BW_FUZZ_CHECK(head.size() <= platform::TextBound::kMaxLength);
    if (head != text) {
        const bool onlyBreaksLeft =
            text.startsWith(head) && platform::TextLayout::onlyLineBreaks(QStringView(text).mid(head.size()));
        BW_FUZZ_CHECK(onlyBreaksLeft || head.endsWith(QChar(0x2026)));
        const QString kept = onlyBreaksLeft ? head : head.chopped(1);
        BW_FUZZ_CHECK(text.startsWith(kept));
        BW_FUZZ_CHECK(platform::TextClusters::isBoundary(text, kept.size()));
    }
    return 0;
}

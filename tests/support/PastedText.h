#pragma once

// What a person may paste into a box, and what a paste and the key after it cost the main
// thread in processor time (not on the wall: a loaded machine stretches that alike for all).

#include "support/TestSupport.h"

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>

namespace testsupport {

// The processor time the calling thread has used, in seconds.
inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A text of `count` repeats of one piece (a letter, an emoji, a line), or one letter under
// `count` combining marks.
struct PastedKind {
    const char *name;
    QString piece;
    int count;
    // Marks stacked on one letter, not the piece repeated.
    bool stacked = false;
    // How many times as much Chinese the shaper's own work on the text costs at least, a paste
    // or a key in its line: each of a letter's marks is placed over the letter and the marks
    // before it. shapingCost() measures it; this is its floor.
    double shaping = 1;

    QString text(int n) const
    {
        return stacked ? QStringLiteral("a") + QString(n, QChar(0x0301)) : piece.repeated(n);
    }
    // What a box that keeps at most `limit` UTF-16 units keeps of text(n): whole pieces.
    QString kept(int n, qsizetype limit) const
    {
        if (text(n).size() <= limit)
            return text(n);
        return stacked ? QString() : piece.repeated(int(limit / piece.size()));
    }
};

inline const QList<PastedKind> &pastedKinds()
{
    static const QList<PastedKind> kinds{
        {"letters", QStringLiteral("a"), 1000000},
        {"emoji", QStringLiteral("😀"), 200000},
        {"families", QStringLiteral("👨‍👩‍👧‍👦"), 50000},
        {"flags", QStringLiteral("🇨🇳"), 20000},
        {"combining marks", QString(), 10000, true, 20},
        {"lines", QStringLiteral("行\n"), 10000},
    };
    return kinds;
}

// As much Chinese as `text`, line for line: each UTF-16 unit but a line break made 中.
inline QString chineseTwin(QString text)
{
    for (QChar &c : text) {
        if (c != QLatin1Char('\n'))
            c = QChar(0x4E2D);
    }
    return text;
}

inline QString editorText(platform::View *box)
{
    if (auto *field = qobject_cast<platform::TextField *>(box))
        return field->text();
    return static_cast<platform::TextView *>(box)->text();
}

// The box's own length limit in UTF-16 units (a text view has none).
inline qsizetype editorLimit(platform::View *box)
{
    if (auto *field = qobject_cast<platform::TextField *>(box))
        return field->maxLength();
    return std::numeric_limits<qsizetype>::max();
}

// Lays out and draws what the window shows, as the next frame would.
inline void drawWindowOf(platform::View *box)
{
    QCoreApplication::processEvents();
    QWidget *window = box->QWidget::window();
    QImage frame(window->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    window->render(&painter);
}

// How many times as much as `twin` (as much Chinese) the shaper's own work on `text` costs in
// `font`: Qt's own layout of each in lines of a box's width, the least of a few turns of each
// in this thread, never less than `floor`. A box's cost is weighed in these units, so that the
// bound is on what the box adds to the shaping, not on the shaper.
inline double shapingCost(const QString &text, const QString &twin, const QFont &font, double floor)
{
    int size = font.pixelSize() > 0 ? font.pixelSize() : 14;
    const auto laidOut = [&font, &size](const QString &laid) {
        // A size of its own each time, so that no cache keeps what another turn shaped.
        QFont own(font);
        own.setPixelSize(size++);
        QTextLayout layout(laid, own);
        const double start = threadSeconds();
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(260);
        layout.endLayout();
        return threadSeconds() - start;
    };
    const std::vector<double> least = leastOfTurns({[&] { return laidOut(text); }, [&] { return laidOut(twin); }});
    return std::max(floor, least[0] / std::max(least[1], 1e-4));
}

// The main thread's processor time for pasting `text` at the end of the box (the box's
// editor has the focus) and drawing the window after it.
inline double pasteSeconds(platform::View *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    const double start = threadSeconds();
    pressKey(Qt::Key_V, Qt::ControlModifier);
    drawWindowOf(box);
    return threadSeconds() - start;
}

// The main thread's processor time for one letter typed at the end and the window drawn.
inline double keySeconds(platform::View *box)
{
    const double start = threadSeconds();
    pressKey(Qt::Key_A);
    drawWindowOf(box);
    return threadSeconds() - start;
}

// The least of `keys` such keys, each taken back with ⌫ and the window drawn again outside the
// measure: one key is a few milliseconds, which a single busy spell on a loaded machine can
// double, so one sample a turn is too few to weigh.
inline double leastKeySeconds(platform::View *box, int keys = 5)
{
    double least = std::numeric_limits<double>::infinity();
    for (int i = 0; i < keys; ++i) {
        least = std::min(least, keySeconds(box));
        pressKey(Qt::Key_Backspace);
        drawWindowOf(box);
    }
    return least;
}

} // namespace testsupport

#pragma once

// Messages a hostile or broken server may send as a reply's "msg", each near 800 KB: one
// script, emoji of one and of many code points, and a mix with line breaks; what a box over
// the screen (the HUD, an alert) must make of one; and whether the screen still answers.

#include "support/TestSupport.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TextBound.h"
#include "platform/ui/TextClusters.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

struct HugeMessage {
    const char *name;
    QString text;
};

inline QList<HugeMessage> hugeMessages()
{
    return {
        {"200,000 x Latin", QString(200000, QLatin1Char('x'))},
        {"200,000 x CJK", QString(200000, QChar(0x4E2D))},
        {"200,000 x emoji", QStringLiteral("😀").repeated(200000)},
        {"20,000 x family", QStringLiteral("👨‍👩‍👧‍👦").repeated(20000)},
        {"50,000 x flag", QStringLiteral("🇨🇳").repeated(50000)},
        {"mixed lines", QStringLiteral("登录失败 login failed 😀👨‍👩‍👧‍👦🇨🇳 e\u0301\n").repeated(8000)},
    };
}

// Messages of more lines than a box shows, and one that shows whole (`more` false): the last
// line a box shows ends in "…" exactly when more follows, whatever ended that line.
struct LinedMessage {
    const char *name;
    QString text;
    bool more;
};

inline QList<LinedMessage> linedMessages()
{
    return {
        {"lines of one character", QStringLiteral("行\n").repeated(10000), true},
        {"one long line", QStringLiteral("行").repeated(10000), true},
        {"lines of an emoji", QStringLiteral("😀\n").repeated(10000), true},
        {"lines of a flag after an emoji", QStringLiteral("😀🇨🇳\n").repeated(10000), true},
        {"two lines that fit", QStringLiteral("登录失败\n请稍后再试"), false},
    };
}

// Whether the last of the `lines` a box shows ends in "…" as `message` asks.
inline void expectEllipsisAsMoreFollows(const QStringList &lines, const LinedMessage &message)
{
    ASSERT_FALSE(lines.isEmpty()) << message.name;
    EXPECT_EQ(lines.back().endsWith(QChar(0x2026)), message.more) << message.name << ": " << lines.back().toStdString();
}

// `shown` is a bounded head of `whole`: at most the bound's length, ended in "…", cut
// between two grapheme clusters of `whole`, and no shorter than the clusters that fit.
inline void expectBoundedHead(const QString &shown, const QString &whole)
{
    EXPECT_LE(shown.size(), platform::TextBound::kMaxLength);
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.left(40).toStdString();
    const QString kept = shown.chopped(1);
    ASSERT_TRUE(whole.startsWith(kept)) << kept.left(40).toStdString();
    EXPECT_TRUE(platform::TextClusters::isBoundary(whole, kept.size())) << "cut inside a cluster at " << kept.size();
    // The next cluster would not have left room for the "…".
    const QStringView rest = QStringView(whole).mid(kept.size(), 64);
    platform::TextClusters walk(rest);
    EXPECT_GT(kept.size() + walk.next(), platform::TextBound::kMaxLength - 1);
}

// A screen that answers a tap having spent no more than this of the main thread's processor
// time on it is live: generous, for the sanitizers' slower code; a frozen one (the whole
// message laid out) spends seconds, and never answers at all.
inline constexpr qint64 kAnswerMs = 1000;
// What showing one message may add to the resident memory at most (a frozen layout took
// gigabytes).
inline constexpr qint64 kMessageGrowthBytes = 256LL * 1024 * 1024;

// Draws the whole screen as a person sees it, then runs `tap`: the processor time the main
// thread spent from the drawing until `answered` held, in milliseconds, or -1 when it did not
// within `patience` (scaled with the build and the run's factor). Waiting on the wall costs the thread next to nothing, so a loaded machine
// lengthens the wait and not the figure.
inline qint64 cpuMsUntilATapIsAnswered(const std::function<void()> &tap, const std::function<bool()> &answered,
                                       std::chrono::milliseconds patience = std::chrono::milliseconds(60000))
{
    const qreal started = threadCpuMs();
    platform::Screen::main().grab();
    tap();
    if (!waitWithin(answered, patience))
        return -1;
    return threadCpuMs() - started;
}

inline void expectAnsweredInTime(qint64 cpuMs)
{
    EXPECT_GE(cpuMs, 0) << "the tap was not answered";
    EXPECT_LT(cpuMs, cpuBound(kAnswerMs)) << "milliseconds of the main thread's processor time";
}

} // namespace testsupport

/*
 * Checks how TextClusters cuts a text into whole characters, each of which may be many UTF-16
 * units long. The walk made by next() is compared with lists written out by hand, and count() and
 * isBoundary() must then agree with that walk. Further tests cover the functions that shorten a
 * text by a number of characters, and emoji standing beside words of other scripts. Expected and
 * found pieces are joined into one string before they are compared, so a failure shows where the
 * cuts fell.
 */
#include "platform/ui/TextClusters.h"

#include "support/EmojiBesideScripts.h"

#include <gtest/gtest.h>

#include <QStringList>

using platform::TextClusters;

namespace {

// next() gives the end of each character and a value not above 0 when the text is used up; `start`
// trails one step behind. For "x🇨🇳" the ends are 1 and 5, so the pieces are one unit from 0 and
// four units from 1.
QStringList clustersOf(const QString &text)
{
    QStringList found;
    TextClusters walk(text);
    for (qsizetype start = 0, end = walk.next(); end > 0; start = end, end = walk.next())
        found.append(text.mid(start, end - start));
    return found;
}

// The separator keeps different cuts of the same text apart: "ab" as one piece and "a | b" as two
// would otherwise compare equal.
std::string joined(const QStringList &clusters)
{
    return clusters.join(QStringLiteral(" | ")).toStdString();
}

// A flag is two regional indicator letters, each a surrogate pair, so either constant is four
// units long and has three places inside it where a cut would be wrong.
const QString kFlagCn = QStringLiteral("🇨🇳");
const QString kFlagJp = QStringLiteral("🇯🇵");

} // namespace

// A flag's two letters stay one character whatever stands before it; runs pair from their
// first letter, and a letter left over stands alone.
TEST(TextClustersTest, AFlagIsOneCharacterAfterAnythingAndRunsPairFromTheirStart)
{
    // The expected pieces of each case, put together, give its text again. The empty text has no
    // pieces, yet place 0 still counts as a boundary in it.
    const struct {
        const char *name;
        QString text;
        QStringList clusters;
    } cases[] = {
        {"a flag after a face", QStringLiteral("😀🇨🇳"), {QStringLiteral("😀"), kFlagCn}},
        {"a flag after a family", QStringLiteral("👨‍👩‍👧‍👦🇨🇳"), {QStringLiteral("👨‍👩‍👧‍👦"), kFlagCn}},
        {"a flag after a skin tone", QStringLiteral("👍🏽🇨🇳"), {QStringLiteral("👍🏽"), kFlagCn}},
        {"a flag after a keycap", QStringLiteral("1️⃣🇨🇳"), {QStringLiteral("1️⃣"), kFlagCn}},
        {"a flag after a heart", QStringLiteral("❤️🇨🇳"), {QStringLiteral("❤️"), kFlagCn}},
        {"a flag after CJK", QStringLiteral("家🇨🇳"), {QStringLiteral("家"), kFlagCn}},
        {"a flag after Latin", QStringLiteral("x🇨🇳"), {QStringLiteral("x"), kFlagCn}},
        {"a flag after a flag", kFlagJp + kFlagCn, {kFlagJp, kFlagCn}},
        {"three flags after a face", QStringLiteral("😀") + kFlagCn + kFlagJp + kFlagCn,
         {QStringLiteral("😀"), kFlagCn, kFlagJp, kFlagCn}},
        {"an odd letter alone", QStringLiteral("🇨"), {QStringLiteral("🇨")}},
        {"an odd letter after a flag", kFlagCn + QStringLiteral("🇯a"), {kFlagCn, QStringLiteral("🇯"), QStringLiteral("a")}},
        {"an odd letter after a face, then a flag", QStringLiteral("😀🇨x") + kFlagJp,
         {QStringLiteral("😀"), QStringLiteral("🇨"), QStringLiteral("x"), kFlagJp}},
        {"the message of the road", QStringLiteral("通知😀🇨🇳家👨‍👩‍👧‍👦🇨🇳"),
         {QStringLiteral("通"), QStringLiteral("知"), QStringLiteral("😀"), kFlagCn, QStringLiteral("家"),
          QStringLiteral("👨‍👩‍👧‍👦"), kFlagCn}},
        {"a letter and its marks", QStringLiteral("e\u0301\u0302a"), {QStringLiteral("e\u0301\u0302"), QStringLiteral("a")}},
        {"a keycap and a hash keycap", QStringLiteral("1️⃣#️⃣"), {QStringLiteral("1️⃣"), QStringLiteral("#️⃣")}},
        {"a lone high surrogate", QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"),
         {QStringLiteral("a"), QString(QChar(0xD83D)), QStringLiteral("b")}},
        {"empty", QString(), {}},
    };
    for (const auto &c : cases) {
        const QStringList found = clustersOf(c.text);
        EXPECT_EQ(joined(found), joined(c.clusters)) << c.name;
        // count() is a separate entry point, so it is held to the same answer as the walk.
        EXPECT_EQ(TextClusters::count(c.text), c.clusters.size()) << c.name;
        // Every place is a boundary exactly where the walk stops.
        qsizetype at = 0;
        // Running sums of the piece lengths: "😀🇨🇳" has pieces of 2 and 4 units, so `ends` becomes
        // 0, 2, 6, and places 1, 3, 4 and 5 must not be boundaries.
        QList<qsizetype> ends{0};
        for (const QString &cluster : found)
            ends.append(at += cluster.size());
        // The loop includes the place behind the last unit, because the end of a text is a
        // boundary as well.
        for (qsizetype p = 0; p <= c.text.size(); ++p)
            EXPECT_EQ(TextClusters::isBoundary(c.text, p), ends.contains(p)) << c.name << " at " << p;
    }
}

// Cuts by whole characters: the head, the tail and an elided head never split one.
TEST(TextClustersTest, CutsCountWholeCharacters)
{
    // Seven characters in 27 units, starting at 0, 1, 3, 7, 18, 21 and 23. The accent and the skin
    // tone belong to the character before them.
    const QString text = QStringLiteral("李😀🇨🇳👨‍👩‍👧‍👦1️⃣e\u0301👍🏽");
    // `count` is in characters, not units. An elided text keeps that many and adds the ellipsis on
    // top, so 0 leaves "…" alone; from 7 on everything fits and no ellipsis is added.
    const struct {
        qsizetype count;
        QString left;
        QString right;
        QString elided;
    } cases[] = {
        {0, QString(), QString(), QStringLiteral("…")},
        {1, QStringLiteral("李"), QStringLiteral("👍🏽"), QStringLiteral("李…")},
        {3, QStringLiteral("李😀🇨🇳"), QStringLiteral("1️⃣e\u0301👍🏽"), QStringLiteral("李😀🇨🇳…")},
        {4, QStringLiteral("李😀🇨🇳👨‍👩‍👧‍👦"), QStringLiteral("👨‍👩‍👧‍👦1️⃣e\u0301👍🏽"), QStringLiteral("李😀🇨🇳👨‍👩‍👧‍👦…")},
        {7, text, text, text},
        {50, text, text, text},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextClusters::left(text, c.count).toStdString(), c.left.toStdString()) << c.count;
        EXPECT_EQ(TextClusters::right(text, c.count).toStdString(), c.right.toStdString()) << c.count;
        EXPECT_EQ(TextClusters::elided(text, c.count).toStdString(), c.elided.toStdString()) << c.count;
    }
    // The flag takes units 3 to 7, so 5 goes back to its start at 3, while 7 is already an edge
    // and stays.
    EXPECT_EQ(TextClusters::boundaryAtOrBefore(text, 5), 3) << "inside the flag after the face";
    EXPECT_EQ(TextClusters::boundaryAtOrBefore(text, 7), 7);
}

// An emoji is one character whatever stands beside it, and a word beside it is cut as it is
// alone: Qt cuts a run of Thai or an Indic script by syllables, and took the emoji in the run
// apart ("ก👍🏽" as ก, 👍, 🏽).
TEST(TextClustersTest, AnEmojiBesideAnyScriptIsCutAsAlone)
{
    for (const testsupport::EmojiBesideScript &c : testsupport::emojiBesideScripts()) {
        // The three parts are cut separately and their pieces put in a row, so the whole text
        // passes only if no character reaches across a seam and no part is cut differently because
        // of its neighbour.
        const QStringList alone = clustersOf(c.first) + clustersOf(c.between) + clustersOf(c.second);
        EXPECT_EQ(joined(clustersOf(c.text())), joined(alone)) << c.name;
        EXPECT_EQ(TextClusters::count(c.text()), alone.size()) << c.name;
    }
}

// The species list's cut against replies written from a model and read back with a JSON
// reader, the hand-made shapes the list must read, and text of any other shape, which must
// end in the empty-reply path.
#include "support/SpeciesReplyModel.h"

#include "square/SquareSpeciesCut.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using testsupport::SpeciesReplyModel;

namespace {

// Each reply is cut into groups and compared, through one bracketed text form, with what the JSON
// reader or a hand-written list gives. Generated replies come whole from the model, while
// hand-made cases supply only the groups, set between the model's lead-in and the closing
// brackets. Random text, replies with one "*" removed and shortened replies then test the refusal,
// which the cut reports by returning no value. Fixed seeds make every run repeat the same texts.
std::string speciesCutShow(const std::optional<QList<SquareSpeciesGroup>> &groups)
{
    // No value and an empty list stay apart in the text: the first gives "nothing", the second an
    // empty string.
    if (!groups)
        return "nothing";
    QStringList out;
    for (const SquareSpeciesGroup &group : *groups) {
        QStringList entries;
        for (const SquareSpeciesEntry &entry : group)
            entries << entry.code + QLatin1Char('|') + entry.name;
        out << QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return out.join(QLatin1Char(' ')).toStdString();
}

QString speciesCutReply(const QString &groups)
{
    // The caller's text leaves out the outer close, which is added here: {"T11*x} is sent to the
    // cut as the lead-in followed by {"T11*x}]}.
    return SpeciesReplyModel().leadIn() + groups + QStringLiteral("]}");
}

} // namespace

TEST(SpeciesCutTest, ModelRepliesCutAsAJsonReaderReadsThem)
{
    // One generator feeds the count, the model and the writing, so an added draw changes the texts
    // of all later rounds.
    QRandomGenerator rng(46);
    for (int round = 0; round < 300; ++round) {
        // bounded(12) gives 0 to 11, so the count passed is 1 to 12 and never zero.
        const SpeciesReplyModel model = SpeciesReplyModel::random(rng, 1 + rng.bounded(12));
        const QString reply = model.write(&rng);
        // left() stops at the end of the text, so this pins the constant to 94 and also shows that
        // the reply reaches that far.
        ASSERT_EQ(reply.left(SquareSpeciesCut::kLeadInLength).size(), 94);
        const auto expected = SpeciesReplyModel::readWithJson(reply);
        // Without this check two failed reads would both show as "nothing" and the comparison
        // below would pass.
        ASSERT_TRUE(expected) << reply.toStdString();
        ASSERT_EQ(expected->size(), model.groups.size());
        const auto cut = SquareSpeciesCut::groups(reply);
        ASSERT_EQ(speciesCutShow(cut), speciesCutShow(expected)) << reply.toStdString();
    }
}

TEST(SpeciesCutTest, HandMadeShapes)
{
    using Groups = QList<SquareSpeciesGroup>;
    // The counts in the first case refer to what follows the name. A middle item ends in ":"" or
    // ":10 before its closing brace, four characters with the name's quote, so 诗歌":"" becomes 诗歌.
    // The last item still carries its own brace, so 童谣":[]} loses five.
    const struct {
        const char *name;
        QString groups;
        Groups expected;
    } cases[] = {
        {"flat items lose 4 characters, the last one 5",
         R"({"T11,T012,T0123;*诗歌":""},{"T11,T012,T0124;*儿歌":10},{"T11,T012,T0125;*童谣":[]})",
         {{{"T11,T012,T0123;", "诗歌"}}, {{"T11,T012,T0124;", "儿歌"}}, {{"T11,T012,T0125;", "童谣"}}}},
        {"grouped chunks only: the last one is grouped too",
         R"({"T11,T012,T0121;*故事":[{"T11,T012,T0121,T01211;*童话":""},{"T11,T012,T0121,T01212;*寓言":""}]},)"
         R"({"T11,T012,T0122;*绘本":[{"T11,T012,T0122,T01221;*情绪":{}}]})",
         {{{"T11,T012,T0121;", "故事"}, {"T11,T012,T0121,T01211;", "童话"}, {"T11,T012,T0121,T01212;", "寓言"}},
          {{"T11,T012,T0122;", "绘本"}, {"T11,T012,T0122,T01221;", "情绪"}}}},
        {"blanks and tabs around heads, bodies and items are trimmed",
         "\t {\"T11,T012,T0121;*故事\" \t: \t[{\"T11,T012,T0121,T01211;*童话\":\"\"}]},  {\"T11,T012,T0123;*诗歌\":\"\"},\t"
         "{\"T11,T012,T0124;*儿歌\":\"\"} \t",
         {{{"T11,T012,T0121;", "故事"}, {"T11,T012,T0121,T01211;", "童话"}},
          {{"T11,T012,T0123;", "诗歌"}},
          {{"T11,T012,T0124;", "儿歌"}}}},
        {"a line break is no blank: it stays, and the code's cut falls one place early",
         "{\"T11,T012,T0123;*诗歌\":\"\"},\n{\"T11,T012,T0124;*儿歌\":\"\"}",
         {{{"T11,T012,T0123;", "诗歌"}}, {{"\"T11,T012,T0124;", "儿歌"}}}},
        {"an empty name and an empty code are still entries",
         R"({"*诗歌":""},{"T11,T012,T0124;*":""})",
         {{{"", "诗歌"}}, {{"T11,T012,T0124;", ""}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString reply = speciesCutReply(c.groups);
        EXPECT_EQ(speciesCutShow(SquareSpeciesCut::groups(reply)), speciesCutShow(c.expected));
        // Where the reply is JSON without blanks the cut keeps, a JSON reader agrees.
        if (!c.groups.contains(QLatin1Char('\n'))) {
            // The line-break case is left out because the two readings differ there: a JSON reader
            // skips the break, while the cut takes two characters off the break, brace and quote
            // before the code, which leaves the quote in front of T11.
            EXPECT_EQ(speciesCutShow(SpeciesReplyModel::readWithJson(reply)), speciesCutShow(c.expected));
        }
    }
}

TEST(SpeciesCutTest, TextOfAnotherShapeGivesNothing)
{
    const QString lead = SpeciesReplyModel().leadIn();
    // The short cases each leave one piece smaller than the characters to be taken off it. The
    // name in {"T11*ab} has two where a middle item loses four, and the code in x*诗歌 has one where
    // the lead {" takes two.
    const struct {
        const char *name;
        QString reply;
    } cases[] = {
        {"empty", QString()},
        {"50 characters", lead.left(50)},
        {"95 characters", lead + QStringLiteral("x")},
        {"lead-in and close only", lead + QStringLiteral("]}")},
        {"an HTML error page",
         QStringLiteral("<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad Gateway</h1>"
                        "<hr><center>nginx</center></body></html>")},
        {"an item without \"*\"", speciesCutReply(R"({"T11,T012,T0123;*诗歌":""},{"T11,T012,T0124;儿歌":""})")},
        {"a group item without \"*\"", speciesCutReply(R"({"T11,T012,T0121;*故事":[{"T11,T012,T0121,T01211;童话":""}]})")},
        {"a group head without \"*\"", speciesCutReply(R"({"T11,T012,T0121;故事":[{"T11,T012,T0121,T01211;*童话":""}]})")},
        {"a group without \":\"", speciesCutReply(R"({"T11,T012,T0121;*故事"[{"T11,T012,T0121,T01211;*童话"}]})")},
        {"a group body shorter than its cut", speciesCutReply(R"({"T11*故事":}]})")},
        {"a code shorter than its lead", speciesCutReply(R"(x*诗歌":""})")},
        {"a last flat name shorter than its cut", speciesCutReply(R"({"T11*x})")},
        {"an item name shorter than its cut", speciesCutReply(R"({"T11*ab},{"T12*诗歌":""})")},
        {"a head name shorter than its cut", speciesCutReply(R"({"T11*:[{"T111*童话":""}]})")},
    };
    // EXPECT lets the loop go on after a failure, so one run reports every shape that was wrongly
    // read, with the groups it gave.
    for (const auto &c : cases)
        EXPECT_FALSE(SquareSpeciesCut::groups(c.reply)) << c.name << ": " << speciesCutShow(SquareSpeciesCut::groups(c.reply));
}

TEST(SpeciesCutTest, RandomAndDamagedTextsEndInTheEmptyReplyPath)
{
    QRandomGenerator rng(4646);
    // Markers the cut looks for, and none of the "*" every entry needs: never a list.
    static const QString alphabet = QStringLiteral("{}[]:,\"  \t\n\r语言T01;ab}]},}]}");
    for (int round = 0; round < 2000; ++round) {
        QString text;
        // Lengths run from 0 to 399, so the empty text can come up here too.
        const int length = rng.bounded(400);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(rng.bounded(int(alphabet.size())));
        ASSERT_FALSE(SquareSpeciesCut::groups(text)) << text.toStdString();
    }
    // A model reply with the "*" of one entry taken out.
    for (int round = 0; round < 300; ++round) {
        const QString reply = SpeciesReplyModel::random(rng, 1 + rng.bounded(8)).write(&rng);
        // All positions are gathered first so that one can be drawn evenly. The draw needs at
        // least one "*", which holds because the model is asked for at least one group.
        QList<qsizetype> stars;
        for (qsizetype i = 0; i < reply.size(); ++i) {
            if (reply.at(i) == QLatin1Char('*'))
                stars << i;
        }
        QString damaged = reply;
        // The other entries stay whole, so this shows that a single bad entry refuses the entire
        // reply instead of being left out of the list.
        damaged.remove(stars.at(rng.bounded(int(stars.size()))), 1);
        ASSERT_FALSE(SquareSpeciesCut::groups(damaged)) << damaged.toStdString();
        // Cut short anywhere: a list or nothing, never a read past the end.
        const QString cut = reply.left(rng.bounded(int(reply.size())));
        // The prefix is taken from the undamaged reply and is 0 to size - 1 characters long, so it
        // is never the full text. Both outcomes are accepted, but a list that does come back may
        // not hold a group without entries.
        if (const auto groups = SquareSpeciesCut::groups(cut)) {
            for (const SquareSpeciesGroup &group : *groups)
                ASSERT_FALSE(group.isEmpty());
        }
    }
}

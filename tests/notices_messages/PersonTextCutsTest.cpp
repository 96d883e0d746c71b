// Every place that cuts a text a person or a server wrote, driven with characters of every
// kind standing across the cut: each cut falls between whole characters as a reader sees them
// and leaves no broken character behind.
#include "comments/reply/ReplyRecord.h"
#include "info/DetailInforViewController.h"
#include "notices/messages/MessageCentreRows.h"
#include "platform/ui/TextClusters.h"
#include "widgets/NSStringEmoji.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using platform::TextClusters;

namespace {

// A part of the source that a cut keeps: its first or its last units, and how many
// characters it must hold (-1: as many as the cut's unit budget allows).
struct KeptPart {
    QString text;
    bool fromEnd = false;
    qsizetype clusters = -1;
};

// What a cut keeps of `source`, or nothing when the result is not made of parts of it.
using CutParts = std::function<std::optional<std::vector<KeptPart>>(const QString &source)>;

struct PersonTextCut {
    const char *name;
    // Where the cut falls, in characters of one unit from the start: the characters under
    // test are set at every place around it.
    int reach;
    CutParts parts;
};

// Where a text holds a half of a pair or the replacement character.
qsizetype brokenCharacterAt(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() == 0xFFFD)
            return i;
        if (c.isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return i;
        if (c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return i;
        if (c.isHighSurrogate())
            ++i;
    }
    return -1;
}

std::vector<PersonTextCut> personTextCuts()
{
    return {
        {"a writer's short name", ReplyRecord::kShortNameLength,
         [](const QString &source) -> std::optional<std::vector<KeptPart>> {
             const QString shown = ReplyRecord::shortName(source);
             if (TextClusters::count(source) <= ReplyRecord::kShortNameLength)
                 return shown == source ? std::optional(std::vector<KeptPart>{}) : std::nullopt;
             const qsizetype dots = shown.indexOf(QStringLiteral(".."));
             if (dots < 0)
                 return std::nullopt;
             return std::vector<KeptPart>{{shown.left(dots), false, 4}, {shown.mid(dots + 2), true, 2}};
         }},
        {"the message centre's reply text", MessageCentreRows::kReplyTextLength,
         [](const QString &source) -> std::optional<std::vector<KeptPart>> {
             const QVariantMap reply{{"topictname", "李静"}, {"followsname", "李静"}, {"parenttype", "001"},
                                     {"parentcontent", NSStringEmoji::encodeString(source)}};
             const QString whole = MessageCentreRows::replyLine(reply).whole();
             const QString head = QStringLiteral("李静:");
             if (!whole.startsWith(head))
                 return std::nullopt;
             const QString tail = whole.mid(head.size());
             if (TextClusters::count(source) <= MessageCentreRows::kReplyTextLength)
                 return tail == source ? std::optional(std::vector<KeptPart>{}) : std::nullopt;
             if (!tail.endsWith(QStringLiteral("...")))
                 return std::nullopt;
             return std::vector<KeptPart>{{tail.chopped(3), false, MessageCentreRows::kReplyTextLength}};
         }},
        {"an article's share text", DetailInforViewController::kShareTextLength,
         [](const QString &source) -> std::optional<std::vector<KeptPart>> {
             const QString shared = DetailInforViewController::shareText(source);
             if (shared.size() > DetailInforViewController::kShareTextLength)
                 return std::nullopt;
             return std::vector<KeptPart>{{shared, false, -1}};
         }},
    };
}

} // namespace

TEST(PersonTextCutsTest, EveryCutOfAPersonsTextFallsBetweenWholeCharacters)
{
    const struct {
        const char *name;
        QString character;
    } characters[] = {
        {"CJK", QStringLiteral("好")},
        {"a face (a surrogate pair)", QStringLiteral("😀")},
        {"a flag", QStringLiteral("🇯🇵")},
        {"a flag after a face", QStringLiteral("😀🇨🇳")},
        {"a family", QStringLiteral("👨‍👩‍👧‍👦")},
        {"a keycap", QStringLiteral("1️⃣")},
        {"a skin tone", QStringLiteral("👍🏽")},
        {"a letter and its mark", QStringLiteral("e\u0301")},
    };
    const QChar filler(u'字');
    for (const PersonTextCut &cut : personTextCuts()) {
        for (const auto &c : characters) {
            for (int before = 0; before <= cut.reach + 1; ++before) {
                for (int after = 0; after <= 2; ++after) {
                    const QString source = QString(before, filler) + c.character + QString(after, filler);
                    SCOPED_TRACE(::testing::Message() << cut.name << ", " << c.name << " after " << before << ", "
                                                      << after << " after it: " << source.toStdString());
                    const std::optional<std::vector<KeptPart>> parts = cut.parts(source);
                    if (!parts) {
                        ADD_FAILURE() << "the result is not made of the text's own parts";
                        continue;
                    }
                    for (const KeptPart &part : *parts) {
                        const qsizetype at = part.fromEnd ? source.size() - part.text.size() : part.text.size();
                        EXPECT_TRUE(part.fromEnd ? source.endsWith(part.text) : source.startsWith(part.text))
                            << part.text.toStdString();
                        EXPECT_TRUE(TextClusters::isBoundary(source, at)) << "cut inside a character at " << at;
                        EXPECT_EQ(brokenCharacterAt(part.text), -1) << part.text.toStdString();
                        if (part.clusters >= 0) {
                            EXPECT_EQ(TextClusters::count(part.text), part.clusters) << part.text.toStdString();
                        }
                    }
                }
            }
        }
    }
}

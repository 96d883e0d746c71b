#include "platform/ui/TextBound.h"

#include "support/HugeMessages.h"

#include <gtest/gtest.h>

using platform::TextBound;

// A short text stays whole; a long one keeps the whole clusters that leave room for "…".
TEST(TextBoundTest, CutsBetweenWholeClustersAndEndsInAnEllipsis)
{
    const struct {
        const char *name;
        QString text;
        qsizetype bound;
        QString shown;
    } cases[] = {
        {"empty", QString(), 4, QString()},
        {"as long as the bound", QStringLiteral("abcd"), 4, QStringLiteral("abcd")},
        {"one over", QStringLiteral("abcde"), 4, QStringLiteral("abc…")},
        {"a surrogate pair", QStringLiteral("😀😀😀"), 4, QStringLiteral("😀…")},
        {"a letter and its mark", QStringLiteral("e\u0301e\u0301e\u0301"), 4, QStringLiteral("e\u0301…")},
        {"a flag", QStringLiteral("🇨🇳🇨🇳"), 7, QStringLiteral("🇨🇳…")},
        // Flags pair from the start of their run, not from the start of the text.
        {"a flag after a letter", QStringLiteral("a🇨🇳🇨🇳"), 8, QStringLiteral("a🇨🇳…")},
        {"a family", QStringLiteral("ok👨‍👩‍👧‍👦"), 12, QStringLiteral("ok…")},
        {"one cluster longer than the bound", QStringLiteral("x") + QString(1000, QChar(0x0301)), 300, QStringLiteral("…")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextBound::cut(c.text, c.bound).toStdString(), c.shown.toStdString()) << c.name;
}

TEST(TextBoundTest, AHugeMessageKeepsABoundedHead)
{
    for (const testsupport::HugeMessage &m : testsupport::hugeMessages()) {
        SCOPED_TRACE(m.name);
        testsupport::expectBoundedHead(TextBound::cut(m.text), m.text);
    }
}

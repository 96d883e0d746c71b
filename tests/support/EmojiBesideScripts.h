#pragma once

// Texts where an emoji that joins characters (a ZWJ sequence, a skin tone, a flag, a keycap)
// stands beside words of the scripts parents write in: before and after a word, right beside
// it, across a space and across a line break. Each text is made of two parts and what stands
// between them, so a test can ask that the whole behaves as its parts do alone.

#include <QList>
#include <QString>

#include <string>

namespace testsupport {

struct EmojiBesideScript {
    std::string name;
    QString first;
    QString between;
    QString second;

    QString text() const { return first + between + second; }
};

inline QList<EmojiBesideScript> emojiBesideScripts()
{
    const struct {
        const char *script;
        QString word;
    } words[] = {
        {"Thai letter", QStringLiteral("ก")},
        {"Thai", QStringLiteral("สวัสดี")},
        {"Devanagari", QStringLiteral("नमस्ते")},
        {"Bengali", QStringLiteral("নমস্কার")},
        {"Tamil", QStringLiteral("வணக்கம்")},
        {"Kannada letter", QStringLiteral("ಲ")},
        {"Kannada", QStringLiteral("ನಮಸ್ಕಾರ")},
        {"Arabic", QStringLiteral("مرحبا")},
        {"Latin", QStringLiteral("Hello")},
        {"CJK", QStringLiteral("你好")},
    };
    const struct {
        const char *kind;
        QString emoji;
    } emoji[] = {
        {"family", QStringLiteral("👨\u200D👩\u200D👧\u200D👦")},
        {"three-person family", QStringLiteral("👨\u200D👩\u200D👧")},
        {"couple with a heart", QStringLiteral("👩\u200D❤\uFE0F\u200D👨")},
        {"open joiner", QStringLiteral("👨\u200D")},
        {"skin tone", QStringLiteral("👍🏽")},
        {"flag", QStringLiteral("🇨🇳")},
        {"keycap", QStringLiteral("1\uFE0F\u20E3")},
        {"hash keycap", QStringLiteral("#\uFE0F\u20E3")},
        {"face", QStringLiteral("😀")},
    };
    const struct {
        const char *name;
        QString text;
    } betweens[] = {
        {"beside", QString()},
        {"across a space", QStringLiteral(" ")},
        {"across a line break", QStringLiteral("\n")},
    };
    QList<EmojiBesideScript> texts;
    for (const auto &w : words) {
        for (const auto &e : emoji) {
            for (const auto &b : betweens) {
                texts.append({std::string(w.script) + " before " + e.kind + " " + b.name, w.word, b.text, e.emoji});
                texts.append({std::string(e.kind) + " before " + w.script + " " + b.name, e.emoji, b.text, w.word});
            }
        }
    }
    return texts;
}

} // namespace testsupport

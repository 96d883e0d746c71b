/*
 * Checks the pinyin initial of single UTF-16 units: a letter for the ideographs U+4E00 to U+9FA5
 * and '#' for samples outside them.
 */
#include "widgets/PinyinInitial.h"

#include <gtest/gtest.h>

namespace {

TEST(PinyinInitial, TellingCharacters)
{
    // Characters with several readings have one fixed answer, as the function sees no context: 长
    // gives 'z' (zhang), not 'c' (chang). 一 and 龥 are the two ends of the range.
    const struct {
        char16_t unit;
        char initial;
    } cases[] = {
        {u'一', 'y'}, {u'丁', 'd'}, {u'七', 'q'}, {u'阿', 'a'}, {u'欧', 'o'}, {u'张', 'z'}, {u'王', 'w'},
        {u'长', 'z'}, {u'重', 'z'}, {u'曾', 'c'}, {u'单', 'd'}, {u'朝', 'c'}, {u'行', 'x'}, {u'龥', 'y'},
        {u'李', 'l'}, {u'刘', 'l'}, {u'陈', 'c'}, {u'黄', 'h'}, {u'赵', 'z'}, {u'孙', 's'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        EXPECT_EQ(pinyinInitialOfCharacter(c.unit), c.initial);
    }
}

TEST(PinyinInitial, OutsideTheIdeographRangeIsHash)
{
    const char16_t units[] = {
        0x0000, u'A', u'z', u'0', u'?', u' ', u'あ', u'ア', u'한', u'，',
        0x4DFF, // just before the range
        0x9FA6, // just after it
        0x3400, // extension A ideograph
        0xD800, 0xDBFF, 0xDC00, // surrogates of characters beyond the BMP
        0xFFFF,
    };
    for (char16_t unit : units) {
        SCOPED_TRACE(static_cast<int>(unit));
        EXPECT_EQ(pinyinInitialOfCharacter(unit), '#');
    }
}

TEST(PinyinInitial, EveryCharacterOfTheRangeHasALowerCaseInitial)
{
    for (char16_t unit = 0x4E00; unit <= 0x9FA5; ++unit) {
        const char initial = pinyinInitialOfCharacter(unit);
        // No pinyin syllable begins with i, u or v, so those letters would point to a wrong table
        // entry.
        ASSERT_TRUE(initial >= 'a' && initial <= 'z' && initial != 'i' && initial != 'u' && initial != 'v')
            << std::hex << int(unit) << " gives " << initial;
    }
}

} // namespace

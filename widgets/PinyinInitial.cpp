#include "widgets/PinyinInitial.h"

#include "widgets/PinyinInitialTable.h"

char pinyinInitialOfCharacter(char16_t unit)
{
    const std::size_t offset = static_cast<std::size_t>(unit) - kPinyinInitialFirst;
    // Below the range the subtraction wraps around to a large offset, so one test suffices.
    return offset < kPinyinInitialCount ? kPinyinInitials[offset] : '#';
}

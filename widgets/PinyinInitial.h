#pragma once

// The section letter of a name in lists of people: the first letter of the pinyin
// reading of `unit` when it is a CJK ideograph from U+4E00 to U+9FA5 (lower case, one of
// a..z without i, u and v), otherwise '#'. Callers pass the name's first UTF-16 unit.
char pinyinInitialOfCharacter(char16_t unit);

// Recoding of CP1251 words into the raw 5-bit codes of text-mode-0
// dictionaries, and back.
//
// Every accepted character has a code 0x60..0xFF; code - 0x60 splits into a
// group (five groups of 32) and a position. A coded word is a sequence of
// bytes 0x80 + position, with a shift byte written whenever the group
// changes (group 0 at the start). Positions 26, 27, 29 and 30 carry no
// character: the bytes 0x9A, 0x9B, 0x9D, 0x9E are the shift bytes, which is
// why Ъ, Ы, Э, Ю and their small letters sit in other groups.
//
//   group 0  0x60-0x7F  digits, ":=,-./", blank, '"', "$%&()*", Ъ Ы Э Ю
//   group 1  0x80-0x9F  Latin capitals, ъ ы
//   group 2  0xA0-0xBF  Latin small letters, э ю
//   group 3  0xC0-0xDF  Cyrillic capitals at their CP1251 values
//   group 4  0xE0-0xFF  Cyrillic small letters at their CP1251 values
//
// A word costs one byte per character plus one per group change, so the
// coded form of n characters needs at most 2n + 1 bytes with its
// terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zul {

// The code of a CP1251 byte, or 0 when it has none (Ё and ё have none).
uint8_t recodingCode(uint8_t cp1251);

// Codes text into at most capacity bytes including the terminator. A byte
// without a code fails in strict mode and becomes a blank otherwise. Returns
// the coded length (without the terminator), or nothing when a character
// was refused or the coded word does not fit.
std::optional<std::size_t> recodeWord(std::string_view text, bool strict, char *out,
                                      std::size_t capacity);
// The same into a string; nothing when strict refuses a character.
std::optional<std::string> recodeWord(std::string_view text, bool strict);

// Decodes a coded word back to CP1251. The code of "=" comes back as "=".
std::string decodeWord(std::string_view coded);

// On caller buffers (the exported recoding): text is replaced in place by
// its character codes, output (2 * strlen(text) + 1 bytes) receives the
// coded word. False, with text coded up to the refused character, when a
// character has no code in strict mode (otherwise it is coded as a blank).
bool codeInPlace(char *text, char *output, bool strict);
// Decodes a coded word into output (strlen(coded) + 1 bytes); a null word
// gives an empty text.
void decodeInto(const char *coded, char *output);

}  // namespace zul

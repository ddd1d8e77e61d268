// Word text coding: the codes under which words are kept in the trie.
//
// A word is stored as codes, bytes 0x80 to 0x9F, whose unsigned byte order is
// the dictionary's order. In text modes 1 (CP866) and 2 (CP1251) characters
// fall into classes (Cyrillic capitals, Cyrillic small letters, Latin
// capitals, Latin small letters, digits and signs, the blank); a character of
// the current class costs one code, a change of class one shift byte before
// it, and rare characters are escaped:
//
//   0x98        escape: followed by one byte 0x90..0x9F (a frequent rare
//               character) or by two bytes 0x80 + c/16, 0x80 + c%16 (any
//               other byte c of the code page)
//   0x99..0x9D  switch to class 1..5
//   0x9E        the blank (the class does not change)
//
// Coding starts in class 1. Mode 0 takes bytes that already are codes.
// A coded word has at most 219 codes and is zero-terminated.
//
// Words of dictionaries of kind 1 carry a value 0..255 written after the
// codes as a suffix: 0x80 + n for n < 16, else 0x90 + n/16, 0x90 + n%16.
#pragma once

#include <cstdint>

namespace zul::pages {

enum class TextMode : uint8_t { Raw = 0, Cp866 = 1, Cp1251 = 2 };

// Most codes a coded word may have; the text buffer holds them and the
// terminator.
inline constexpr int kMaxCodes = 219;
// Room of the coded text: the codes plus the terminator.
inline constexpr int kCodedRoom = kMaxCodes + 1;

// The mode a header byte stands for: 3 and above read as raw codes.
TextMode textModeFromByte(uint8_t b);

// Codes the zero-terminated text into out (room kCodedRoom bytes). A leading
// 0x01 and then a leading 0x02 are skipped in every mode (they only ever
// choose the mode of an empty dictionary). Returns the number of codes, or
// -1 when the text cannot be coded: it would need 220 bytes or more, or in
// mode 0 a byte lies outside 0x80..0x9F. Nothing past out[maxCodes] is
// written. maxCodes is larger only for a coded word followed by its suffix.
int codeText(const char *text, TextMode mode, uint8_t *out, int maxCodes = kMaxCodes);

// Decodes count codes of src into dst (which may be src: no text grows on
// decoding) and terminates it. Returns the number of characters written.
// A truncated escape at the end writes nothing; a byte that is neither a code
// of the current class nor a shift byte is dropped.
int decodeText(const uint8_t *src, int count, TextMode mode, char *dst);

// Writes the suffix of value into out (1 or 2 bytes); returns its length.
int writeSuffix(uint8_t value, uint8_t *out);

// Reads the suffix from the end of codes[0..count); returns the value and sets
// suffixLength to the bytes it took, or returns -1 when there is no suffix.
int readSuffix(const uint8_t *codes, int count, int &suffixLength);

}  // namespace zul::pages

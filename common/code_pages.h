// The system's own conversions between its two code pages, byte by byte.
//
// CP866 to CP1251 is applied to a word of a CP866 dictionary before it is
// shown in a message: the letters move to their CP1251 places, and "Ё"/"ё"
// become "Е"/"е"; every other byte is kept. CP1251 to CP866 is the way back
// for the letters, with "Ё"/"ё" restored. Neither touches the bytes below
// 0x80, so the zero terminator and ASCII stay as they are.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dbe {

using ByteTable = std::array<unsigned char, 256>;

extern const ByteTable kCp866ToCp1251;
extern const ByteTable kCp1251ToCp866;

// In place, up to the zero terminator.
void cp866ToCp1251InPlace(char *text);
void cp1251ToCp866InPlace(char *text);

// Copies of every byte of text, converted.
std::string cp866ToCp1251(std::string_view text);
std::string cp1251ToCp866(std::string_view text);

}  // namespace dbe

// The conversion of texts between the host's code page (CP1251) and the
// data set's (CP866), byte by byte, as the host asks for it with _FYN01.
//
// CP1251 to CP866 (direction 0): the letters А..п (0xC0..0xEF) move to
// 0x80..0xAF, р..я (0xF0..0xFF) to 0xE0..0xEF, the numero sign 0xB9 becomes
// 0xFC, Ё (0xA8) 0xF0 and ё (0xB8) 0xF1. CP866 to CP1251 (direction 1) is
// the way back. Every other byte is copied as it is, so ASCII and the zero
// terminator stay.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace fyn {

inline constexpr int kToDataSetCodePage = 0;  // CP1251 -> CP866
inline constexpr int kToHostCodePage = 1;     // CP866 -> CP1251

// The byte table of a direction (0 or 1); empty for any other.
std::optional<std::array<unsigned char, 256>> hostCodePageTable(int direction);

// The text converted; empty for an unknown direction.
std::optional<std::string> convertHostCodePage(std::string_view text, int direction);

}  // namespace fyn

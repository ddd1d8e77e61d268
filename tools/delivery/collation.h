// The order in which a CP866 dictionary numbers its words.
//
// A dictionary stores a word as codes whose byte order is the dictionary's
// order: characters fall into classes (Cyrillic capitals, Cyrillic small
// letters, Latin capitals, Latin small letters, digits and signs, the
// blank), a change of class costs a shift byte (0x99..0x9D), the blank is
// 0x9E in every class, and rare characters are escaped (0x98 and one or two
// bytes). Word numbers are ranks in that order, so the generator numbers the
// words of a segment by these codes, never by their raw bytes. Once the
// delivered dictionary is written through the engine, its look-ups must give
// the same numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace delivery {

// The codes of a CP866 word; empty when they would reach 220 bytes (the
// dictionary refuses such a word).
std::optional<std::string> collationCodes(std::string_view cp866Word);

// Whether a sorts before b in dictionary order (both must have codes).
bool collatesBefore(std::string_view a, std::string_view b);

}  // namespace delivery

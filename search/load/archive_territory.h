// Territory codes of archive records, derived from their addresses through
// the address dictionary "fyn_data\sr", and the territory list that the
// places met make.
//
// Word of "fyn_data\sr": the code found so far (nothing for a first
// component), a blank, an address component, a comma, then the code part
// that the component adds: " Москва,010307", "010307 ул. Тверская,00012".
// Word of "_7slpa": a territory code, a blank, the place name.
//
// The address (CP866) is read component by component: an address that
// begins with its postal index (or, without one, with six digits) has the
// index part up to its first comma skipped; each component runs to the next
// comma or the end, at most 80 characters (a longer one ends the address);
// blanks after a comma are skipped; in a component that begins "г." a
// hyphen followed by a character below ":" ends the component. A component
// whose key ("" or the code so far, a blank, the component, a comma) begins
// exactly one word of "sr" appends that word's code part to the code and
// adds the new code, a blank and the place to "_7slpa"; a component that
// begins none, or several, adds nothing and the next one is tried.
#pragma once

#include <string>
#include <string_view>

#include "search/dataset/dictionary_handle.h"

namespace fyn {

inline constexpr const char *kStemAddressCodes = "fyn_data\\sr";
inline constexpr const char *kStemArchivePlaces = "_7slpa";

// The territory code of an address (CP866) and its postal index; empty when
// no component was found. places may be closed (nothing is added then).
std::string addressToTerritory(std::string_view address, std::string_view postalIndex, const Dict &addressCodes,
                               const Dict &places);

// Adds to "fyn_data\_fynterr" every place of "_7slpa" behind its levels:
// for each prefix of 2, 4, 6, 7, 8 and 11 characters shorter than the
// code, the places of exactly that prefix code behind level digits "0",
// "1", ...; then the place itself behind the next level digit. 1, or 0 when
// a dictionary does not open.
int buildTerritoryList();

}  // namespace fyn

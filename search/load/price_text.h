// Cutting a product line with amounts, volumes and prices into price items.
//
// The line is a product name followed by pairs of a number (in exponent
// form, e.g. 1.500000e+003) and a unit:
//   Молоко 1.500000e+003 руб
//   Молоко 2.000000e+001 т, 1.500000e+003 руб      (a comma after the first
//                                                   unit: the second pair is
//                                                   a price)
// Tokens end at a blank whose next-but-one character is "." (a number
// follows), at "; ", and three characters after the sign of an exponent.
// Token 0 is the name; a unit in the currency units makes its pair an
// amount, in the volume units a volume.
//
// Items, in this order where present:
//   ".NamePrd " name, ".BrCurr " amount, ".UnitCurr " currency,
//   ".BrVol " volume, ".UnitVol " volume unit, ".BrPrice " price,
//   ".PriceCurr " price currency
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/load/field_catalogue.h"

namespace fyn {

// The result of a line that cannot be read as priced items.
inline constexpr int kPriceTextNotUnderstood = 3;

// Fills items (cleared first); 0 when the line was understood, 3 when not.
int splitPriceText(std::string_view value, const FieldCatalogue &catalogue, std::vector<std::string> &items);

// The tokens of a line (exposed for the tests).
std::vector<std::string> priceTextTokens(std::string_view value);

}  // namespace fyn

// The "9u" words of the index "_fyni": one digit group of each text of
// "_fynh", built at open when the index has none.
//
// A text is scanned from its start: digits are collected into runs; a blank
// after at least one digit closes the current run; an opening parenthesis
// ends the scan; a digit "1" that would start a run rejects the whole text;
// other bytes are passed over. The longest closed run (the first of equal
// length) gives "9u " + the run. A run that no blank closes does not count,
// and a text without a closed run gives no word.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The digit group of one "_fynh" text; empty when it gives none.
std::optional<std::string> digitGroupOf(std::string_view text);

// Adds the "9u" words when "_fyni" is open and holds none yet; "_fyni" is
// open read-only afterwards.
void buildDigitGroupWords(DataSetState &state);

}  // namespace fyn

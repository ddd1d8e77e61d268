// The range words "9t" and "9p" of the index "_fyni", built at open from the
// load statistics "_fyn_stt.txt" when the index has none.
//
// The statistics file has one line per group of new records, in record
// order, each of ten fields separated by ";" and ended by a carriage return
// (line feeds and other control bytes are dropped; a last line without a
// carriage return does not count). Field 5 (after the fourth ";") begins
// with the six-character territory code, field 7 (after the sixth) with the
// two-character branch code, and field 10 (after the ninth) is the group's
// number of records. Consecutive lines of one code form a run of records;
// its range word is
//   "9t " + six characters + record code of the run's first record
//         + record code of the record after the run
// and "9p " + two characters + the same for the two-character codes. A line
// with fewer than nine ";", a code cut short by a ";" or the line's end, or
// no number after the ninth ";" is skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The "9t" words, then the "9p" words, of a statistics file's bytes.
std::vector<std::string> rangeWordsOfStatistics(std::string_view fileBytes);

// Adds the range words to "_fyni" when it is open, holds no "9t" word yet
// and "_fyn_stt.txt" can be read; "_fyni" is open read-only afterwards.
void buildRangeWords(DataSetState &state);

}  // namespace fyn

// Load statistics "%s_fyn_stt.txt" in the base folder: how many records the
// last load took, per territory, branch and year, with the names of the
// territory levels and the branch. One line per group of the words of
// "_fyn_nn" with the same first twelve characters (six territory digits,
// two branch characters, four year digits), in collation order; ten fields,
// each of the first nine followed by ";", the line ended by CR LF:
//
//   1 territory digits 1-2     2 its name ("0" + digits + " " in "_fynterr")
//   3 territory digits 1-4     4 its name ("1" + digits + " ")
//   5 territory digits 1-6     6 its name ("1" + digits + " ", else "2" + digits + " ")
//   7 branch                   8 its name ("0" + branch + " " in "_fynprd")
//   9 year                    10 the number of records of the group
//
// Names are the text after the prefix of the last word that begins with it
// (empty when none), in CP1251, with every ";" written as "," so that a name
// never shifts the fields after it.
#pragma once

#include "search/dataset/data_set_state.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fyn {

inline constexpr const char *kLoadStatisticsName = "_fyn_stt.txt";

// Writes the statistics of "_fyn_nn" and deletes it; the result of the
// delete (0 done, -1 not).
int32_t writeLoadStatistics();

// Removes the statistics left by an earlier load, so that a load never
// takes them for its own.
void removeLoadStatistics();

// A name as it is written: CP1251, ";" as ",".
std::string statisticsName(std::string_view cp866);

}  // namespace fyn

namespace fyn {

// Releases the temporary dictionaries of the selections, "5atmp" and
// "5btmp": their files are deleted by name, which finds them in the
// engine's system folder where every name beginning with "5" lives.
void releaseSelectionHelpers(DataSetState &state);

}  // namespace fyn

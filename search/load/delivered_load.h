// The preparing steps of a load from a delivery in "fyn_data": the archive
// link, the product branch keys "_fynvv", the data set constants, the
// highest delivered record, then the selection of new records and the
// record conversion into the data set of the base folder.
//
// The inputs are checked before anything is written: a load whose
// "fyn_data\_fynj.txt", record file or record dictionary is missing, or
// whose date is not dd.mm.yyyy, writes nothing and gives 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search/dataset/dictionary_handle.h"
#include "search/load/load_state.h"

namespace fyn {

inline constexpr const char *kStemProductBranchKeys = "_fynvv";
// The lines these files are read in (with their line end).
inline constexpr std::size_t kArchiveLinkLineLength = 150;
inline constexpr std::size_t kTextLineLength = 199;

// The first line of "fyn_data\_fyn.ini" of the base folder without its
// trailing CR, LF and blanks; empty when the file does not exist (a load
// from the delivery) .
std::optional<std::string> readArchiveLink(std::string_view baseFolder);

// The highest delivered record number, the first number of
// "fyn_data\_fynj.txt"; empty when the file is missing or holds no number.
std::optional<uint32_t> readHighestRecord(std::string_view baseFolder);

// "_fynvv" from "fyn_data\_fynprd": for every product tree entry (level
// digit, 12-character code, blank, text[:note]) the word group digit (the
// code's third character, its fourth when the third is "6"), the code's
// first two characters (the branch), a blank, the text, "$", then the
// entry up to its blank. An earlier "_fynvv" is replaced. 1, or 0 when a
// dictionary cannot be opened.
int buildProductBranchKeys();
// The key of one "fyn_data\_fynprd" word as above; empty for a word that is
// no product tree entry with a text.
std::optional<std::string> productBranchKey(std::string_view productWord);

// The data set constants: the lines of "_fyndat.txt" (a leading "k"
// dropped) go to "_fynk", then the words of "fyn_data\_fynh": "t" + kind +
// text to "_fynh" from their third character, the others to "_fynk".
// Lines lose only their trailing CR and LF. With places (the load of an
// update archive), a word of "fyn_data\_fynh" that begins with "a" is also
// added there without its "a" (a territory code, a blank, the place). 1, or
// 0 when "_fyndat.txt" does not open (nothing is added then).
int loadDataSetConstants(const Dict *places = nullptr);

// Steps 2 and 3 of the load from a delivery, after the archive link was
// found absent: the checks, the product branch keys and constants
// (progress 5), the selection (6 to 25) with the rejection report
// "%s_fynt.prt", and the conversion (_FYN23, 25 to 50). Returns 1, or 0 when
// an input is missing (nothing written then).
int loadDelivery(LoadState &state, std::string_view dateText, ProgressFn progress);

}  // namespace fyn

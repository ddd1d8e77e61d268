// Saved groups written by the rebuild operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The words of saved group 0 for a data set of `records` records.
std::vector<std::string> savedGroupZeroWords(uint32_t records);
// The words of saved group 0 holding the given records (ascending, each
// once): member words by runs of 32 records that share their first four
// code bytes. No record gives the header with the count 0 and the member
// word of record 0 with an empty list.
std::vector<std::string> savedGroupZeroWords(const std::vector<uint32_t> &members);

// Replaces the "_fyng" of a data folder (its dictionary prefix) by the
// words, through a work dictionary renamed over it; false, the old one
// kept, when the dictionary cannot be written or refuses a word.
bool replaceSavedGroups(const std::string &folderPrefix, const std::vector<std::string> &words);

// Replaces every saved group of the data folder's "_fyng" by group 0, all
// records (their count from the catalogue "_fynk", 0 without one). Uses the
// open catalogue of the state, or opens it for the time of the call.
int writeSavedGroupZero(DataSetState &state);

}  // namespace fyn

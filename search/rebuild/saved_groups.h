// Saved groups written by the rebuild operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The words of saved group 0 for a data set of `records` records.
std::vector<std::string> savedGroupZeroWords(uint32_t records);

// Replaces every saved group of the data folder's "_fyng" by group 0, all
// records (their count from the catalogue "_fynk", 0 without one). Uses the
// open catalogue of the state, or opens it for the time of the call.
int writeSavedGroupZero(DataSetState &state);

}  // namespace fyn

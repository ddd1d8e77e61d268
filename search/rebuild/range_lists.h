// Text lists of the segment and field ranges of the open data set's
// segmented dictionaries ("fyny.txt", "fynn.txt" in the engine's base
// folder); the forms are described in range_lists.cpp. Each is false when
// no data set is open or the list cannot be written (an old list is then
// kept).
#pragma once

#include "search/dataset/data_set_state.h"

namespace fyn {

bool writeSegmentRanges(const DataSetState &state);  // _FYN111
bool writeSegmentWords(const DataSetState &state);   // _FYN92
bool writeFieldRanges(const DataSetState &state);    // _FYN115

}  // namespace fyn

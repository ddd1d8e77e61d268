// Opening and closing the data set as a load needs it at its end: the open
// of a freshly built data set ("_FYN02r"), which makes the current group
// from saved group 0 and builds the forward index "_fynn" when it is
// missing, and the close ("_FYN03r"). The range words of the statistics,
// the digit-group words, the field table and the upgrades of older data
// sets are not made here.
#pragma once

#include <cstdint>

#include "search/dataset/data_set_state.h"

extern "C" {
// 1 opened; 0 the folder name is refused or the record file cannot be opened.
int32_t _FYN02r(const char *folderName);
// Closes everything the open holds; returns 1.
int32_t _FYN03r(void);
}

namespace fyn {

// Closes the record file, "_fyny" and "_fynk" of the open data set.
int closeRecordsAndFields(DataSetState &state);

// Makes saved group g of "_fyng" the current group "_fynm" (none when the
// group has no header); for g = 0 the saved product and territory lists
// "_fynpp", "_fynrr" also become the current ones ("_fynp", "_fynr").
int makeSavedGroupCurrent(DataSetState &state, uint32_t group);

// Builds "_fynn", one segment per field of the open index, from the open
// postings: per posting the word field code, the record code and the term
// code. 1, or 0 when a segment could not be appended.
int buildForwardIndex(DataSetState &state);

}  // namespace fyn

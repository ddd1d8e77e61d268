// Small operations of the host on the open data set: the product dictionary
// of the record texts, the removal of the user's changes of a field, and the
// cancelled postings handed to a query's name dictionary.
#pragma once

#include <cstdint>
#include <string_view>

#include "search/dataset/data_set_state.h"

namespace fyn {

// Opens "_fynv" as the record texts' product dictionary (kept when already
// open) and sets the product-details switch to whether it holds the word
// "0". False, with no dictionary and the switch off, when there is none.
bool openProductTexts(DataSetState &state);

// Removes every user word of each record that has a user key of the field:
// its values of any field ("0" + record), its key words ("1" ... + record
// code), its cancelled forward words ("3" + field code + record code + term)
// and the cancelled postings ("2" + field code + packNum5 of the posting)
// that belong to those. "_fynq" is open read-only afterwards. Returns the
// number of records whose changes were removed.
uint32_t removeFieldChanges(DataSetState &state, std::string_view tag);

// Adds the cancelled postings of "_fynq" ("2" words, less the "2") to the
// query's name dictionary and closes it; nothing when either is closed.
void addCancelledPostingsToNames(DataSetState &state);

}  // namespace fyn

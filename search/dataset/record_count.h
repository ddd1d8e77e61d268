// The number of records of a data set, kept in the field catalogue "_fynk"
// as the word "n" + the count in decimal digits.
#pragma once

#include <cstdint>

#include "search/dataset/dictionary_handle.h"

namespace fyn {

// The count of the first "n" word of the catalogue; 0 when there is none
// or it holds no digits.
uint32_t recordCountOf(const Dict &fields);

}  // namespace fyn

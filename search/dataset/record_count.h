// The number of records of a data set, kept in the field catalogue "_fynk"
// as the word "n" + the count in decimal digits. Constants of the catalogue
// may also begin with "n"; the count is the first "n" word followed only by
// digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "search/dataset/dictionary_handle.h"

namespace fyn {

// The digits of the count word; empty when there is none.
std::optional<std::string> recordCountDigits(const Dict &fields);

// The count; 0 when there is none or it does not fit 32 bits.
uint32_t recordCountOf(const Dict &fields);

}  // namespace fyn

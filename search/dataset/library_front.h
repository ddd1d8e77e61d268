// The library front: the host's switches, the small getters on the open
// data set, and the unit and sort questions of the host's lists.
//
// Texts are zero-terminated CP866 strings of the caller; out texts must
// hold the longest word of a dictionary (220 bytes). Getters report "not
// found" by their result or by a default text, never by a message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The display order text of a field ("9999" unless exactly one "p" + tag +
// "=" word exists).
std::string orderNumberOf(const DataSetState &state, std::string_view tag);

// The user's name of a record (seven digits), when exactly one user value
// of "Name" exists for it.
std::optional<std::string> changedNameOf(const DataSetState &state, std::string_view recordDigits);

// The digits of the "_fynk" word "n" + digits.
std::optional<std::string> recordCountText(const DataSetState &state);

// Whether a value of the field has product terms with units.
bool valueHasUnits(const DataSetState &state, char kind, std::string_view value, std::string_view tag);

// Calls unit(text) once per unit of the value that occurs in the current
// group; true when a call returned 1.
// The number of the first term of a product group field ("0" + tag + " "
// in "_fyni"), from which its unit links count; 0 when it has none.
int32_t productFieldStart(const DataSetState &state, std::string_view tag);

using UnitRoutine = int32_t (*)(const char *unit);
bool reportUnits(DataSetState &state, UnitRoutine unit, char kind, std::string_view value, std::string_view tag);

// Whether a list may be sorted by the field: every field but the "Addr"
// ones, and those when some member of the group has a value of it.
bool fieldCanSort(DataSetState &state, std::string_view tag);

}  // namespace fyn

// The field table of the record texts, built at open from the words of
// "_fynk": for each display order word "p" + tag + "=" + n with n in
// 0..199, slot n holds the field's kind digit (the a1 of its definition
// "0" + tag + " " + a1 ...), the tag and a blank; a field without a
// definition keeps "p" in place of the kind digit. shownFieldCount is one
// more than the highest slot of kind "0" (1 when there is none). A later
// word of the same n replaces an earlier one; a tag longer than a slot
// holds (22 characters) is left out.
#pragma once

#include "search/dataset/data_set_state.h"

namespace fyn {

void buildFieldTable(DataSetState &state);

}  // namespace fyn

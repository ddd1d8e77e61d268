// Whether the records of the current group use a field: a record of the
// group has a word of the field in the forward index "_fynn".
#pragma once

#include <cstdint>

#include "search/dataset/data_set_state.h"

namespace fyn {

// 1 when a record of the current group ("_fynm") has a term of the field
// whose code the last getFieldCode left in the state, else 0 (also when
// that look-up failed).
int groupUsesField(DataSetState &state);

}  // namespace fyn

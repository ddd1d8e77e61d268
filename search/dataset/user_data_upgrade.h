// Bringing the user's "_fynq" to its current form at open.
//
// A "_fynq" is in the current form when it holds no word beginning with
// "*0", or exactly one word "*1". An older one is rebuilt: every user value
// ("0" + record in seven digits + kind digit + tag + " " + value) is stored
// again as a user change of its record (user_change.h), which writes its key
// and cancel words in the current form, with the title and the mark "*1".
// Every change of every record is carried over, whatever the current
// group. The new dictionary is written as a work dictionary "_fynqq" beside
// the old one and renamed over "_fynq" only when complete, so the user's
// changes are never without a copy on disk.
#pragma once

#include <string_view>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The title word of a new "_fynq" (CP866).
std::string userDataTitle();

void upgradeUserData(DataSetState &state);

// 1 when the record of a "0" word of "_fynq" (its seven digits after the
// first byte) is in the current group, else 0.
int inCurrentGroup(const DataSetState &state, std::string_view userValueWord);

}  // namespace fyn

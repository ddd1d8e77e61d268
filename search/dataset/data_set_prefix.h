// The full prefix of the data set's plain files and the existence test of
// its dictionaries, both made from the storage engine's base folder as
// _GET_PRNT gives it and the data set's folderPrefix.
#pragma once

#include <string>
#include <string_view>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The engine's base folder (empty when the engine gives none).
std::string engineBaseFolder();

// The base folder followed by folderPrefix.
std::string fullPrefix();
std::string fullPrefix(const DataSetState &state);

// 1 when the dictionary folderPrefix + stem has an administrator file whose
// first two bytes are not both zero, else 0.
int dictExists(std::string_view stem);
int dictExists(const DataSetState &state, std::string_view stem);

}  // namespace fyn

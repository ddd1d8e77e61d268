// A new data set written from the current group of a data set into
// another data folder: the records of the group keep their numbers, every
// other record of the target is empty, and the dictionaries hold only what
// the group's records use.
#pragma once

#include <cstdint>
#include <string_view>

#include "search/dataset/data_set_state.h"
#include "search/load/load_progress.h"

namespace fyn {

// Groups of more records than this are not filtered: the index files are
// copied whole and only the catalogue, the saved group and the user's
// changes are written anew.
inline constexpr uint32_t kWholeCopyAbove = 100000;

// Builds the data set of the current group of the data set named by the
// state's folder prefix into the data folder `targetFolder` (relative to the
// engine's base folder, empty for the base folder itself). An open data set
// is closed first. 1 built: the state's folder prefix then names the
// target, which is not open. 0 when the source lacks its record file, its
// current group or a dictionary it needs, the target folder name is
// refused or already holds a record file, or a write fails: the target is
// then left without any file of a data set and the folder prefix names the
// source. Nothing of either data set is open afterwards.
int buildDataSetFromGroup(DataSetState &state, std::string_view targetFolder, const Progress &progress,
                          uint32_t wholeCopyAbove = kWholeCopyAbove);

}  // namespace fyn

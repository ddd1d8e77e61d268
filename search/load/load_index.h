// The last steps of a load: the index of the data set just written in the
// base folder, its user dictionary, saved group 0 and the offered fields;
// and the clean start that makes room for a new data set.
#pragma once

#include <string>

#include "search/dataset/data_set_state.h"
#include "search/load/index_build.h"

namespace fyn {

// Removes the files of the base folder that a load derives from a
// delivery: the record file, the record words, the index, the postings,
// the forward index, the catalogue, the digit texts, the current and the
// saved groups, the product and territory lists, the product branch keys,
// the batches, the statistics and the temporaries of a load. The user's
// changes "_fynq", the migration keys "_fynnk" and the views stay.
void removeDerivedFiles(const std::string &baseFolder);

// Steps 4 to 8 of a load, on the data set of the base folder: terms,
// links, product list, territory keys and postings (progress 41 to 98),
// "_fynq" and saved group 0 (99), then the data set is opened, its
// offered fields are added to "_fynk" and it is closed again (100).
// 1 done; 0 when the record file cannot be opened or the host asked to
// stop.
int buildLoadedIndex(DataSetState &state, const Progress &progress);

}  // namespace fyn

// Writing the files of a delivery that need no dictionary: the record file
// "fyn_data\_fynt.nar", the highest record number "fyn_data\_fynj.txt" and
// the data set constants "_fyndat.txt" (text files with CR LF line ends).
#pragma once

#include <string>

#include "tools/delivery/delivery_plan.h"

namespace delivery {

// The engine keeps a base folder of at most 79 characters.
inline constexpr std::size_t kMaxBaseFolderLength = 79;

// baseFolder is spelt as the engine's base folder (ending in a separator).
// Refuses an over-long base folder before anything is written. Each file
// replaces an older one only when complete.
bool writeDeliveryFiles(const DeliveryPlan &plan, const std::string &baseFolder, std::string &error);

}  // namespace delivery

// Writing a whole delivery into a base folder: the folder "fyn_data" with
// the record dictionary "_fyny", the record file "_fynt.nar", the lists
// "_fynterr", "_fynprd" and "_fynh" and the highest record "_fynj.txt", and
// beside it "_fyndat.txt" and the engine configuration "zul_arx.ini".
//
// The dictionaries are written through the storage engine, which must be
// started (INIT_SYST); for the time of the call its base folder is the
// delivery's base folder, and the old one is put back afterwards.
#pragma once

#include <string>

#include "tools/delivery/delivery_plan.h"

namespace delivery {

// The engine keeps a base folder of at most 79 characters.
inline constexpr std::size_t kMaxBaseFolderLength = 79;

// baseFolder is spelt as the engine's base folder (ending in a separator).
// Refuses an over-long base folder before anything is written.
bool writeDelivery(const DeliveryPlan &plan, const std::string &baseFolder, std::string &error);

}  // namespace delivery

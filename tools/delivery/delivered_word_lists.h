// The delivered dictionaries of plain words: the territory list
// "fyn_data\_fynterr", the product tree "fyn_data\_fynprd" and the
// digit-group texts "fyn_data\_fynh", each written through the storage
// engine's exports (CP866 words, added one by one). The engine must be
// started, with its base folder the delivery's base folder.
#pragma once

#include <string>
#include <vector>

#include "tools/delivery/delivery_plan.h"

namespace delivery {

// Replaces the dictionary `name` by one holding exactly `words`; false with
// a message when the engine refuses a word or the dictionary.
bool writeWordList(const char *name, const std::vector<std::string> &words, std::string &error);

// The three lists of the plan.
bool writeDeliveredWordLists(const DeliveryPlan &plan, std::string &error);

}  // namespace delivery

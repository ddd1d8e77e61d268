/*
 * Finds field slots by tag and units by text, with linear searches that leave the catalogue
 * unchanged.
 */
#include "search/load/field_catalogue.h"

namespace fyn {

int findCatalogueSlot(const FieldCatalogue &catalogue, std::string_view tag) {
    for (std::size_t i = 0; i < catalogue.slots.size(); ++i)
        if (catalogue.slots[i].tag == tag) return static_cast<int>(i);
    return kNoSlot;
}

const FieldSlot &catalogueSlot(const FieldCatalogue &catalogue, int slot) {
    // Static, so that it can be returned by reference; a reference to a real slot holds only until
    // the slots vector changes.
    static const FieldSlot none;
    if (slot < 0 || static_cast<std::size_t>(slot) >= catalogue.slots.size()) return none;
    return catalogue.slots[static_cast<std::size_t>(slot)];
}

// The size test makes the match exact: "руб" matches "руб$" but not "руб.$".
bool isUnitIn(const std::vector<std::string> &units, std::string_view unit) {
    for (const auto &u : units)
        if (u.size() == unit.size() + 1 && u.back() == '$' && u.compare(0, unit.size(), unit) == 0) return true;
    return false;
}

}  // namespace fyn

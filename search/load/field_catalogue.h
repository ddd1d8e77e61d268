// The field catalogue that the word builder of archive records reads: the
// field slots with their attributes, the currency and volume units and the
// value replacements, all filled from "_fynk" by the reader of an update
// archive.
//
//   slot          tag; attribute 1: the kind character of the field's "m"
//                 word ("N" when none); attribute 2: the second attribute
//                 character of its "0" word ("N" when none, always "N" for
//                 "HotMest"); order: the text after "=" of its "p" word
//                 ("N..." when none)
//   units         "w" (currency) and "j" (volume) words without their first
//                 character, each ending with "$" (e.g. "руб$")
//   replacements  "v" words without their first character; for the
//                 ownership field "SOBSTV", a blank, a code, "$", the text
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fyn {

// The attribute character of "none".
inline constexpr char kNoAttribute = 'N';

struct FieldSlot {
    std::string tag;
    char attribute1 = kNoAttribute;
    char attribute2 = kNoAttribute;
    std::string order = "N";
};

struct FieldCatalogue {
    std::vector<FieldSlot> slots;
    std::vector<std::string> currencyUnits;
    std::vector<std::string> volumeUnits;
    std::vector<std::string> valueReplacements;
};

// The slot of a tag; a tag without a slot is none of the catalogue's fields
// and takes the "N" attributes (order "1000", kind "0"), never another
// field's.
inline constexpr int kNoSlot = -1;
int findCatalogueSlot(const FieldCatalogue &catalogue, std::string_view tag);

// The attributes of a slot index (the "N" slot for kNoSlot).
const FieldSlot &catalogueSlot(const FieldCatalogue &catalogue, int slot);

// Whether unit (without "$") is in a unit table.
bool isUnitIn(const std::vector<std::string> &units, std::string_view unit);

}  // namespace fyn

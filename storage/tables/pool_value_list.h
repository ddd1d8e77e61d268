// The pool value list of a model "S" pool: the groups of fields whose
// values the pool keeps in its value dictionary. Entry 0 is the date field
// when one is configured; each further entry is a line of the pool's model
// section, field names of four characters separated by one character.
#pragma once

#include <cstdint>

namespace zul {

// Entries of one pool value list.
inline constexpr int32_t kMaxValueEntries = 1024;
// The value index of a field that no entry holds.
inline constexpr int16_t kNoValueEntry = 10000;

struct PoolValueList {
    int16_t count;
    char *texts[kMaxValueEntries];
    int32_t firstNumbers[kMaxValueEntries];  // first word number in the value dictionary
    uint8_t codeWidths[kMaxValueEntries];    // characters of a value index
    uint8_t fieldWidths[kMaxValueEntries];   // character width of the first field using it
    uint8_t nFlags[kMaxValueEntries];        // 1 when the line ended in ",N"
};

}  // namespace zul

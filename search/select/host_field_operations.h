// The small field and group operations of the host: field attributes, the
// tail of a text, the engine's base folder, the segment table, the entry
// lists of list fields, the fields the group uses, and the group the host
// builds record by record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The segment table: byte 0 the low byte of the segment count, then one
// 32-bit little-endian entry per segment (at most 63), the number of the
// last word of "_fyny" in that segment that begins with 0x80.
inline constexpr std::size_t kSegmentTableSize = 256;
inline constexpr std::size_t kSegmentTableEntries = (kSegmentTableSize - 1) / 4;
std::array<unsigned char, kSegmentTableSize> segmentTable(DataSetState &state);

// The three attribute bytes of the field definition of tag (exactly one).
std::optional<std::string> fieldAttributeBytes(const DataSetState &state, std::string_view tag);

// The last seven bytes of a text (the whole text when shorter).
std::string_view textTail(std::string_view text);

// Opens the entry list of a list field (kind ";" for "CommR", "<" for any
// other tag).
void openEntryList(DataSetState &state, std::string_view tag, std::string_view value);
// The next entry with a record in the current group; empty at the end.
std::optional<std::string> nextEntry(DataSetState &state);

// Adds a record to the group being built (0x81 + its record code).
void addToBuiltGroup(DataSetState &state, uint32_t record);

}  // namespace fyn

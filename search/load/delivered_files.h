// Names and fixed choices of a delivery: the files in the folder "fyn_data"
// of the base folder from which a load builds the data set.
#pragma once

#include <cstdint>
#include <optional>

#include "search/dataset/record_file_layout.h"

namespace fyn {

inline constexpr const char *kDeliveredRecordWords = "fyn_data\\_fyny";     // dictionary
inline constexpr const char *kDeliveredRecordFile = "fyn_data\\_fynt.nar";
inline constexpr const char *kDeliveredTerritories = "fyn_data\\_fynterr";  // dictionary
inline constexpr const char *kDeliveredProducts = "fyn_data\\_fynprd";      // dictionary
inline constexpr const char *kDeliveredDigitTexts = "fyn_data\\_fynh";      // dictionary
inline constexpr const char *kDeliveredHighestRecord = "fyn_data\\_fynj.txt";
inline constexpr const char *kDeliveredArchiveLink = "fyn_data\\_fyn.ini";
// In the base folder itself.
inline constexpr const char *kDataSetConstants = "_fyndat.txt";

// A delivered record file has the head of the data set's own (segment count,
// segment bases) and each segment area is laid out the same way (record
// bitmap, 257 block offsets, blocks), but its segment base names the block
// offsets themselves: the loader reads a delivered record with readRecordAt
// from the segment base, which takes the offset of the block-offset table.
// The bitmap stays in front of the table; nothing reads it.
inline constexpr uint32_t kDeliveredBlockTableDisplacement = 0;

// The block table offset of a delivered segment; empty for a segment
// without an area (base 0).
constexpr std::optional<uint32_t> deliveredBlockTableOffset(uint32_t segmentBase) {
    if (segmentBase == 0) return std::nullopt;
    return segmentBase + kDeliveredBlockTableDisplacement;
}

// The segment base a delivery records for a segment area that starts at
// areaStart (with its bitmap, as buildSegmentArea lays it out).
constexpr uint32_t deliveredSegmentBase(uint32_t areaStart) {
    return areaStart + kBlockTableDisplacement - kDeliveredBlockTableDisplacement;
}

}  // namespace fyn

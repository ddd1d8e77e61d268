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

// A delivered record file has the layout of the data set's own: each
// segment area opens with the record bitmap, and the block offsets follow it.
// The loader reads delivered records by the block table, at this distance
// from the segment base.
inline constexpr uint32_t kDeliveredBlockTableDisplacement = kBlockTableDisplacement;

// The block table offset of a delivered segment; empty for a segment
// without an area (base 0).
constexpr std::optional<uint32_t> deliveredBlockTableOffset(uint32_t segmentBase) {
    if (segmentBase == 0) return std::nullopt;
    return segmentBase + kDeliveredBlockTableDisplacement;
}

}  // namespace fyn

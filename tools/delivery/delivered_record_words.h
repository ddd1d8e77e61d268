// The delivered record dictionary "fyn_data\_fyny", built through the
// storage engine's exports, and the word numbers of the delivered records.
//
// Each record segment is filled into the one-segment temporary
// "fyn_data\_n7y_tmp" with the bulk add and joined as the next segment of a
// work dictionary, which becomes "fyn_data\_fyny" once every segment is in. The shared texts go in first: a product word names its
// shared text by the text's position in its class, which the dictionary's
// own order decides. Once every word of the segment is in, each record word
// is looked up, and the number the dictionary gives is what the record file
// lists. A segment without records holds the placeholder word
// [128 + s / 32, 128 + s % 32, 0x80, blank] only.
//
// The engine must be started, with its base folder the delivery's base
// folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "search/load/record_segment_writer.h"
#include "tools/delivery/delivery_plan.h"

namespace delivery {

// The folder of the delivery's files, as the prefix of their names; the
// temporary of a segment is the word segment batch "_n7y_tmp" there.
inline constexpr const char *kDeliveredFolderPrefix = "fyn_data\\";

// The records of every segment as word numbers, in segment order; empty with
// a message when a word cannot be added (it codes to 220 bytes or more) or a
// file cannot be written. An old "fyn_data\_fyny" is replaced only when the
// new one is complete.
std::optional<std::vector<fyn::SegmentRecords>> writeDeliveredRecordWords(const DeliveryPlan &plan,
                                                                         const std::string &baseFolder,
                                                                         std::string &error);

}  // namespace delivery

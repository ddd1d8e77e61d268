// Everything a delivery holds, computed from a description before any file
// is written: per record segment the words of the delivered record
// dictionary in dictionary order (word number = position + 1) and the
// records as word numbers; the words of the delivered territory, product and
// digit-text dictionaries; the lines of the data set constants.
//
// The dictionaries themselves are written through the storage engine; the
// record file and the text files are written by delivery_files.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/load/record_segment_writer.h"
#include "tools/delivery/description.h"

namespace delivery {

struct SegmentPlan {
    uint32_t segment = 0;
    // Full words (three leading bytes and text), in dictionary order.
    std::vector<std::string> words;
    fyn::SegmentRecords records;
};

struct DeliveryPlan {
    std::vector<SegmentPlan> segments;
    uint32_t highestRecord = 0;
    std::vector<uint32_t> recordOfEnterprise;  // delivered record number of each enterprise
    std::vector<std::string> territoryWords;   // "fyn_data\_fynterr"
    std::vector<std::string> productWords;     // "fyn_data\_fynprd"
    std::vector<std::string> digitTextWords;   // "fyn_data\_fynh"
    std::vector<std::string> constantLines;    // "_fyndat.txt", without line ends
};

// Empty with a message (UTF-8) when the description cannot be delivered:
// two enterprises on one record number, a word too long for the dictionary.
std::optional<DeliveryPlan> planDelivery(const Description &d, std::string &error);

}  // namespace delivery

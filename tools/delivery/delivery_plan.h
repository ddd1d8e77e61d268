// Everything a delivery holds, computed from a description before any file
// is written: the record number of every enterprise and the records of each
// segment; the words of the delivered territory, product and digit-text
// dictionaries; the lines of the data set constants. The words of a
// segment's records (in the forms of delivered_words.h) are made one segment
// at a time while the delivery is written, so a large delivery never holds
// all of them at once; the plan refers to its description for them.
//
// Word numbers are not part of the plan: they are the numbers the delivered
// record dictionary gives once it is built (delivered_record_words.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/delivery/delivered_words.h"
#include "tools/delivery/description.h"

namespace delivery {

struct SegmentPlan {
    uint32_t segment = 0;
    // The segment's enterprises by index in the segment, in index order.
    std::vector<std::pair<uint32_t, const Enterprise *>> members;
};

struct PlannedRecord {
    uint32_t index = 0;  // in the segment
    bool empty = false;  // delivered with status 128
    std::vector<PlannedRecordWord> words;
};

// The words of one segment.
struct SegmentWords {
    std::vector<PlannedRecord> records;  // in index order
    // The shared texts named by the segment's words, by class.
    std::map<unsigned char, std::set<std::string>> sharedTexts;
};

struct DeliveryPlan {
    const Description *description = nullptr;  // must outlive the plan
    std::vector<SegmentPlan> segments;         // segments 0 .. last, none left out
    uint32_t highestRecord = 0;
    std::vector<uint32_t> recordOfEnterprise;  // delivered record number of each enterprise
    std::vector<std::string> territoryWords;   // "fyn_data\_fynterr"
    std::vector<std::string> productWords;     // "fyn_data\_fynprd"
    std::vector<std::string> digitTextWords;   // "fyn_data\_fynh"
    std::vector<std::string> constantLines;    // "_fyndat.txt", without line ends
};

// The load reads "_fyndat.txt" line by line into 200 bytes (line end and
// terminator included): a longer line would be read as two.
inline constexpr std::size_t kMaxConstantLineLength = 197;

// Empty with a message (UTF-8) when the description cannot be delivered:
// two enterprises on one record number, more segments than a record file
// holds, a line of the data set constants longer than the load reads.
std::optional<DeliveryPlan> planDelivery(const Description &d, std::string &error);

// The records of a segment with their words.
SegmentWords segmentWords(const SegmentPlan &seg, const Description &d);

}  // namespace delivery

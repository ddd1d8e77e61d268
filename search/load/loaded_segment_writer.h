// Appending the segment of a load batch to the record file of the base
// folder: the records of the batch dictionary "_fynnn" become records of the
// next segment of "_fynt.nar", each word given by its number in the
// segment's word dictionary "_n7y_tmp" (both dictionaries in the base
// folder). The batch is removed afterwards.
//
// A record is placed by the index in the first four characters of its
// words, so an index that has no words becomes an empty record (status 128,
// absent in the bitmap) and later records keep their places. A word found
// under none of the classes 0x80, 0x81, 0x82 of the segment is left out and
// counted, as are words of an index beyond the segment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/dataset/data_set_names.h"
#include "search/load/record_segment_writer.h"

namespace fyn {

inline constexpr const char *kLoadBatchStem = "_fynnn";

struct LoadedSegmentStats {
    uint32_t records = 0;         // records placed in the segment
    uint32_t wordsNotFound = 0;   // words without a number in "_n7y_tmp"
    uint32_t wordsOutOfRange = 0; // words of an index of 8192 or more, or without a head
    SegmentWriteStats segment;
};

// 1 when the segment was appended, or when the batch is empty or absent
// (nothing is written then); 0 when the record file cannot be opened or
// written, or the segment's words cannot be opened.
int writeLoadedSegment();
int writeLoadedSegment(LoadedSegmentStats &stats);

// The same for a batch whose words the caller holds: each word of "_fynnn"
// (index in the batch, order key and text), in the batch's order. classOf,
// when given, names the class under which a record word's text is in the
// segment's words (0x80, 0x81 or 0x82), so that it is looked up there
// first. "_fynnn" is removed afterwards as well.
using WordClassOf = std::function<unsigned char(std::string_view text)>;
int writeLoadedSegment(const std::vector<std::string> &batchWords, const WordClassOf &classOf,
                       LoadedSegmentStats &stats);

}  // namespace fyn

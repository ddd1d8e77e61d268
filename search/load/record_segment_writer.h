// Appending one segment of records to a packed record file (layout in
// search/dataset/record_file_layout.h).
//
// The segment area goes to the end of the file: the record bitmap, the 257
// block offsets, then the blocks of 32 records. A record is placed by its
// index in the segment; an index without a record is written as a 3-byte
// empty record (status 128) and marked absent in the bitmap, and so are all
// indices from the number of records given up to 8191, whose blocks are not
// written at all (their offsets stay 0).
//
// A block is kept below the readers' limit of 32000 bytes: when it would
// reach it, trailing word numbers of its longest records are dropped (and
// counted). A word number without a code (0x200000 and more) is skipped and
// counted. The area is complete in the file before the segment base and the
// count are updated, so a failed append leaves the earlier segments whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace fyn {

struct SegmentRecord {
    unsigned char status = 1;  // below 128: data; 128 and more: empty
    std::vector<uint32_t> wordNumbers;
};

// Records of one segment by index (at most 8192); an empty slot has no record.
using SegmentRecords = std::vector<std::optional<SegmentRecord>>;

struct SegmentWriteStats {
    uint32_t segmentNumber = 0;
    uint32_t segmentBase = 0;
    uint32_t droppedForBlockLimit = 0;  // word numbers left out to keep a block below the limit
    uint32_t unencodable = 0;           // word numbers without a code
};

// The bytes of a segment area that starts at file offset `base`.
std::vector<unsigned char> buildSegmentArea(uint32_t base, const SegmentRecords &records,
                                            SegmentWriteStats &stats);

// Creates a new record file (2000 zero bytes) under a system file name.
bool createRecordFile(std::string_view systemName);

// Appends a segment to a record file open for update ("r+b"). False when
// the file is damaged (a count below 0), has no room for another segment
// base, would pass 4 GiB, or a write fails.
bool appendRecordSegment(std::FILE *file, const SegmentRecords &records, SegmentWriteStats &stats);

}  // namespace fyn

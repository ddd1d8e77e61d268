// Layout of the packed record file "_fynt.nar" (little-endian, no padding).
//
//   offset 0            int16   segment count
//   offset 2            uint32  segment base, one per segment: file offset of
//                               the segment's area (0: no area)
//   A new file is 2000 zero bytes, room for 499 segment bases.
//
//   Segment area at base:
//   +0                  1024    record bitmap: byte k holds records 8k..8k+7,
//                               record 8k in bit 7; a bit is 1 when the
//                               record is absent
//   +1024               257 x uint32  block offsets: absolute file offsets
//                               of the 256 blocks of 32 records and, as the
//                               257th, the end of the last block; 0 for a
//                               block that was not written
//   then the blocks, each below 32000 bytes.
//
//   Record in a block:
//   +0                  uint16  length L of the whole record, these two bytes
//                               included (so at least 3)
//   +2                  status  below 128: the record holds data; 128 or
//                               more: the record is empty and has no words
//   +3 .. L-1                   word numbers of the record dictionary of the
//                               segment, in the variable-length word number
//                               code
#pragma once

#include <cstdint>

namespace fyn {

inline constexpr uint32_t kRecordFileCountOffset = 0;
inline constexpr uint32_t kRecordFileBasesOffset = 2;
inline constexpr uint32_t kSegmentBaseSize = 4;
inline constexpr uint32_t kNewRecordFileSize = 2000;
// The segment bases of a new file fill its 2000 bytes after the count.
inline constexpr int32_t kMaxSegmentCount = (kNewRecordFileSize - kRecordFileBasesOffset) / kSegmentBaseSize;

inline constexpr uint32_t kSegmentBitmapSize = 1024;
inline constexpr uint32_t kBlockTableEntries = 257;
inline constexpr uint32_t kBlockOffsetSize = 4;
inline constexpr uint32_t kBlockTableSize = kBlockTableEntries * kBlockOffsetSize;  // 1028
// Where the block offsets of a segment area start, from the segment base.
inline constexpr uint32_t kBlockTableDisplacement = kSegmentBitmapSize;
// Where the first block of a freshly written area starts, from the base.
inline constexpr uint32_t kFirstBlockDisplacement = kSegmentBitmapSize + kBlockTableSize;  // 2052

// Readers refuse a block of this many bytes or more.
inline constexpr uint32_t kBlockSizeLimit = 32000;

inline constexpr uint32_t kRecordLengthSize = 2;
inline constexpr uint32_t kRecordHeaderSize = 3;  // length and status
inline constexpr unsigned char kStatusData = 1;
// A status of this value or more marks an empty record.
inline constexpr unsigned char kStatusEmpty = 128;

}  // namespace fyn

// Record numbers, segments and record codes.
//
// Enterprises are records numbered from 0. Records are grouped in segments
// of 8192 (the record number shifted right by 13); the low 13 bits are the
// index in the segment. Within a segment records sit in blocks of 32.
//
// The record code of r is five bytes, each 128 plus a bit group of r, and a
// zero byte:
//   byte 0  r >> 18            (128 and up)
//   byte 1  bits 13..17        (128..159)
//   byte 2  bits 10..12        (128..135, three bits only)
//   byte 3  bits 5..9          (128..159)
//   byte 4  bits 0..4          (128..159)
// Bytes 0 and 1 give the segment, bytes 2..4 the index in the segment, and
// codes sort bytewise in record-number order. Words that keep only bytes 1..4
// (the record code less its first byte) reach records below 2^18.
#pragma once

#include <cstdint>
#include <string>

namespace fyn {

inline constexpr uint32_t kRecordsPerSegment = 8192;
inline constexpr uint32_t kSegmentShift = 13;
inline constexpr uint32_t kRecordsPerBlock = 32;
inline constexpr uint32_t kBlocksPerSegment = kRecordsPerSegment / kRecordsPerBlock;  // 256

// Words that keep only bytes 1..4 of a record code (postings, the forward
// index) name records below 2^18: a data set holds at most this many.
inline constexpr uint32_t kMaxPostedRecords = 1u << 18;

// Length of a record code without its zero byte.
inline constexpr int kRecordCodeLength = 5;
// Byte of the record code where the index in the segment begins.
inline constexpr int kRecordCodeIndexByte = 2;

constexpr uint32_t segmentOfRecord(uint32_t record) { return record >> kSegmentShift; }
constexpr uint32_t indexInSegment(uint32_t record) { return record & (kRecordsPerSegment - 1); }

// A record number as the seven decimal digits ("%07lu") that texts of the
// system carry (more digits for numbers of 10,000,000 and more).
std::string recordNumberText(uint32_t record);

// Writes the five code bytes of `record` and a zero byte into out[0..5].
int packRecCode(uint32_t record, unsigned char out[6]);

// The record number of five code bytes.
uint32_t unpackRecCode(const unsigned char code[5]);

// The index in the segment of code bytes 2..4 (given from byte 2 on).
uint32_t indexFromCodeTail(const unsigned char codeFromByte2[3]);

// The two-byte segment code that leads every word of a segmented record
// dictionary: 128 + s / 32, 128 + s % 32.
struct SegmentCode {
    unsigned char high;
    unsigned char low;
};
constexpr SegmentCode segmentCode(uint32_t segment) {
    return {static_cast<unsigned char>(128 + (segment / 32) % 128),
            static_cast<unsigned char>(128 + segment % 32)};
}

}  // namespace fyn

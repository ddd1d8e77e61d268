// Reading records of the packed record file (layout in record_file_layout.h).
//
// A record is reached by arithmetic on its number: one read of the block
// offsets of its segment, one read of its block, then a skip over the
// records before it in the block. Every step is checked, since the file may
// be damaged and callers pass any record number: a segment outside the
// file's count, a block offset of 0, offsets that do not increase, a block of
// 32000 bytes or more, a record length below 3 or past the block end all
// make the read fail, and nothing outside the block is ever read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "search/dataset/record_file_layout.h"

namespace fyn {

// Random access to the bytes of a record file.
class RecordFileSource {
public:
    virtual ~RecordFileSource() = default;
    // Reads exactly n bytes at offset; false when the file is shorter.
    virtual bool readAt(uint64_t offset, unsigned char *dst, std::size_t n) = 0;
};

// A record file open as a stdio stream (not owned).
class StdioRecordSource final : public RecordFileSource {
public:
    explicit StdioRecordSource(std::FILE *file) : file_(file) {}
    bool readAt(uint64_t offset, unsigned char *dst, std::size_t n) override;

private:
    std::FILE *file_;
};

// A record file open as a stdio stream (not owned) that nobody writes
// through while it is read: read by positioned reads of its descriptor, so
// that a record read at random fills and copies no stream buffer.
class PositionedRecordSource final : public RecordFileSource {
public:
    explicit PositionedRecordSource(std::FILE *file);
    bool readAt(uint64_t offset, unsigned char *dst, std::size_t n) override;

private:
    int descriptor_;
};

// A record file held in memory (not owned).
class MemoryRecordSource final : public RecordFileSource {
public:
    explicit MemoryRecordSource(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    bool readAt(uint64_t offset, unsigned char *dst, std::size_t n) override;

private:
    std::span<const unsigned char> bytes_;
};

// The segment count and bases at the head of a record file.
struct RecordFileHeader {
    std::vector<uint32_t> segmentBase;

    int32_t segmentCount() const { return static_cast<int32_t>(segmentBase.size()); }
    // The base of segment s; empty when s is outside the count or the
    // segment has no area (base 0, a segment written without members).
    std::optional<uint32_t> baseOf(uint32_t segment) const;
};

// Reads the header; empty when the count is negative or above 499 or the
// base table lies beyond the file.
std::optional<RecordFileHeader> readRecordFileHeader(RecordFileSource &source);

class RecordReader {
public:
    explicit RecordReader(RecordFileSource &source) : source_(source) {}

    // The record whose segment area starts at segmentBase and whose record
    // code from byte 2 on is codeTail; its block offsets are read at
    // segmentBase + 1024. 1 with the cursor at the record, or 0.
    int readRecord(uint32_t segmentBase, const unsigned char codeTail[3]);
    // The same with the offset of the block-offset table itself.
    int readRecordAt(uint32_t blockTableOffset, const unsigned char codeTail[3]);

    // Reads and keeps the block offsets of one segment for
    // readRecordInSegment; false when they cannot be read.
    bool loadBlockTable(uint32_t blockTableOffset);
    // The record of an index in the segment (0 to 8191), with the block
    // offsets kept by loadBlockTable. 1 or 0.
    int readRecordInSegment(uint32_t index);

    // The record found by the last successful read: its length field, status
    // and word numbers, exactly L bytes. Empty before a successful read.
    std::span<const unsigned char> currentRecord() const;

private:
    int readIndexed(const uint32_t *offsets, uint32_t index);

    RecordFileSource &source_;
    std::vector<unsigned char> block_;
    std::size_t cursor_ = 0;
    std::size_t recordLength_ = 0;
    bool haveRecord_ = false;
    uint32_t keptOffsets_[kBlockTableEntries] = {};
    bool haveKeptOffsets_ = false;
};

}  // namespace fyn

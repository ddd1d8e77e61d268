// Appending segments of records to the record file.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/system_files.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_walk.h"
#include "search/load/record_segment_writer.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Reads four bytes, lowest first, without a bounds check, so at + 3 must lie inside the area.
// Widening before the shift keeps a high top byte from overflowing a signed int.
uint32_t le32(const Bytes &b, std::size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A record with words has 1 as its first member; 128 marks an empty one.
fyn::SegmentRecord rec(std::vector<uint32_t> numbers) { return {1, std::move(numbers)}; }

TEST(SegmentArea, ExactBytesOfASmallBatch) {
    // Three different states: a record with numbers, an index without a record, and an empty
    // record. The 5 in the last is not written, because 128 makes the writer ignore the numbers.
    fyn::SegmentRecords records = {rec({1, 200}), std::nullopt, fyn::SegmentRecord{128, {5}}};
    fyn::SegmentWriteStats stats;
    Bytes area = fyn::buildSegmentArea(2000, records, stats);
    // Each entry starts with its length in two bytes, which counts itself: 2 + 1 + 1 + 2 = 6 for
    // the first. Number 1 fits one byte; 200 is past 127 and takes two.
    const Bytes blocks = {6, 0, 1, 1, 0x80, 200,  // record 0: numbers 1 and 200
                          3, 0, 128,               // index 1 has no record
                          3, 0, 128};              // record 2 is empty
    // The head is 2052 bytes: 8192 bits of bitmap make 1024, and 257 offsets of four bytes make
    // 1028.
    ASSERT_EQ(area.size(), 2052u + blocks.size());
    // Bitmap: index 1 (no record) and 3..8191 absent; record 8k is bit 7.
    EXPECT_EQ(area[0], 0x5F);
    for (std::size_t k = 1; k < 1024; ++k) ASSERT_EQ(area[k], 0xFF) << k;
    // Offsets are positions in the file, with the base 2000 added. Block b ends where entry b + 1
    // points, which is why 256 blocks need 257 entries.
    EXPECT_EQ(le32(area, 1024), 2000u + 2052);
    EXPECT_EQ(le32(area, 1028), 2000u + 2052 + blocks.size());
    for (std::size_t b = 2; b < 257; ++b) ASSERT_EQ(le32(area, 1024 + 4 * b), 0u) << b;
    EXPECT_EQ(Bytes(area.begin() + 2052, area.end()), blocks);
}

TEST(SegmentArea, HundredRecordsMarkTheRestAbsent) {
    // A block holds 32 records, so 100 records fill three blocks and put four in a fourth.
    fyn::SegmentRecords records;
    for (uint32_t i = 0; i < 100; ++i) records.push_back(rec({i}));
    fyn::SegmentWriteStats stats;
    Bytes area = fyn::buildSegmentArea(2000, records, stats);
    for (std::size_t i = 0; i < 8192; ++i) {
        bool absent = (area[i / 8] >> (7 - i % 8)) & 1;
        ASSERT_EQ(absent, i >= 100) << i;
    }
    // Blocks 0..3 written (the fourth holds records 96..99), 4..255 stay 0.
    for (std::size_t b = 0; b <= 4; ++b) EXPECT_NE(le32(area, 1024 + 4 * b), 0u) << b;
    for (std::size_t b = 5; b < 257; ++b) ASSERT_EQ(le32(area, 1024 + 4 * b), 0u) << b;
    EXPECT_EQ(le32(area, 1024 + 16), 2000u + area.size());
}

TEST(SegmentArea, KeepsBlocksBelowTheReaderLimit) {
    fyn::SegmentRecords records;
    std::vector<uint32_t> many(400, 0x5000);  // 1200 bytes of codes per record
    // 32 such records need over 38400 bytes, more than a block may have, so numbers must be
    // dropped. These 64 fill blocks 0 and 1 and leave the next record alone in block 2.
    for (int i = 0; i < 64; ++i) records.push_back(rec(many));
    // The middle number is too large for the number code. It is left out and counted, and its
    // neighbours must still be read back as 1 and 2.
    records.push_back(rec({1u, 0x200000u, 2u}));
    fyn::SegmentWriteStats stats;
    Bytes area = fyn::buildSegmentArea(2000, records, stats);
    EXPECT_GT(stats.droppedForBlockLimit, 0u);
    EXPECT_EQ(stats.unencodable, 1u);
    for (std::size_t b = 0; b < 3; ++b) {
        uint32_t size = le32(area, 1024 + 4 * (b + 1)) - le32(area, 1024 + 4 * b);
        EXPECT_LT(size, 32000u) << b;
    }
    // The area read at its own base: shortened records still walk cleanly.
    Bytes file(2000, 0);
    file.insert(file.end(), area.begin(), area.end());
    fyn::MemoryRecordSource src(file);
    fyn::RecordReader reader(src);
    // An index is written in digits of 32 with 128 added: 0, 1, 0 is 1 * 32, the first record of
    // block 1.
    const unsigned char tail[3] = {128, 129, 128};  // index 32
    ASSERT_EQ(reader.readRecord(2000, tail), 1);
    EXPECT_LE(fyn::recordWordNumbers(reader.currentRecord()).size(), 400u);
    const unsigned char last[3] = {128, 130, 128};  // index 64
    ASSERT_EQ(reader.readRecord(2000, last), 1);
    EXPECT_EQ(fyn::recordWordNumbers(reader.currentRecord()), (std::vector<uint32_t>{1, 2}));
}

TEST(RecordFile, AppendsSegmentsAndReadsThemBack) {
    fyn_test::TempFolder dir;
    std::string name = dir.prefix() + "_fynt.nar";
    ASSERT_TRUE(fyn::createRecordFile(name));
    EXPECT_EQ(dir.readBytes("_fynt.nar"), Bytes(2000, 0));

    fyn::SegmentRecords first, second;
    // Exactly one full segment, so record 8192 is index 0 of the second. The second number equals
    // the record number, which shows up any record read from the wrong place.
    for (uint32_t i = 0; i < 8192; ++i) first.push_back(rec({i % 300, i}));
    for (uint32_t i = 0; i < 33; ++i) second.push_back(i == 32 ? fyn::SegmentRecord{128, {}} : rec({i + 7}));
    std::FILE *f = dbe::openFile(name, "r+b");
    ASSERT_NE(f, nullptr);
    fyn::SegmentWriteStats s1, s2;
    ASSERT_TRUE(fyn::appendRecordSegment(f, first, s1));
    ASSERT_TRUE(fyn::appendRecordSegment(f, second, s2));
    std::fclose(f);
    EXPECT_EQ(s1.segmentNumber, 0u);
    EXPECT_EQ(s1.segmentBase, 2000u);  // the first segment of a new file
    EXPECT_EQ(s2.segmentNumber, 1u);

    Bytes file = dir.readBytes("_fynt.nar");
    // The segment count is the first two bytes of the file, low byte first.
    EXPECT_EQ(file[0] | (file[1] << 8), 2);
    fyn::MemoryRecordSource src(file);
    auto header = fyn::readRecordFileHeader(src);
    ASSERT_TRUE(header);
    ASSERT_EQ(header->segmentCount(), 2);
    EXPECT_EQ(header->segmentBase[1], s2.segmentBase);
    fyn::RecordReader reader(src);
    // The segment part of the record number picks the base from the header; the reader gets the
    // code from its third byte on, the place inside that segment.
    auto read = [&](uint32_t r) {
        unsigned char code[6];
        fyn::packRecCode(r, code);
        EXPECT_EQ(reader.readRecord(*header->baseOf(fyn::segmentOfRecord(r)), code + 2), 1) << r;
        return fyn::RecordWalk(reader.currentRecord());
    };
    // The edges: first and last record of block 0, first of block 1, last of the segment.
    for (uint32_t r : {0u, 31u, 32u, 8191u}) {
        auto w = read(r);
        EXPECT_EQ(w.next(), static_cast<int32_t>(r % 300));
        EXPECT_EQ(w.next(), static_cast<int32_t>(r));
        EXPECT_EQ(w.next(), -1);
    }
    EXPECT_EQ(read(8192).next(), 7);
    EXPECT_EQ(read(8192 + 31).next(), 38);
    EXPECT_TRUE(read(8192 + 32).isEmpty());
    unsigned char code[6];
    fyn::packRecCode(8192 + 33, code);
    EXPECT_EQ(reader.readRecord(s2.segmentBase, code + 2), 0);  // past the last record
}

TEST(RecordFile, RefusesAFullOrDamagedFile) {
    fyn_test::TempFolder dir;
    std::string name = dir.prefix() + "_fynt.nar";
    // 499 stands for a full file, and -1 is stored as two 0xFF bytes, a count that no valid file
    // has.
    for (int count : {499, -1}) {
        Bytes head(2000, 0);
        head[0] = static_cast<unsigned char>(count & 0xFF);
        head[1] = static_cast<unsigned char>((count >> 8) & 0xFF);
        dir.writeBytes("_fynt.nar", head);
        std::FILE *f = dbe::openFile(name, "r+b");
        ASSERT_NE(f, nullptr);
        fyn::SegmentWriteStats stats;
        EXPECT_FALSE(fyn::appendRecordSegment(f, {rec({1})}, stats)) << count;
        std::fclose(f);
        // The refusal has to come before any write: the file must be the same byte for byte.
        EXPECT_EQ(dir.readBytes("_fynt.nar"), head);
    }
}

}  // namespace

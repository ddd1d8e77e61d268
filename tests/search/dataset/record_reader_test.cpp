// Reading records of the packed record file, sound and damaged.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "common/system_files.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_walk.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Stores the low byte first, the byte order of the file's 16-bit fields. The bytes must already
// exist in b, because nothing here grows or bounds-checks the vector.
void put16(Bytes &b, std::size_t at, uint32_t v) {
    b[at] = static_cast<unsigned char>(v & 0xFF);
    b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
// The same order over four bytes: 2000 (0x7D0) is stored as D0 07 00 00.
void put32(Bytes &b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

// A record file built by hand, independently of the writer: one segment at
// offset 2000 whose block b holds `perBlock[b]` records; record i has
// status 1 and the word numbers i+1 (one-byte code when below 128).
struct HandFile {
    static constexpr uint32_t kBase = 2000;
    Bytes bytes;
    uint32_t base = kBase;
    uint32_t table() const { return base + 1024; }

    // The zero-filled part ends at 2000 + 1024 + 1028 = 4052, exactly where block 0 starts (base +
    // 2052), so appended records land at the offsets the table names. The 1028 bytes are 257
    // four-byte slots: 256 block starts and one closing end, for 256 * 32 = 8192 records.
    explicit HandFile(int blocks, int recordsPerBlock = 32) : bytes(kBase + 1024 + 1028, 0) {
        put16(bytes, 0, 1);
        put32(bytes, 2, base);
        uint32_t at = base + 2052;
        for (int b = 0; b < blocks; ++b) {
            put32(bytes, table() + 4 * static_cast<uint32_t>(b), at);
            for (int j = 0; j < recordsPerBlock; ++j) {
                // Numbers advance by 32 per block even when a block holds fewer records, so block
                // 1 starts at record 32.
                uint32_t index = static_cast<uint32_t>(b * 32 + j);
                uint32_t n = index + 1;
                Bytes rec = {0, 0, 1};
                if (n < 0x80) rec.push_back(static_cast<unsigned char>(n));
                else rec.insert(rec.end(), {static_cast<unsigned char>((n >> 8) + 0x80), static_cast<unsigned char>(n & 0xFF)});
                // The length counts its own two bytes and the status, so it can be set only once
                // the word code is in: 4 for a one-byte code, 5 for a two-byte one.
                put16(rec, 0, static_cast<uint32_t>(rec.size()));
                bytes.insert(bytes.end(), rec.begin(), rec.end());
                at += static_cast<uint32_t>(rec.size());
            }
        }
        // The slot after the last block holds that block's end. With three full blocks of 32 * 4
        // bytes, slot 3 holds 4052 + 384 = 4436 and slot 4 stays 0, so block 3 has no valid end.
        put32(bytes, table() + 4 * static_cast<uint32_t>(blocks), at);
    }
};

// Gives byte k (0 to 2) of the three code bytes the reader takes; they start at position 2 of the
// packed code.
unsigned char tailOf(uint32_t index, int k) {
    unsigned char code[6];
    fyn::packRecCode(index, code);
    return code[2 + k];
}

struct Tail {
    unsigned char c[3];
    explicit Tail(uint32_t index) : c{tailOf(index, 0), tailOf(index, 1), tailOf(index, 2)} {}
};

TEST(RecordReader, FindsEveryRecordOfTheFirstBlocks) {
    HandFile f(3);
    fyn::MemoryRecordSource src(f.bytes);
    fyn::RecordReader reader(src);
    for (uint32_t i = 0; i < 96; ++i) {
        ASSERT_EQ(reader.readRecord(f.base, Tail(i).c), 1) << i;
        auto numbers = fyn::recordWordNumbers(reader.currentRecord());
        ASSERT_EQ(numbers.size(), 1u);
        EXPECT_EQ(numbers[0], i + 1);
        // The same record by the other entry point, which takes the offset of the block table
        // instead of the segment base.
        ASSERT_EQ(reader.readRecordAt(f.table(), Tail(i).c), 1);
        EXPECT_EQ(fyn::recordWordNumbers(reader.currentRecord())[0], i + 1);
    }
    // Block 3 was not written: its offset is 0.
    EXPECT_EQ(reader.readRecord(f.base, Tail(96).c), 0);
    // A failed read must drop the record left by the successful read before it.
    EXPECT_TRUE(reader.currentRecord().empty());
}

TEST(RecordReader, InSegmentUsesTheKeptTable) {
    HandFile f(2);
    fyn::MemoryRecordSource src(f.bytes);
    fyn::RecordReader reader(src);
    EXPECT_EQ(reader.readRecordInSegment(0), 0);  // no table kept yet
    ASSERT_TRUE(reader.loadBlockTable(f.table()));
    // 31 is the last record of block 0 and 32 the first of block 1. 8191 is the last number a
    // table can address, here in an unwritten block, and 8192 is past the table.
    EXPECT_EQ(reader.readRecordInSegment(31), 1);
    EXPECT_EQ(fyn::recordWordNumbers(reader.currentRecord())[0], 32u);
    EXPECT_EQ(reader.readRecordInSegment(32), 1);
    EXPECT_EQ(reader.readRecordInSegment(8191), 0);
    EXPECT_EQ(reader.readRecordInSegment(8192), 0);
}

TEST(RecordReader, ShortLastBlockRefusesRecordsPastItsEnd) {
    // Block 0 is only 5 * 4 = 20 bytes long, so record 5 has a valid block but starts at its end.
    HandFile f(1, 5);
    fyn::MemoryRecordSource src(f.bytes);
    fyn::RecordReader reader(src);
    EXPECT_EQ(reader.readRecord(f.base, Tail(4).c), 1);
    EXPECT_EQ(reader.readRecord(f.base, Tail(5).c), 0);
    EXPECT_EQ(reader.readRecord(f.base, Tail(31).c), 0);
}

TEST(RecordReader, DamagedFilesGiveZero) {
    struct Damage {
        const char *what;
        // Each change breaks one thing. The 32000-byte case also grows the file and leaves the 32
        // records intact, so only the block size can cause the refusal; the 30000-byte case leaves
        // the file at 4180 bytes, so its end is what the block runs past.
        void (*apply)(HandFile &);
    } damages[] = {
        {"first block offset 0", [](HandFile &f) { put32(f.bytes, f.table(), 0); }},
        {"end offset 0", [](HandFile &f) { put32(f.bytes, f.table() + 4, 0); }},
        {"decreasing offsets", [](HandFile &f) { put32(f.bytes, f.table() + 4, f.base); }},
        {"equal offsets", [](HandFile &f) { put32(f.bytes, f.table() + 4, f.base + 2052); }},
        {"block of 32000 bytes", [](HandFile &f) { put32(f.bytes, f.table() + 4, f.base + 2052 + 32000); f.bytes.resize(f.base + 2052 + 32000, 0); }},
        {"block past the file", [](HandFile &f) { put32(f.bytes, f.table() + 4, f.base + 2052 + 30000); }},
        {"record length 2", [](HandFile &f) { put16(f.bytes, f.base + 2052, 2); }},
        {"record length 0", [](HandFile &f) { put16(f.bytes, f.base + 2052, 0); }},
        {"length past the block", [](HandFile &f) { put16(f.bytes, f.base + 2052, 5000); }},
        {"table past the file", [](HandFile &f) { f.bytes.resize(f.base + 1500); }},
    };
    for (const auto &d : damages) {
        SCOPED_TRACE(d.what);
        HandFile f(1);
        d.apply(f);
        fyn::MemoryRecordSource src(f.bytes);
        fyn::RecordReader reader(src);
        // Record 31 is the last of the block, so the reader has to step over the lengths of all
        // records before it, including the damaged first one.
        EXPECT_EQ(reader.readRecord(f.base, Tail(31).c), 0);
    }
    HandFile f(1);
    fyn::MemoryRecordSource src(f.bytes);
    fyn::RecordReader reader(src);
    EXPECT_EQ(reader.readRecord(0, Tail(0).c), 0);     // a segment without an area
    EXPECT_EQ(reader.readRecordAt(0, Tail(0).c), 0);   // the file header is no block table
    const unsigned char badTail[3] = {0xFF, 0x80, 0x80};  // index beyond 8191
    EXPECT_EQ(reader.readRecord(f.base, badTail), 0);
}

TEST(RecordFileHeader, CountsOutOfRange) {
    for (int count : {-1, 500, 32767}) {
        HandFile f(1);
        // The mask keeps the low 16 bits, so -1 is stored as 0xFFFF. A list of 500 four-byte bases
        // would fit in the file, but it would end at 2 + 2000 = 2002, beyond the segment base
        // 2000.
        put16(f.bytes, 0, static_cast<uint32_t>(count) & 0xFFFF);
        fyn::MemoryRecordSource src(f.bytes);
        EXPECT_FALSE(fyn::readRecordFileHeader(src)) << count;
    }
    Bytes tiny = {3, 0, 0, 0};  // three bases announced, file ends
    fyn::MemoryRecordSource tinySrc(tiny);
    EXPECT_FALSE(fyn::readRecordFileHeader(tinySrc));

    HandFile f(1);
    put16(f.bytes, 0, 3);  // segments 1 and 2 have base 0
    fyn::MemoryRecordSource src(f.bytes);
    auto header = fyn::readRecordFileHeader(src);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->segmentCount(), 3);
    EXPECT_EQ(header->baseOf(0), 2000u);
    // A zero base and an index outside the count both give no value, so callers must test the
    // result before using it.
    EXPECT_FALSE(header->baseOf(1));
    EXPECT_FALSE(header->baseOf(3));
}

TEST(RecordWalk, StatusCodesAndDamage) {
    using fyn::RecordWalk;
    // A first byte from 0x80 to 0xBF starts a two-byte code: 0xBF 0xFF is (0x3F << 8) + 0xFF =
    // 0x3FFF. From 0xC0 three bytes are used. A code that is cut off or invalid ends the walk but
    // keeps the numbers already read, while a bad record length gives none.
    struct Case {
        const char *what;
        Bytes record;
        std::vector<uint32_t> numbers;
    } cases[] = {
        {"one, two and three bytes", {12, 0, 1, 127, 0x80, 0x80, 0xBF, 0xFF, 0xC0, 0x40, 0x00, 5}, {127, 128, 0x3FFF, 0x4000, 5}},
        {"empty record", {6, 0, 128, 1, 2, 3}, {}},
        {"header only", {3, 0, 1}, {}},
        {"0xE0 ends the walk", {6, 0, 1, 7, 0xE0, 9}, {7}},
        {"0xFF ends the walk", {4, 0, 1, 0xFF}, {}},
        {"two-byte code cut off", {5, 0, 1, 7, 0x81}, {7}},
        {"three-byte code cut off", {6, 0, 1, 7, 0xC1, 0x01}, {7}},
        {"length below 3", {2, 0, 1, 7}, {}},
        {"length past the span", {9, 0, 1, 7}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fyn::recordWordNumbers(c.record), c.numbers);
    }
    // The status alone makes the record empty: three bytes follow it, yet next() gives -1 at once.
    Bytes empty = {6, 0, 200, 1, 2, 3};
    RecordWalk walk(empty);
    EXPECT_TRUE(walk.isEmpty());
    EXPECT_EQ(walk.status(), 200);
    EXPECT_EQ(walk.next(), -1);
}

TEST(RecordReader, ReadsThroughAStdioStream) {
    fyn_test::TempFolder dir;
    HandFile f(2);
    dir.writeBytes("x/_fynt.nar", f.bytes);
    std::FILE *file = dbe::openFile(dir.prefix() + "x\\_fynt.nar", "rb");
    ASSERT_NE(file, nullptr);
    fyn::StdioRecordSource src(file);
    auto header = fyn::readRecordFileHeader(src);
    ASSERT_TRUE(header);
    fyn::RecordReader reader(src);
    // Record 63 is the last of block 1, so this read needs seeks to the table and to the second
    // block.
    EXPECT_EQ(reader.readRecord(*header->baseOf(0), Tail(63).c), 1);
    EXPECT_EQ(fyn::recordWordNumbers(reader.currentRecord())[0], 64u);
    // The test closes the stream itself, after the last read through src. The folder object was
    // declared first and so is destroyed last, when the file is no longer open.
    std::fclose(file);
}

}  // namespace

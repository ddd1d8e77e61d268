// Record codes, number codes and field codes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "search/dataset/field_code.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "support/temp_folder.h"

using fyn_test::bytes;

namespace {

// Checks the byte codes for records, numbers and fields against worked values, by round trip and,
// for records and numbers, by sort order. The codes split a number into digits, high digit first,
// and store each as 128 plus its value; comparing codes as unsigned bytes therefore orders them
// like the numbers. The random tests use fixed seeds, so a failing pair comes up again on the next
// run.
std::string recCode(uint32_t r) {
    unsigned char out[6];
    EXPECT_EQ(fyn::packRecCode(r, out), 1);
    EXPECT_EQ(out[5], 0);
    return std::string(reinterpret_cast<char *>(out), 5);
}

TEST(RecordCode, SegmentBoundaryRecords) {
    // The five bytes hold segment / 32, segment % 32, index / 1024, index / 32 % 32 and index %
    // 32, with 8192 records to a segment. Record 262143 is segment 31, index 8191 = 7 * 1024 + 31
    // * 32 + 31, hence 128, 159, 135, 159, 159.
    struct Case {
        uint32_t record;
        std::string code;
        uint32_t segment, index;
    } cases[] = {
        {0, bytes({128, 128, 128, 128, 128}), 0, 0},
        {31, bytes({128, 128, 128, 128, 159}), 0, 31},
        {32, bytes({128, 128, 128, 129, 128}), 0, 32},
        {8191, bytes({128, 128, 135, 159, 159}), 0, 8191},
        {8192, bytes({128, 129, 128, 128, 128}), 1, 0},
        {262143, bytes({128, 159, 135, 159, 159}), 31, 8191},
        {262144, bytes({129, 128, 128, 128, 128}), 32, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record);
        std::string code = recCode(c.record);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(fyn::unpackRecCode(reinterpret_cast<const unsigned char *>(code.data())), c.record);
        EXPECT_EQ(fyn::segmentOfRecord(c.record), c.segment);
        EXPECT_EQ(fyn::indexInSegment(c.record), c.index);
        EXPECT_EQ(fyn::indexFromCodeTail(reinterpret_cast<const unsigned char *>(code.data()) + 2), c.index);
    }
}

TEST(RecordCode, CodesSortInRecordOrder) {
    std::mt19937 rng(7);
    // Covers segments 0 to 1023, 8192 records each.
    std::uniform_int_distribution<uint32_t> dist(0, (1u << 23) - 1);
    for (int k = 0; k < 2000; ++k) {
        uint32_t a = dist(rng), b = dist(rng);
        std::string ca = recCode(a), cb = recCode(b);
        // memcmp compares unsigned bytes, which the order needs because every code byte is 128 or
        // more.
        EXPECT_EQ(std::memcmp(ca.data(), cb.data(), 5) < 0, a < b) << a << " " << b;
        EXPECT_EQ(fyn::unpackRecCode(reinterpret_cast<const unsigned char *>(ca.data())), a);
    }
}

TEST(RecordCode, SegmentCodeLeadsSegmentedWords) {
    EXPECT_EQ(fyn::segmentCode(0).high, 128);
    EXPECT_EQ(fyn::segmentCode(0).low, 128);
    EXPECT_EQ(fyn::segmentCode(33).high, 129);
    EXPECT_EQ(fyn::segmentCode(33).low, 129);
}

TEST(NumberCode, EdgeValuesAndRoundTrip) {
    // Four low digits of five bits leave seven bits for the first byte, so 2^27 - 1 is the largest
    // number that fits: its first byte is 127 + 128 = FF.
    struct Case {
        uint32_t n;
        std::string code;
    } cases[] = {
        {0, bytes({0x80, 0x80, 0x80, 0x80, 0x80})},
        {1u << 20, bytes({0x81, 0x80, 0x80, 0x80, 0x80})},
        {31, bytes({0x80, 0x80, 0x80, 0x80, 0x9F})},
        {32, bytes({0x80, 0x80, 0x80, 0x81, 0x80})},
        {(1u << 27) - 1, bytes({0xFF, 0x9F, 0x9F, 0x9F, 0x9F})},
    };
    for (const auto &c : cases) {
        unsigned char out[6];
        EXPECT_EQ(fyn::packNum5(c.n, out), 1);
        EXPECT_EQ(out[5], 0);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(out), 5), c.code) << c.n;
        EXPECT_EQ(fyn::num5Text(c.n), c.code);
        EXPECT_EQ(fyn::unpackNum5(out), c.n);
    }
    // Both codes end in 85; the fourth byte decides, 80 for 5 against 81 for 37.
    EXPECT_LT(fyn::num5Text(5), fyn::num5Text(37));
}

TEST(NumberCode, OrderAndNoZeroOrBlankBelow2To27) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<uint32_t> dist(0, (1u << 27) - 1);
    for (int k = 0; k < 2000; ++k) {
        uint32_t a = dist(rng), b = dist(rng);
        std::string ca = fyn::num5Text(a), cb = fyn::num5Text(b);
        EXPECT_EQ(ca < cb, a < b);  // std::string compares as unsigned char
        for (char c : ca) EXPECT_GE(static_cast<unsigned char>(c), 0x80);
    }
}

TEST(NumberCode, LargeNumbersLoseHighBitsAndBadBytesWrap) {
    uint32_t big = (1u << 28) + 5;
    unsigned char out[6];
    fyn::packNum5(big, out);
    // 2^28 + 5 shifted by 20 is 256; plus 128 that is 384, which one byte cuts to 80. The high bit
    // is lost and the code reads back as 5.
    EXPECT_EQ(out[0], static_cast<unsigned char>((big >> 20) + 128));
    EXPECT_EQ(fyn::unpackNum5(out), big & ((1u << 27) - 1));
    // Bytes below 0x80 are no code; the sum wraps in 32 bits.
    const unsigned char bad[5] = {0x80, 0x80, 0x80, 0x80, 0x7F};
    // The last digit is 7F - 80 = -1 and the others are 0.
    EXPECT_EQ(fyn::unpackNum5(bad), 0xFFFFFFFFu);
}

TEST(FieldCode, CodesAndNumbers) {
    for (uint32_t f : {0u, 1u, 31u, 32u, 100u, 1023u}) {
        fyn::FieldCode c = fyn::fieldCodeOf(f);
        // For 100 the bytes are 3 + 128 and 4 + 128, as 100 = 3 * 32 + 4.
        EXPECT_EQ(c.c0, (f >> 5) + 128);
        EXPECT_EQ(c.c1, (f & 31) + 128);
        EXPECT_EQ(fyn::fieldNumberOf(c), f);
    }
    EXPECT_EQ(fyn::fieldCodeText(33), bytes({129, 129}));
}

TEST(FieldCode, EntryKeyWithAndWithoutTrailingBlank) {
    auto a = fyn::fieldEntryKey("Branch");
    auto b = fyn::fieldEntryKey("Branch ");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->key, bytes({0x80}) + "Branch ");
    EXPECT_EQ(a->key, b->key);
    // The length counts the tag and its blank but not the lead byte 80: six letters and one blank.
    EXPECT_EQ(a->keyLength, 7);
    EXPECT_EQ(b->keyLength, 7);
    // Lead byte, 197 letters and the added blank make 199 bytes, the longest key that fits.
    EXPECT_TRUE(fyn::fieldEntryKey(std::string(197, 'x')));
    EXPECT_FALSE(fyn::fieldEntryKey(std::string(198, 'x')));  // key of 200 bytes does not fit
}

TEST(FieldCode, DefinitionKeyAndAttributes) {
    auto k = fyn::fieldDefinitionKey("Tel (095) 123");
    ASSERT_TRUE(k);
    // The key is "0" plus the text through its first blank; the byte after that blank is the value
    // lead, or 0 when the text ends there. Text without a blank gives no key.
    EXPECT_EQ(k->key, "0Tel ");
    EXPECT_EQ(k->valueLead, '(');
    auto bare = fyn::fieldDefinitionKey("Tel ");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->valueLead, 0);
    EXPECT_FALSE(fyn::fieldDefinitionKey("Tel"));

    // 5 is the length of "0Tel ", so the attributes are the three bytes from there on.
    auto full = fyn::fieldAttributesOf(std::string("0Tel 08") + "\xC1" + " Phones", 5);
    EXPECT_EQ(full.a1, '0');
    EXPECT_EQ(full.a2, '8');
    EXPECT_EQ(full.a3, 0xC1);
    // A definition word that ends early: the missing bytes count as 0.
    auto shortWord = fyn::fieldAttributesOf("0Tel 0", 5);
    EXPECT_EQ(shortWord.a1, '0');
    EXPECT_EQ(shortWord.a2, 0);
    EXPECT_EQ(shortWord.a3, 0);
}

}  // namespace

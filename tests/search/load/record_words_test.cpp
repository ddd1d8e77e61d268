// Word number codes, leading bytes, value encodings, keys and batch words.
#include <gtest/gtest.h>

#include "search/dataset/cp866_literal.h"
#include "search/load/batch_word.h"
#include "search/load/dollar_key.h"
#include "search/load/record_word.h"
#include "search/load/value_encodings.h"
#include "search/load/word_number_code.h"
#include "support/temp_folder.h"

using fyn::operator""_cp866;
using fyn_test::bytes;

namespace {

// Each pair sits on either side of a length change. Below 0x80 the number is its own byte, up to
// 0x3FFF the first byte starts with bits 10, and up to 0x1FFFFF with 110, the rest following high
// byte first. So 128 becomes 0x80 0x80, and 0x4000 becomes 0xC0 0x40 0x00.
TEST(WordNumberCode, EdgeValues) {
    struct Case {
        uint32_t n;
        std::string code;
    } cases[] = {
        {0, bytes({0x00})},
        {127, bytes({0x7F})},
        {128, bytes({0x80, 0x80})},
        {0x3FFF, bytes({0xBF, 0xFF})},
        {0x4000, bytes({0xC0, 0x40, 0x00})},
        {0x1FFFFF, bytes({0xDF, 0xFF, 0xFF})},
    };
    for (const auto &c : cases) {
        unsigned char out[3];
        int len = fyn::encodeWordNumber(c.n, out);
        ASSERT_EQ(std::string(reinterpret_cast<char *>(out), static_cast<std::size_t>(len)), c.code) << c.n;
        const unsigned char *cursor = out;
        // Decoding takes the cursor by reference and must leave it just past the code, so that
        // codes stored back to back can be read in turn.
        EXPECT_EQ(fyn::nextWordNumber(cursor, out + len), static_cast<int32_t>(c.n));
        EXPECT_EQ(cursor, out + len);
    }
    unsigned char out[3];
    // 0x200000 has 0x20 above its low 16 bits, and 0xC0 + 0x20 is 0xE0. The encoder returns length
    // 0 instead, because the decoder takes bytes from 0xE0 up as no number.
    EXPECT_EQ(fyn::encodeWordNumber(0x200000, out), 0);  // would begin with 0xE0
}

// A caller can tell the end of a number list by -1 and still find the cursor on the byte that
// ended it.
TEST(WordNumberCode, NoNumberDoesNotMove) {
    for (auto b : {0xE0, 0xEF, 0xFF}) {
        unsigned char buf[3] = {static_cast<unsigned char>(b), 1, 2};
        const unsigned char *cursor = buf;
        EXPECT_EQ(fyn::nextWordNumber(cursor, buf + 3), -1);
        EXPECT_EQ(cursor, buf);
    }
}

TEST(RecordWord, LeadingBytesAndParts) {
    EXPECT_EQ(fyn::leadingBytes(0, fyn::kClassMostUsed), bytes({128, 128, 128}));
    // The segment takes two bytes, each offset by 128, with 32 values to the second: 33 = 1 * 32 +
    // 1 gives 129 129. The third byte is the class.
    EXPECT_EQ(fyn::leadingBytes(33, fyn::kClassEveryText), bytes({129, 129, 0x82}));
    EXPECT_EQ(fyn::composeWordText('0', "Name", "X"), "0Name X");
    // The first character is the kind and the first space ends the tag, so later spaces stay in
    // the value.
    auto parts = fyn::splitWordText("5Prd2 3. 150");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->kind, '5');
    EXPECT_EQ(parts->tag, "Prd2");
    EXPECT_EQ(parts->value, "3. 150");
    // An empty value still needs the space after its tag; without it the text does not split at
    // all.
    auto emptyValue = fyn::splitWordText("0Fax ");
    ASSERT_TRUE(emptyValue);
    EXPECT_EQ(emptyValue->value, "");
    EXPECT_FALSE(fyn::splitWordText("0Fax"));
    EXPECT_EQ(fyn::sharedClassOfProductTag("Prd1"), 0x83);
    EXPECT_EQ(fyn::sharedClassOfProductTag("Prd2"), 0x85);
    EXPECT_EQ(fyn::sharedClassOfProductTag("Prd4"), 0x87);
    EXPECT_EQ(fyn::sharedClassOfProductTag("Prd6"), 0x89);
    // A tag with no shared class gives 0, which is no valid class byte.
    EXPECT_EQ(fyn::sharedClassOfProductTag("Prd"), 0);
}

TEST(ValueEncodings, CountedNumbersAndDates) {
    // The digit before the number is its digit count plus one: 150 has three digits and becomes
    // 4150, 7 becomes 27. That digit makes text order follow numeric order, as 399 sorts before
    // 4100.
    EXPECT_EQ(*fyn::countedNumber(fyn::countedUnitOfTag("Ccm"), "150"), bytes({0x13}) + ". 4150");
    EXPECT_EQ(*fyn::countedNumber(fyn::countedUnitOfTag("BadF"), "7"), bytes({0x13}) + "% 27");
    EXPECT_EQ(*fyn::countedNumber(fyn::countedUnitOfTag("HotMest"), "12"),
              bytes({0x13}) + "мест "_cp866 + "312");
    EXPECT_FALSE(fyn::countedNumber(". ", "1a"));
    EXPECT_FALSE(fyn::countedNumber(". ", ""));
    // More digits collate after fewer.
    EXPECT_LT(*fyn::countedNumber(". ", "99"), *fyn::countedNumber(". ", "100"));
    EXPECT_EQ(*fyn::dateValue("20010305"), bytes({0x14}) + "/20010305");
    // A date must have eight digits; this one has seven.
    EXPECT_FALSE(fyn::dateValue("2001035"));
}

TEST(DollarKey, Values) {
    EXPECT_EQ(*fyn::makeDollarKey("Name abc"), "Name " + bytes({0x84, 0x81}) + "ABC$");
    // The values 0x01 and 0x02 add nothing to the key, which is then just the tag and the closing
    // dollar sign. A key is still returned, so valueIsKeyed must be asked separately.
    EXPECT_EQ(*fyn::makeDollarKey("Name " + bytes({0x01})), "Name $");
    EXPECT_EQ(*fyn::makeDollarKey("Name " + bytes({0x02})), "Name $");
    EXPECT_FALSE(fyn::valueIsKeyed("Name " + bytes({0x01})));
    EXPECT_FALSE(fyn::valueIsKeyed("Name "));
    EXPECT_TRUE(fyn::valueIsKeyed("Name a"));
}

TEST(BatchWord, HeadsAndParts) {
    EXPECT_EQ(fyn::batchWord(12, fyn::closingOrderKey(), fyn::kRecordClosingWord), "00120000000" "0Mask 0");
    // The index keeps its last four decimal digits, so 12345 gives 2345. The order key follows as
    // four digits of display order and three of the running number, 0003 and 007.
    EXPECT_EQ(fyn::batchWord(12345, *fyn::displayOrderKey("0003", 7), "0Name X"), "23450003007" "0Name X");
    // The leading 1 or 2 sorts these keys after the closing key 0000000 and after display keys
    // that begin with 0.
    EXPECT_EQ(fyn::unorderedKey(42), "1000042");
    EXPECT_EQ(fyn::branchOrderKey(3), "2000003");
    EXPECT_FALSE(fyn::displayOrderKey("003", 1));
    auto start = fyn::splitBatchWord("0007" "0000000" "0Mask 0");
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->isStart);
    EXPECT_EQ(start->indexInBatch, 7u);
    EXPECT_EQ(std::string("00070000000" "0Mask 0")[15], 'k');  // the start word's 16th character
    // 8191 is the highest index within a segment, as the next segment starts at record 8192.
    auto word = fyn::splitBatchWord("81910001000" "0Name X");
    ASSERT_TRUE(word);
    EXPECT_FALSE(word->isStart);
    EXPECT_EQ(word->indexInBatch, 8191u);
    EXPECT_EQ(word->wordText, "0Name X");
    // A field of display order 0000 starts its record's words with the
    // same order key; only the closing word's text makes a start word.
    const std::string orderZero = "0007" + *fyn::displayOrderKey("0000", 0) + "0Name X";
    auto first = fyn::splitBatchWord(orderZero);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isStart);
    EXPECT_EQ(first->wordText, "0Name X");
    // The head is eleven digits, four of index and seven of order key. The first text has a letter
    // in the index, the second ends too early.
    EXPECT_FALSE(fyn::splitBatchWord("00x70000000"));
    EXPECT_FALSE(fyn::splitBatchWord("0007000"));
}

}  // namespace

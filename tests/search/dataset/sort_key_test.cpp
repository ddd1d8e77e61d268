// Case folding, sort keys and the three-way comparison.
#include <gtest/gtest.h>

#include "search/dataset/cp866_literal.h"
#include "search/dataset/sort_key.h"
#include "support/temp_folder.h"

using fyn::operator""_cp866;
using fyn_test::bytes;

namespace {

// The result names the operand that sorts first: 1 for the left, 2 for the right, 3 when they are
// equal. A proper prefix sorts before the longer text.
TEST(CmpBytes3, Cases) {
    EXPECT_EQ(fyn::cmpBytes3("AB", "ABC"), 1);
    EXPECT_EQ(fyn::cmpBytes3("ABC", "AB"), 2);
    EXPECT_EQ(fyn::cmpBytes3("", ""), 3);
    EXPECT_EQ(fyn::cmpBytes3("ABC", "ABC"), 3);
    EXPECT_EQ(fyn::cmpBytes3("\xA0", "A"), 2);  // compared unsigned
    EXPECT_EQ(fyn::cmpBytes3("A", "\xA0"), 1);
    EXPECT_EQ(fyn::cmpBytes3("20010305", "20010306"), 1);
}

TEST(Folding, Cp866Ranges) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) {
        auto c = static_cast<unsigned char>(b);
        unsigned char want = c;
        if (c >= 'a' && c <= 'z') want = static_cast<unsigned char>(c - 0x20);
        if (c >= 0xA0 && c <= 0xAF) want = static_cast<unsigned char>(c - 0x20);
        // CP866 splits its small Cyrillic letters into two blocks, so the second needs its own
        // offset: 0xEF (я) becomes 0x9F (Я).
        if (c >= 0xE0 && c <= 0xEF) want = static_cast<unsigned char>(c - 0x50);
        EXPECT_EQ(fyn::foldKeyByte(c), want) << b;
    }
    EXPECT_EQ(fyn::foldKeyText("жя"_cp866), std::string("ЖЯ"_cp866));
    // ё is 0xF1, outside both blocks, so it keeps its case.
    EXPECT_EQ(fyn::foldKeyText("ё"_cp866), std::string("ё"_cp866));
}

TEST(MakeSortKey, Examples) {
    struct Case {
        // After the tag's blank, the key holds the folded first letter as two bytes, 0x80 plus
        // each half: A is 0x41, giving 0x84 0x81; Ж is 0x86, giving 0x88 0x86. The folded value
        // follows.
        std::string src, key;
    } cases[] = {
        {"Name abc", "Name " + bytes({0x84, 0x81}) + "ABC"},
        {"Name ", "Name "},
        {"Name " + bytes({0x01}), "Name "},
        {"Name " + bytes({0x02}) + "rest", "Name "},
        {"Name \"Abc\"", "Name " + bytes({0x84, 0x81}) + "ABC\""},  // only the opening quote goes
        {"Name " + bytes({0x13}) + "x", "Name " + bytes({0x85, 0x88}) + "X"},  // one control byte skipped
        {"Name ab," + bytes({0x01}), "Name " + bytes({0x84, 0x81}) + "AB"},
        {"Name ab" + bytes({0x01}), "Name " + bytes({0x84, 0x81}) + "AB"},
        {"Name a,b", "Name " + bytes({0x84, 0x81}) + "A,B"},
        {std::string("Name ") + "жук"_cp866, std::string("Name ") + bytes({0x88, 0x86}) + "ЖУК"_cp866},
        {"Tag  x", "Tag " + bytes({0x82, 0x80}) + " X"},  // a leading blank is a letter like any other
    };
    for (const auto &c : cases) {
        auto key = fyn::makeSortKey(c.src);
        ASSERT_TRUE(key) << c.src;
        EXPECT_EQ(*key, c.key) << c.src;
    }
    // Without a blank to end the tag there is no key, whereas an empty value still has one.
    EXPECT_FALSE(fyn::makeSortKey("NoBlank"));
}

TEST(MakeSortKey, FirstLetterBytesKeepLetterOrder) {
    // Keys of two values order like their folded first letters.
    std::string a = *fyn::makeSortKey("T b"), b = *fyn::makeSortKey("T C");
    // The pairs are 0x84 0x82 and 0x84 0x83; unfolded, b (0x62) would sort after C (0x43).
    EXPECT_EQ(fyn::cmpBytes3(a, b), 1);
}

}  // namespace

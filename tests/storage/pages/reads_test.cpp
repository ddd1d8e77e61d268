// Reads: block restores and their limits, texts with the suffix of a value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "page_store_harness.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;

// Raw words of 30 codes: a first code 0x80 + i, then 29 times 0x81.
std::string longWord(int i) { return std::string(1, static_cast<char>(0x80 + i)) + std::string(29, '\x81'); }

class BlockRestore : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 20; ++i) ASSERT_EQ(d.run(kOpAdd, longWord(i)).code, 1);
    }
    // Restores into a buffer of capacity bytes (with guard bytes behind).
    std::vector<uint8_t> restore(int capacity, uint32_t from, int &code, uint32_t &last) {
        std::vector<uint8_t> block(static_cast<std::size_t>(capacity) + 64, 0xEE);
        put16(block.data(), static_cast<uint32_t>(capacity));
        const auto o = d.run(kOpBlockRestore, "", from, block.data());
        code = o.code;
        last = o.number;
        return block;
    }
    static std::vector<std::string> words(const std::vector<uint8_t> &block) {
        std::vector<std::string> out;
        const char *p = reinterpret_cast<const char *>(block.data() + 2);
        while (*p != 0) {
            out.emplace_back(p);
            p += out.back().size() + 1;
        }
        EXPECT_EQ(p[1], 0) << "the list ends with an empty word and one more zero";
        return out;
    }
    MemoryDictionary d;
};

TEST_F(BlockRestore, CapacityOf600StopsPast100Bytes) {
    int code = 0;
    uint32_t last = 0;
    const auto block = restore(600, 1, code, last);
    EXPECT_EQ(code, 1);
    // 31 bytes a word: the fourth takes the fill to 124.
    const auto got = words(block);
    ASSERT_EQ(got.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], longWord(i));
    EXPECT_EQ(last, 4u);
    EXPECT_EQ(block[2 + 124 + 2], 0xEE) << "nothing written past the end marks";
}

TEST_F(BlockRestore, SmallCapacitiesAreRefused) {
    for (const int capacity : {0, 2, 100, 499}) {
        int code = 0;
        uint32_t last = 0;
        const auto block = restore(capacity, 1, code, last);
        EXPECT_EQ(code, -1) << capacity;
        for (std::size_t i = 2; i < block.size(); ++i) ASSERT_EQ(block[i], 0xEE) << capacity;
    }
    int code = 0;
    uint32_t last = 0;
    const auto block = restore(500, 3, code, last);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(words(block), std::vector<std::string>{longWord(2)});
    EXPECT_EQ(last, 3u);
}

TEST_F(BlockRestore, NumbersOutsideTheDictionary) {
    for (const uint32_t from : {0u, 21u, 100000u}) {
        int code = 0;
        uint32_t last = 0;
        restore(2000, from, code, last);
        EXPECT_EQ(code, -1) << from;
    }
    int code = 0;
    uint32_t last = 0;
    const auto block = restore(2000, 20, code, last);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(words(block), std::vector<std::string>{longWord(19)});
    EXPECT_EQ(last, 20u);
}

// A CP866 word of 57 codes that decodes to 29 characters: a capital, then
// 14 times a small Cyrillic and a Latin capital letter (a shift each).
std::string shiftingWord(int i) {
    std::string w(1, static_cast<char>(0x80 + i));
    for (int k = 0; k < 14; ++k) w += "\xA0" "A";
    return w;
}

// The fill limit counts the words as coded, though they are written decoded:
// capacity 600 takes two words of 58 coded bytes, not four of 30 decoded.
TEST(BlockFill, DecodedWordsCountTheirCodedBytes) {
    MemoryDictionary d;
    for (int i = 0; i < 20; ++i) {
        std::string word(1, '\x01');
        word += shiftingWord(i);
        ASSERT_EQ(d.run(kOpAdd, word).code, 1);
    }
    std::vector<uint8_t> block(700, 0xEE);
    put16(block.data(), 600);
    const auto o = d.run(kOpBlockRestore, "", 1, block.data());
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.number, 2u);
    const char *p = reinterpret_cast<const char *>(block.data() + 2);
    EXPECT_EQ(std::string(p), shiftingWord(0));
    p += std::strlen(p) + 1;
    EXPECT_EQ(std::string(p), shiftingWord(1));
    p += std::strlen(p) + 1;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 0);
}

// The words with a prefix in the middle of the dictionary, through their
// range and a block limit of the range's size, are exactly those words.
TEST(BlockLimit, RangeInTheMiddleGivesExactlyItsWords) {
    MemoryDictionary d;
    std::vector<std::string> prefixed;
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 6; ++b) {
            const std::string w{static_cast<char>(0x80 + a), static_cast<char>(0x80 + b), '\x85'};
            ASSERT_EQ(d.run(kOpAdd, w).code, 1);
            if (a == 2) prefixed.push_back(w);
        }
    const auto r = d.run(kOpRange, "\x82");
    ASSERT_EQ(r.code, 1);
    EXPECT_EQ(r.number, 13u);
    EXPECT_EQ(r.second, 18u);
    d.blockLimit = r.second - r.number + 1;
    std::vector<uint8_t> block(4000, 0);
    put16(block.data(), 4000);
    const auto o = d.run(kOpBlockRestore, "", r.number, block.data());
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.number, r.second);
    std::vector<std::string> got;
    for (const char *p = reinterpret_cast<const char *>(block.data() + 2); *p != 0; p += std::strlen(p) + 1)
        got.emplace_back(p);
    EXPECT_EQ(got, prefixed);
    // A limit of 1 gives one word.
    d.blockLimit = 1;
    EXPECT_EQ(d.run(kOpBlockRestore, "", 7, block.data()).number, 7u);
}

TEST(TextWithSuffix, SingleWordHasValueZero) {
    MemoryDictionary d;
    ASSERT_EQ(d.run(kOpAddValue, "\x80\x81").code, 1);
    auto o = d.run(kOpTextWithSuffix, "\x80\x81");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.text, "\x80\x81\x80");
    EXPECT_EQ(d.run(kOpTextWithSuffix, "\x80").code, 0);
    EXPECT_EQ(d.run(kOpWordValueExists, "\x80\x81\x80").code, 1);
    EXPECT_EQ(d.run(kOpWordValueExists, "\x80\x81\x81").code, 0);
    o = d.byNumber(kOpTextSuffixByNumber, 1);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.text, "\x80\x81\x80");
}

// Words inside an inline subtree come back whole, with their values.
TEST(TextWithSuffix, WordsInsideAnInlineSubtree) {
    MemoryDictionary d;
    ASSERT_EQ(d.run(kOpAddValue, "\x80\x81\x82").code, 1);
    ASSERT_EQ(d.run(kOpAddValue, "\x80\x81\x82\x83\x84").code, 1);  // values 1, 2
    ASSERT_EQ(d.run(kOpAddValue, "\x80\x81\x85").code, 1);          // value 3
    EXPECT_EQ((d.page(0, 0)[kOffRootBody] & 0x60), kKindInline);
    const std::vector<std::string> expected = {"\x80\x81\x82\x81", "\x80\x81\x82\x83\x84\x82", "\x80\x81\x85\x83"};
    for (uint32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(d.byNumber(kOpTextSuffixByNumber, n).text, expected[n - 1]) << n;
        const std::string word = expected[n - 1].substr(0, expected[n - 1].size() - 1);
        EXPECT_EQ(d.run(kOpTextWithSuffix, word).text, expected[n - 1]) << n;
        EXPECT_EQ(d.run(kOpFindValue, word).second, n == 1 ? 1u : n == 2 ? 2u : 3u) << n;
    }
    EXPECT_EQ(d.check(), "");
}

}  // namespace

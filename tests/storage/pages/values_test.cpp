// Values of words in dictionaries of kind 1 through leaf changes,
// conversions and removals; sets without pages.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "page_store_harness.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;

uint32_t valueOf(MemoryDictionary &d, const std::string &w) {
    const auto o = d.run(kOpFindValue, w);
    EXPECT_EQ(o.code, 1) << w.size();
    return o.second;
}

TEST(Values, LeafTurnedInlineGivesOneAndTwo) {
    MemoryDictionary prefix;
    prefix.run(kOpAddValue, "\x80\x81");
    prefix.run(kOpAddValue, "\x80\x81\x82");
    EXPECT_EQ(valueOf(prefix, "\x80\x81"), 1u);
    EXPECT_EQ(valueOf(prefix, "\x80\x81\x82"), 2u);
    MemoryDictionary apart;
    apart.run(kOpAddValue, "\x80\x82");
    apart.run(kOpAddValue, "\x80\x81");
    EXPECT_EQ(valueOf(apart, "\x80\x81"), 1u) << "the new word takes 1";
    EXPECT_EQ(valueOf(apart, "\x80\x82"), 2u);
    // The removal of one of them keeps the other's value.
    EXPECT_EQ(apart.run(kOpRemoveValue, "\x80\x81").code, 1);
    EXPECT_EQ(valueOf(apart, "\x80\x82"), 2u);
    EXPECT_EQ(apart.check(), "");
}

// 63 words under one node convert its inline subtree into a tagged
// sub-body; the values of the words below the node stay.
TEST(Values, ValuesSurviveAConversion) {
    MemoryDictionary d;
    std::vector<std::string> words;
    for (int i = 0; i < 63; ++i) {
        std::string w = "\x80";
        w += static_cast<char>(0x80 + i / 4);
        if (i % 4 != 0) w += static_cast<char>(0x80 + i % 4);
        words.push_back(w);
    }
    std::map<std::string, uint32_t> values;
    for (const auto &w : words) {
        ASSERT_EQ(d.run(kOpAddValue, w).code, 1);
        // While the node is inline its words' values are read again (a leaf
        // turned inline takes a new value).
        if ((d.page(0, 0)[kOffRootBody] & 0x60) == kKindInline)
            for (auto &[v, value] : values) value = valueOf(d, v);
        values[w] = valueOf(d, w);
    }
    // Added in order 1..63, each took the highest value plus one.
    const uint8_t kind = d.page(0, 0)[kOffRootBody] & 0x60;
    ASSERT_TRUE(kind == kKindInternal || kind == kKindExternal);
    EXPECT_EQ(d.check(), "");
    for (const auto &[w, value] : values) EXPECT_EQ(valueOf(d, w), value) << w.size();
    // The words of one-word nodes with values sit in one-word inline
    // subtrees; a removal down to one word keeps the survivor's value too.
    EXPECT_EQ(d.run(kOpRemoveValue, "\x80\x80\x81").code, 1);
    EXPECT_EQ(d.run(kOpRemoveValue, "\x80\x80\x82").code, 1);
    EXPECT_EQ(d.run(kOpRemoveValue, "\x80\x80\x83").code, 1);
    for (const auto &[w, value] : values) {
        if (w.size() == 2 || w.substr(0, 2) != "\x80\x80") {
            EXPECT_EQ(valueOf(d, w), value) << w.size();
        }
    }
    EXPECT_EQ(d.check(), "");
}

// A link whose own word stays alone after a removal becomes a leaf; 223
// reports that word with its value before and after (0 both).
TEST(Values, RemovalReportsTheWordThatStaysBehindALink) {
    MemoryDictionary d;
    ASSERT_EQ(d.run(kOpAddValue, "\x80").code, 1);
    std::vector<std::string> below;
    for (int i = 0; i < 62; ++i)
        below.push_back(std::string("\x80") + static_cast<char>(0x80 + i / 8) + static_cast<char>(0x80 + i % 8));
    for (const auto &w : below) ASSERT_EQ(d.run(kOpAddValue, w).code, 1);
    const uint8_t link = d.page(0, 0)[kOffRootBody] & 0x60;
    ASSERT_TRUE(link == kKindInternal || link == kKindExternal);
    for (std::size_t i = 0; i + 1 < below.size(); ++i) {
        const auto o = d.run(kOpRemoveValue, below[i]);
        ASSERT_EQ(o.code, 1);
        EXPECT_EQ(o.text, "");
    }
    const auto o = d.run(kOpRemoveValue, below.back());
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(d.lastResultPointer, &d.engine().result);
    const char *second = d.engine().result.second;
    EXPECT_EQ(std::string(second), "\x80\x80");
    EXPECT_EQ(std::string(second + 3), "\x80\x80");
    EXPECT_EQ(d.page(0, 0)[kOffRootBody], 0x40) << "the word stays as a leaf";
    EXPECT_EQ(valueOf(d, "\x80"), 0u);
    EXPECT_EQ(d.check(), "");
}

// A set whose block has no segments (a 2-byte block of count 0) has no page
// to read: its first page is new, finds give 0, and a writable set takes words.
TEST(EmptyBlock, SegmentMadeAfterTheLoadHasNoPagesInTheFile) {
    const std::vector<uint8_t> empty = {0, 0};
    for (const bool readOnly : {true, false}) {
        MemoryDictionary d;
        ASSERT_EQ(d.load(empty, readOnly), 1);
        d.set().file = 7;  // as if a file were open: nothing may be read from it
        EXPECT_EQ(d.run(kOpFind, "\x80").code, 0);
        EXPECT_EQ(d.byNumber(kOpTextByNumber, 1).code, 0);
        EXPECT_EQ(d.set().segmentCount, 1);
        EXPECT_EQ(d.set().lastPage[0], 0);
        EXPECT_EQ(d.run(kOpAdd, "\x80").code, readOnly ? -1 : 1);
        EXPECT_EQ(d.run(kOpFind, "\x80").code, readOnly ? 0 : 1);
    }
}

}  // namespace

// The split threshold of a page: an add that leaves the page at the budget
// less 400 keeps it whole; one byte more splits it.
#include <gtest/gtest.h>

#include <string>

#include "page_store_harness.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;

// A raw word: its first code, then codes 0x81.
std::string word(int first, int codes) {
    return std::string(1, static_cast<char>(0x80 + first)) + std::string(static_cast<std::size_t>(codes - 1), '\x81');
}

// 28 leaves of 190 codes (128 bytes each) fill the root to 37 + 3584.
class SplitThreshold : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 28; ++i) ASSERT_EQ(d.run(kOpAdd, word(i, 190)).code, 1);
        ASSERT_EQ(usedLength(d.page(0, 0)), 3621);
        ASSERT_EQ(d.set().lastPage[0], 0);
    }
    void verify() {
        EXPECT_EQ(d.check(), "");
        for (int i = 0; i < 28; ++i) EXPECT_EQ(d.run(kOpFind, word(i, 190)).number, static_cast<uint32_t>(i + 1));
    }
    MemoryDictionary d;
};

TEST_F(SplitThreshold, PageAtBudgetLess400StaysWhole) {
    // 107 codes: a node of 73 bytes (node byte, label head, 35 triples, a pair).
    ASSERT_EQ(d.run(kOpAdd, word(28, 107)).code, 1);
    EXPECT_EQ(usedLength(d.page(0, 0)), kPageBudget - 400);
    EXPECT_EQ(d.set().lastPage[0], 0);
    verify();
}

TEST_F(SplitThreshold, PageAtBudgetLess399IsSplit) {
    // 109 codes: 74 bytes.
    ASSERT_EQ(d.run(kOpAdd, word(28, 109)).code, 1);
    EXPECT_LT(usedLength(d.page(0, 0)), kPageBudget - 400);
    EXPECT_EQ(d.set().lastPage[0], 1) << "a piece went to a new entry";
    EXPECT_EQ(d.set().segmentCount, 1) << "without page references no segment is made";
    verify();
    EXPECT_EQ(d.run(kOpFind, word(28, 109)).number, 29u);
}

}  // namespace

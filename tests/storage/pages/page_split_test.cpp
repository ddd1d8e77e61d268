// The split threshold of a page: an add that leaves the page at the budget
// less 400 keeps it whole; one byte more splits it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_store_harness.h"
#include "storage/pages/node_format.h"
#include "support/message_recorder.h"
#include "zul1.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;
using zul::pages::test::layRoot;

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

void quiet(void *, const char *, const char *, int) {}

// Pages 1 to 4095 of segment 0 full of stubs: no page is left for an entry.
void takeEveryPage(MemoryDictionary &d) {
    PageCache cache(d.set(), d.context());
    for (uint32_t p = 1; p < kMaxPagesPerSegment; ++p) {
        uint8_t *page = cache.fetch(0, p);
        ASSERT_NE(page, nullptr);
        put16(page, 2 + 2 * kMaxEntriesPerPage);
        for (int e = 0; e < kMaxEntriesPerPage; ++e) put16(page + 2 + 2 * e, 2);
        entryCount(page) = kMaxEntriesPerPage;
    }
}

// With every page of the segment taken (pages 1 to 4095 full of stubs), the
// piece a root split gives away becomes a segment of its own.
TEST_F(SplitThreshold, FullSegmentSplitsIntoANewSegment) {
    takeEveryPage(d);
    zul_set_report_handler(quiet, nullptr);
    ASSERT_EQ(d.run(kOpAdd, word(28, 109)).code, 1);
    zul_set_report_handler(nullptr, nullptr);
    EXPECT_LT(usedLength(d.page(0, 0)), kPageBudget - 400);
    EXPECT_EQ(d.set().segmentCount, 2);
    verify();
    EXPECT_EQ(d.run(kOpFind, word(28, 109)).number, 29u);
}

// A dictionary without split segments whose segment has no page left: the
// adds that fit succeed without a word about pages (their split finds no
// page and leaves the page whole), and each add refused for want of a page
// shows the overflow message once.
TEST(PageOverflow, ShownOncePerRefusedAddAndNeverForOneThatSucceeds) {
    MemoryDictionary d;
    for (int i = 0; i < 28; ++i) ASSERT_EQ(d.run(kOpBulkAdd, word(i, 190)).code, 1);
    ASSERT_EQ(get16(d.page(0, 0) + kOffSegmentLimit), 0);
    takeEveryPage(d);
    dbe::test::MessageRecorder messages;
    int i = 0;
    int code = 1;
    // Leaves of 128 bytes: the root passes the split threshold with the
    // first and has no room for the fourth.
    for (; i < 4 && code == 1; ++i) {
        code = d.run(kOpBulkAdd, word(28 + i, 190)).code;
        if (code == 1) {
            EXPECT_EQ(messages.count(), 0u) << "add " << i << " succeeded";
        }
    }
    ASSERT_NE(code, 1) << "the page filled up";
    ASSERT_EQ(i, 4);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "\xCF\xE5\xF0\xE5\xEF\xEE\xEB\xED\xE5\xED\xE8\xE5 \xF7\xE8\xF1\xEB\xE0 "
                                    "\xF1\xF2\xF0\xE0\xED\xE8\xF6 \xE2 \xF1\xEB\xEE\xE2\xE0\xF0\xE5!");
    EXPECT_EQ(messages.last().caption, "\xC0\xE2\xE0\xF0\xE8\xE9\xED\xE0\xFF \xF1\xE8\xF2\xF3\xE0\xF6\xE8\xFF!");
    EXPECT_EQ(messages.last().style, 0);
    EXPECT_NE(d.run(kOpBulkAdd, word(31, 190)).code, 1);
    EXPECT_EQ(messages.count(), 2u);
    EXPECT_EQ(d.check(), "");
}

// A root without sub-bodies whose page an add leaves 8 bytes below the whole
// buffer, in a dictionary that can make neither a page nor a segment: the
// split first pushes a node down (8 bytes more, past the budget), then finds
// nowhere to put it, and must leave the page as it was.
TEST(SplitWithNowhereToGo, PageStaysWithinTheBudget) {
    MemoryDictionary d;
    std::vector<uint8_t> body;
    uint8_t node[200];
    for (int i = 0; i < 32; ++i) {
        const std::string w = word(i, i < 31 ? 190 : 116);
        const int n = writeNodeHead(reinterpret_cast<const uint8_t *>(w.data()), static_cast<int>(w.size()),
                                    kKindLeaf, node);
        body.insert(body.end(), node, node + n);
    }
    layRoot(d, body, {}, 32);
    put16(d.page(0, 0) + kOffSegmentLimit, 0);
    ASSERT_EQ(usedLength(d.page(0, 0)), kWritablePageBuffer - 1 - 8 - 3);
    ASSERT_EQ(d.check(), "");
    takeEveryPage(d);
    zul_set_report_handler(quiet, nullptr);
    // The leaf of 116 codes becomes an inline subtree: 3 bytes more.
    ASSERT_EQ(d.run(kOpAdd, word(31, 117)).code, 1);
    zul_set_report_handler(nullptr, nullptr);
    EXPECT_EQ(usedLength(d.page(0, 0)), kWritablePageBuffer - 1 - 8);
    EXPECT_EQ(d.page(0, 0)[kOffTagCounter], 0);
    EXPECT_EQ(d.check(), "");
    EXPECT_EQ(d.run(kOpFind, word(31, 117)).number, 33u);
    // The pages are written as a block that reads back.
    MemoryDictionary copy;
    EXPECT_EQ(copy.load(d.block()), 1);
    EXPECT_EQ(copy.run(kOpFind, word(31, 116)).number, 32u);
}

// A root whose region holds 255 tagged sub-bodies (the most the 8-bit tag
// counter counts): 8 internal links, each to a sub-body of labelled internal
// links (31, or 30 in the last), each to a sub-body of one leaf. Words are
// i j 0x90 0x81.
class FullTagCounter : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> root;
        std::vector<std::vector<uint8_t>> subs(255);
        int next = 8;
        for (int i = 0; i < 8; ++i) {
            const int links = i < 7 ? 31 : 30;
            root.insert(root.end(), {static_cast<uint8_t>(0x20 | i), static_cast<uint8_t>(links), 0, 0,
                                     static_cast<uint8_t>(i)});
            for (int j = 0; j < links; ++j) {
                subs[static_cast<std::size_t>(i)].insert(subs[static_cast<std::size_t>(i)].end(),
                                                         {static_cast<uint8_t>(0xA0 | j), 0x10, 1, 0, 0,
                                                          static_cast<uint8_t>(next)});
                subs[static_cast<std::size_t>(next++)] = {0x41};
                words.push_back(std::string{static_cast<char>(0x80 + i), static_cast<char>(0x80 + j), '\x90', '\x81'});
            }
        }
        ASSERT_EQ(next, 255);
        layRoot(d, root, subs, static_cast<uint32_t>(words.size()));
        ASSERT_EQ(d.check(), "");
        ASSERT_EQ(d.page(0, 0)[kOffTagCounter], 255);
    }
    std::vector<std::string> words;
    MemoryDictionary d;
};

// A label split needs a new tag: the newest sub-body moves out first.
TEST_F(FullTagCounter, AddThatNeedsATagMovesASubBodyFirst) {
    ASSERT_EQ(d.run(kOpAdd, "\x80\x80\x91").code, 1);
    EXPECT_EQ(d.check(), "");
    EXPECT_LE(d.page(0, 0)[kOffTagCounter], 255);
    EXPECT_EQ(d.run(kOpFind, "\x80\x80\x91").number, 2u);
    uint32_t n = 1;
    for (const auto &w : words) {
        EXPECT_EQ(d.run(kOpFind, w).number, n + (n >= 2 ? 1 : 0)) << n;
        ++n;
    }
}

// Adds that need no tag go on as usual.
TEST_F(FullTagCounter, AddsWithoutNewTags) {
    ASSERT_EQ(d.run(kOpAdd, "\x80\x80\x90\x81\x82").code, 1);
    ASSERT_EQ(d.run(kOpAdd, "\x9F").code, 1);
    EXPECT_EQ(d.check(), "");
    EXPECT_EQ(d.run(kOpFind, "\x9F").number, words.size() + 2);
}

}  // namespace

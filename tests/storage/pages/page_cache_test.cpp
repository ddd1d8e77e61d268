// Page cache: page tables, new pages, the page limit of a segment, the page
// with room and moving an entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_store_harness.h"
#include "storage/pages/page_edit.h"
#include "zul1.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;

struct Message {
    std::string text;
    std::string caption;
    int style = -1;
    int count = 0;
};

void record(void *ctx, const char *text, const char *caption, int style) {
    auto *m = static_cast<Message *>(ctx);
    m->text = text;
    m->caption = caption;
    m->style = style;
    ++m->count;
}

TEST(PageCache, GrowingThePageTableKeepsThePages) {
    MemoryDictionary d;
    PageCache cache(d.set(), d.context());
    std::vector<uint8_t *> pages;
    for (uint32_t p = 0; p < kInitialPageSlots; ++p) {
        uint8_t *page = cache.fetch(0, p);
        ASSERT_NE(page, nullptr) << p;
        EXPECT_EQ(usedLength(page), 0);
        put16(page, 2 + p);  // tells the pages apart
        pages.push_back(page);
    }
    EXPECT_EQ(d.set().lastPage[0], kInitialPageSlots - 1);
    EXPECT_EQ(d.set().pageSlots[0], kInitialPageSlots);
    uint8_t *const *oldTable = d.set().pages[0];
    ASSERT_NE(cache.fetch(0, kInitialPageSlots), nullptr);
    EXPECT_EQ(d.set().lastPage[0], kInitialPageSlots);
    EXPECT_EQ(d.set().pageSlots[0], kMaxPagesPerSegment);
    EXPECT_NE(d.set().pages[0], oldTable);
    for (uint32_t p = 0; p < kInitialPageSlots; ++p) {
        EXPECT_EQ(cache.fetch(0, p), pages[p]) << p;
        EXPECT_EQ(usedLength(pages[p]), 2 + p);
    }
}

TEST(PageCache, PagesComeOneAfterTheOther) {
    MemoryDictionary d;
    PageCache cache(d.set(), d.context());
    ASSERT_NE(cache.fetch(0, 0), nullptr);
    // Past last + 1 there is no page, and nothing changes.
    EXPECT_EQ(cache.fetch(0, 2), nullptr);
    EXPECT_EQ(cache.fetch(0, 4095), nullptr);
    EXPECT_EQ(d.set().lastPage[0], 0);
    EXPECT_EQ(cache.fetchExisting(0, 1), nullptr);
    EXPECT_EQ(d.set().lastPage[0], 0);
    ASSERT_NE(cache.fetch(0, 1), nullptr);
    EXPECT_EQ(d.set().lastPage[0], 1);
    // A segment past the next one cannot be had; the next one is made.
    EXPECT_EQ(cache.fetch(2, 0), nullptr);
    EXPECT_EQ(d.set().segmentCount, 1);
    d.context().lastFetchSegment = 0;
    ASSERT_NE(cache.fetch(1, 0), nullptr);
    EXPECT_EQ(d.set().segmentCount, 2);
    EXPECT_EQ(d.set().lastPage[1], 0);
    EXPECT_EQ(d.set().parentSegment[1], 0);
}

// The cache refuses page 4096 quietly: a split that finds no page is no
// failure, and the add that is refused for want of a page says so.
TEST(PageCache, SegmentEndsAtPage4095) {
    Message m;
    zul_set_report_handler(record, &m);
    MemoryDictionary d;
    PageCache cache(d.set(), d.context());
    for (uint32_t p = 0; p < kMaxPagesPerSegment; ++p) ASSERT_NE(cache.fetch(0, p), nullptr) << p;
    EXPECT_EQ(cache.fetch(0, kMaxPagesPerSegment), nullptr);
    EXPECT_EQ(cache.newPage(0), -1);
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(d.set().lastPage[0], kMaxPagesPerSegment - 1);
    // The pages that exist are still there; a full segment offers no room.
    EXPECT_NE(cache.fetch(0, kMaxPagesPerSegment - 1), nullptr);
    for (uint32_t p = 1; p < kMaxPagesPerSegment; ++p) entryCount(cache.fetch(0, p)) = kMaxEntriesPerPage;
    EXPECT_EQ(cache.findPageWithRoom(0, -1), -1);
    zul_set_report_handler(nullptr, nullptr);
}

TEST(PageCache, PageWithRoomIsTheEmptiestOpenPage) {
    struct Case {
        std::vector<int> used;
        std::vector<int> entries;
        int exclude;
        int expected;
    };
    for (const Case &c : {Case{{900, 400, 400}, {1, 1, 1}, -1, 2}, Case{{900, 400, 300}, {1, 8, 1}, -1, 3},
                          Case{{900, 400, 400}, {1, 1, 1}, 2, 3}, Case{{900, 400, 400}, {8, 8, 8}, -1, 4},
                          Case{{0, 400}, {0, 1}, -1, 1}}) {
        MemoryDictionary d;
        PageCache cache(d.set(), d.context());
        ASSERT_NE(cache.fetch(0, 0), nullptr);
        for (std::size_t i = 0; i < c.used.size(); ++i) {
            uint8_t *page = cache.fetch(0, static_cast<uint32_t>(i + 1));
            put16(page, static_cast<uint32_t>(c.used[i]));
            entryCount(page) = static_cast<uint8_t>(c.entries[i]);
        }
        EXPECT_EQ(cache.findPageWithRoom(0, c.exclude), c.expected) << c.used[0] << " " << c.entries[0];
    }
}

// Page 1 holds two entries; the first moves to page 2, which is empty.
TEST(PageCache, MovingAnEntryIntoAnEmptyPageLeavesAStub) {
    MemoryDictionary d;
    ASSERT_EQ(d.run(kOpAdd, "\x80").code, 1);
    PageCache cache(d.set(), d.context());
    Trie trie(cache, false);
    // Entries: length, tag counter 0, body length, one leaf node.
    const uint8_t first[] = {6, 0, 0, 3, 0, 0x41};
    const uint8_t second[] = {7, 0, 0, 4, 0, 0x42, 0x43};
    ASSERT_NE(cache.fetch(0, 1), nullptr);
    EXPECT_EQ(placeEntry(trie, 0, 1, first, sizeof first), 8);
    EXPECT_EQ(placeEntry(trie, 0, 1, second, sizeof second), 9);
    uint8_t *page1 = cache.fetch(0, 1);
    EXPECT_EQ(usedLength(page1), 2 + 6 + 7);
    EXPECT_EQ(entryCount(page1), 2);

    const int target = pageForEntry(trie, 0, sizeof first, 1);
    EXPECT_EQ(target, 2);
    const uint16_t ref = placeEntry(trie, 0, target, page1 + 2, sizeof first);
    stubEntry(page1, 2);
    EXPECT_EQ(ref, 16);
    EXPECT_EQ(get16(d.page(0, 0) + kOffLastEntryPage), 2);
    EXPECT_EQ(usedLength(page1), 2 + 2 + 7);
    EXPECT_EQ(entryCount(page1), 2) << "the count of a page never falls";
    EXPECT_EQ(get16(page1 + 2), 2);
    uint8_t *page2 = cache.fetch(0, 2);
    EXPECT_EQ(usedLength(page2), 2 + 6);
    EXPECT_EQ(entryCount(page2), 1);
    // The moved entry and the one behind the stub are found by their refs.
    BodyLoc body;
    ASSERT_EQ(trie.entryBody(0, 16, body), kFound);
    EXPECT_EQ(body.page[body.begin()], 0x41);
    ASSERT_EQ(trie.entryBody(0, 9, body), kFound);
    EXPECT_EQ(body.page[body.begin()], 0x42);
    EXPECT_EQ(trie.entryBody(0, 8, body), kDamaged) << "a stub has no body";
}

TEST(PageCache, CountingEntriesChecksTheirLengths) {
    struct Case {
        std::vector<uint8_t> page;
        int expected;
    };
    for (const Case &c : {Case{{2, 0}, 0}, Case{{6, 0, 2, 0, 2, 0}, 2}, Case{{6, 0, 3, 0, 1, 0}, -1},
                          Case{{6, 0, 1, 0, 3, 0}, -1}, Case{{5, 0, 4, 0, 0}, -1},
                          Case{{20, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0}, -1}}) {
        EXPECT_EQ(countEntries(c.page.data()), c.expected) << c.page.size();
    }
}

}  // namespace

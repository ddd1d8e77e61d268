// The block-range cursor: a range read in blocks into the caller's buffer,
// the block limit carried by each request, so that cursors of different
// sizes read side by side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_store_harness.h"
#include "storage/pages/block_range_cursor.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;

std::vector<std::string> readAll(BlockRangeCursor &c, MemoryDictionary &d) {
    std::vector<std::string> out;
    while (c.active()) {
        if (c.hasText()) {
            out.emplace_back(c.take());
        } else if (c.remaining() == 0 || !c.readBlock(d.engine(), d.set(), d.context(), kOpBlockRestore)) {
            c.stop();
        }
    }
    return out;
}

TEST(BlockRangeCursor, CursorsOfDifferentSizesReadTheSameRangeSideBySide) {
    MemoryDictionary d;
    std::vector<std::string> words;
    for (int a = 0; a < 20; ++a)
        for (int b = 0; b < 30; ++b) {
            const std::string w{static_cast<char>(0x80 + a), static_cast<char>(0x80 + b), '\x85'};
            ASSERT_EQ(d.run(kOpAdd, w).code, 1);
            if (a >= 3 && a < 15) words.push_back(w);
        }
    std::vector<uint8_t> small(2 + 600), large(2 + 30000);
    BlockRangeCursor narrow(small.data(), 600, 7);
    BlockRangeCursor wide(large.data(), 30000, 32000);
    const uint32_t first = 3 * 30 + 1, last = 15 * 30;
    narrow.start(first, last);
    wide.start(first, last);
    // Interleaved: each block restore carries its own limit.
    std::vector<std::string> a, b;
    while (narrow.active() || wide.active()) {
        for (BlockRangeCursor *c : {&narrow, &wide}) {
            std::vector<std::string> &out = c == &narrow ? a : b;
            if (!c->active()) continue;
            if (c->hasText())
                out.emplace_back(c->take());
            else if (c->remaining() == 0 || !c->readBlock(d.engine(), d.set(), d.context(), kOpBlockRestore))
                c->stop();
        }
    }
    EXPECT_EQ(a, words);
    EXPECT_EQ(b, words);

    // An empty range gives nothing; a range past the dictionary fails.
    narrow.start(5, 4);
    EXPECT_TRUE(readAll(narrow, d).empty());
    narrow.start(700, 710);
    EXPECT_TRUE(narrow.active());
    EXPECT_FALSE(narrow.readBlock(d.engine(), d.set(), d.context(), kOpBlockRestore));
    EXPECT_FALSE(narrow.hasText());
}

}  // namespace

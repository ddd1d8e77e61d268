// A written dictionary block attached with only its header page resident:
// pages are read on demand and give the same answers; damaged blocks and
// pages are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "page_store_harness.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;
using zul::pages::test::Outcome;
using zul::Arena;

using Bytes = std::vector<uint8_t>;

// Reads page data from a block held in memory, counting the reads.
class BlockFile : public PageStoreContext {
public:
    explicit BlockFile(const Bytes &block) : block_(block) {}
    // A read that would pass the end of the block fails and isn't counted, so reads holds
    // successful page reads only.
    bool readPageData(const PageSet &, uint16_t, uint32_t offset, uint8_t *destination, uint32_t size) override {
        if (offset + size > block_.size()) return false;
        std::memcpy(destination, block_.data() + offset, size);
        ++reads;
        return true;
    }
    int reads = 0;

private:
    // Held by reference, so the block must outlive this object.
    const Bytes &block_;
};

// BlockFile ignores the set and its handle, so the value has no effect on the bytes it returns.
constexpr intptr_t kFileHandle = 7;

// Raw words sharing prefixes, enough for several pages and segments.
std::set<std::string> someWords(unsigned seed, int count) {
    std::mt19937 rng(seed);
    std::set<std::string> words;
    while (static_cast<int>(words.size()) < count) {
        std::string w;
        const std::size_t n = 2 + rng() % 12;
        // The first two codes take 4 values and the later ones 32, so all words share 16 two-code
        // beginnings. No byte is zero, so run can pass a word as a C string without cutting it.
        for (std::size_t i = 0; i < n; ++i) w += static_cast<char>(0x80 + (i < 2 ? rng() % 4 : rng() % 32));
        words.insert(w);
    }
    return words;
}

// SetUp builds a resident dictionary, writes it as a block and reads its directory. Each test then
// attaches that block, or a damaged copy, to a set of its own and compares the answers with the
// sorted words.
class LazyBlock : public ::testing::Test {
protected:
    void SetUp() override {
        words = someWords(11, 4000);
        for (const auto &w : words) ASSERT_EQ(source.run(kOpAdd, w).code, 1);
        ASSERT_EQ(source.check(), "");
        block = source.block();
        int pages = 0;
        // lastPage is an index, so a segment has one page more than it says.
        for (int s = 0; s < source.set().segmentCount; ++s) pages += source.set().lastPage[s] + 1;
        ASSERT_GT(pages, 8) << "the words take several pages";
        // Segment 0 needs a page besides its header page, or it would have nothing to read on
        // demand.
        ASSERT_GT(source.set().lastPage[0], 0);
        ASSERT_TRUE(readBlockDirectory(block.data(), block.size(), BlockOrder::SingleDictionary,
                                       kWritableSegmentCapacity, dir));
    }
    // Hands over only the bytes of segment 0's header page; the other pages come through the
    // context given to run.
    int attach(PageSet &set, bool readOnly) {
        return attachDictionaryBlock(dir, block.data() + dir.offsets[0][0], readOnly, kFileHandle, arena, set);
    }
    void TearDown() override { arena.free(); }

    // Runs one request on a set.
    Outcome run(PageSet &set, PageStoreContext &ctx, uint16_t op, const std::string &text, uint32_t number = 0) {
        DictRequest rq;
        rq.operation = op;
        rq.text = text.c_str();
        rq.result = &number;
        rq.pageSet = &set;
        Outcome o;
        o.code = dispatcherCode(dispatch(engine, rq, ctx));
        o.number = engine.result.number;
        if (engine.result.resultText != nullptr) o.text = engine.result.resultText;
        return o;
    }

    std::set<std::string> words;
    MemoryDictionary source;
    Bytes block;
    BlockDirectory dir;
    Arena arena;
    DictionaryEngine engine;
};

TEST_F(LazyBlock, PagesReadOnDemandGiveTheSameAnswers) {
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        arena.free();
        arena.init(4000);
        BlockFile file(block);
        PageSet set;
        ASSERT_EQ(attach(set, readOnly), 1);
        EXPECT_EQ(set.segmentCount, source.set().segmentCount);
        const auto &first = *words.begin();
        EXPECT_EQ(run(set, file, kOpFind, first).number, 1u);
        EXPECT_LE(file.reads, 8) << "one find reads only the pages on its path";
        // Numbers count from 1 in the order of the set. std::string compares bytes as unsigned, so
        // codes from 0x80 on sort by their value.
        uint32_t n = 1;
        for (const auto &w : words) {
            const auto f = run(set, file, kOpFind, w);
            ASSERT_EQ(f.code, 1);
            ASSERT_EQ(f.number, n);
            ASSERT_EQ(run(set, file, kOpTextByNumber, "", n).text, w);
            ++n;
        }
        EXPECT_EQ(checkTrie(set, file), "");
        Bytes again;
        // The comparison with the source block has to come before the adds below, which change the
        // writable set.
        ASSERT_TRUE(writeDictionaryBlock(set, file, BlockOrder::SingleDictionary, again));
        EXPECT_EQ(again, block);
        if (!readOnly) {
            // The attached writable set takes further words.
            std::map<std::string, bool> model;
            for (const auto &w : words) model[w] = true;
            for (const auto &w : someWords(12, 600))
                if (!model.count(w)) {
                    ASSERT_EQ(run(set, file, kOpAdd, w).code, 1);
                    model[w] = true;
                }
            ASSERT_EQ(checkTrie(set, file), "");
            // Numbering starts again, as each added word moves up the numbers of the words after
            // it.
            n = 1;
            for (const auto &[w, present] : model) ASSERT_EQ(run(set, file, kOpFind, w).number, n++);
        }
    }
}

TEST_F(LazyBlock, PageThatCannotBeReadGivesMinusTwo) {
    arena.init(4000);
    // A file whose reads fail: the header page is resident, the rest not.
    PageStoreContext noFile;
    PageSet set;
    ASSERT_EQ(attach(set, true), 1);
    int damaged = 0;
    for (const auto &w : words) {
        const int code = run(set, noFile, kOpFind, w).code;
        // Every word asked for is in the dictionary, so 0 would report a failed read as an absent
        // word.
        ASSERT_TRUE(code == 1 || code == -2);
        damaged += code == -2;
    }
    EXPECT_GT(damaged, 0);
}

TEST_F(LazyBlock, DamagedPageDataIsRefused) {
    arena.init(4000);
    // The first entry of an ordinary page claims more bytes than the page
    // holds.
    Bytes bad = block;
    std::size_t segment = 0, page = 0;
    for (std::size_t s = 0; s < dir.lengths.size() && page == 0; ++s)
        for (std::size_t p = 1; p < dir.lengths[s].size() && page == 0; ++p)
            if (dir.lengths[s][p] > 100) segment = s, page = p;
    ASSERT_GT(page, 0u);
    put16(bad.data() + dir.offsets[segment][page], 4000);
    BlockFile file(bad);
    PageSet set;
    // The directory of the sound block still fits, since the copy has the same size and layout.
    // Attaching succeeds because the damage lies in a page that isn't read until a find needs it.
    ASSERT_EQ(attachDictionaryBlock(dir, bad.data() + dir.offsets[0][0], false, kFileHandle, arena, set), 1);
    int damaged = 0;
    for (const auto &w : words) {
        const int code = run(set, file, kOpFind, w).code;
        ASSERT_TRUE(code == 1 || code == 0 || code == -2);
        damaged += code == -2;
    }
    EXPECT_GT(damaged, 0);
    EXPECT_NE(checkTrie(set, file), "");
}

TEST(BlockDirectory, DamagedDirectoriesAreRefused) {
    // Two segments: page counts 2 and 1, lengths 4 2 | 3, data 2 + 0 + 1.
    const Bytes good = {2, 0, 2, 0, 4, 0, 2, 0, 1, 0, 3, 0, 0xA, 0xB, 0xC};
    BlockDirectory dir;
    ASSERT_TRUE(readBlockDirectory(good.data(), good.size(), BlockOrder::SingleDictionary, 400, dir));
    EXPECT_EQ(dir.segments, 2);
    EXPECT_EQ(dir.offsets[0], (std::vector<uint32_t>{12, 14, 14}));
    EXPECT_EQ(dir.offsets[1], (std::vector<uint32_t>{14, 15}));
    EXPECT_EQ(dir.end, good.size());
    // Each case writes bytes over a fresh copy from position at, or leaves it as it is when bytes
    // is empty, and then passes size as the block's length.
    struct Case {
        const char *name;
        std::size_t at;
        std::vector<uint8_t> bytes;
        std::size_t size;
        int maxSegments;
    };
    for (const Case &c : {Case{"data cut short", 0, {}, good.size() - 1, 400},
                          Case{"lengths cut short", 0, {}, 9, 400},
                          Case{"more segments than the tables", 0, {}, good.size(), 1},
                          Case{"used length 1", 4, {1, 0}, good.size(), 400},
                          Case{"used length past the budget", 4, {0xFF, 0x0F}, good.size(), 400},
                          Case{"more than 4096 pages", 2, {0x01, 0x10}, good.size(), 400},
                          Case{"segment count past the lengths", 0, {9, 0}, good.size(), 400}}) {
        Bytes b = good;
        std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + static_cast<long>(c.at));
        EXPECT_FALSE(readBlockDirectory(b.data(), c.size, BlockOrder::SingleDictionary, c.maxSegments, dir))
            << c.name;
    }
    // The dictionary-set order interleaves lengths and data.
    const Bytes set = {2, 0, 2, 0, 4, 0, 2, 0, 0xA, 0xB, 1, 0, 3, 0, 0xC};
    ASSERT_TRUE(readBlockDirectory(set.data(), set.size(), BlockOrder::DictionarySet, 400, dir));
    EXPECT_EQ(dir.offsets[0], (std::vector<uint32_t>{8, 10, 10}));
    EXPECT_EQ(dir.offsets[1], (std::vector<uint32_t>{14, 15}));
}

TEST(BlockDirectory, ReadingADamagedBlockIsRefused) {
    MemoryDictionary d;
    for (const char *w : {"\x80\x81", "\x80\x82", "\x81"}) ASSERT_EQ(d.run(kOpAdd, w).code, 1);
    Bytes block = d.block();
    // The directory at the front still claims the full data, so the last page comes out one byte
    // short.
    block.pop_back();
    Arena arena;
    arena.init(100);
    PageSet set;
    EXPECT_EQ(readDictionaryBlock(block.data(), block.size(), BlockOrder::SingleDictionary, false, arena, set), -2);
    arena.free();
}

}  // namespace

// The arena: bump allocation, remnants, chunk limits.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "storage/base/arena.h"
#include "storage/base/messages.h"
#include "support/message_recorder.h"

using zul::Arena;

namespace {

class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override { arena.init(40); }
    void TearDown() override { arena.free(); }
    char *take(int32_t n) { return static_cast<char *>(arena.alloc(n)); }
    Arena arena;
};

TEST_F(ArenaTest, FirstRequestTakesAChunkAndTheNextFollowsIt) {
    EXPECT_EQ(arena.chunkCount(), 0);
    char *a = take(10);
    EXPECT_EQ(arena.chunkCount(), 1);
    EXPECT_EQ(a, arena.chunk(0));
    char *b = take(10);
    EXPECT_EQ(b, a + 10);
    EXPECT_EQ(arena.bytesUsed(), 20);
    EXPECT_EQ(arena.firstRemnant(), nullptr);
}

TEST_F(ArenaTest, ExactFitIsServedFromTheCurrentChunk) {
    take(32000);
    char *b = take(760);
    EXPECT_EQ(arena.chunkCount(), 1);
    EXPECT_EQ(b, arena.chunk(0) + 32000);
    EXPECT_EQ(arena.bytesUsed(), Arena::kChunkSize);
}

TEST_F(ArenaTest, RestBecomesRemnantTakenWholeOrCut) {
    take(Arena::kChunkSize - 100);
    char *rest = arena.chunk(0) + (Arena::kChunkSize - 100);
    take(200);  // does not fit: the 100 bytes become a remnant
    EXPECT_EQ(arena.chunkCount(), 2);
    ASSERT_EQ(arena.firstRemnant(), rest);
    EXPECT_EQ(Arena::remnantLength(rest), 100);

    take(Arena::kChunkSize - 200 - 40);  // leave 40 in the new chunk
    char *c = take(50);                  // 50 does not fit the 40; the remnant is cut
    EXPECT_EQ(c, rest + 50);
    EXPECT_EQ(Arena::remnantLength(rest), 50);
    char *d = take(45);  // 50 - 45 < 32: the remnant is handed out whole
    EXPECT_EQ(d, rest);
    // The 40 bytes of the second chunk were never needed: still the cursor.
    EXPECT_EQ(arena.firstRemnant(), nullptr);
    EXPECT_EQ(arena.chunkCount(), 2);
}

TEST_F(ArenaTest, SmallRestMakesNoRemnant) {
    take(Arena::kChunkSize - 20);
    take(100);
    EXPECT_EQ(arena.firstRemnant(), nullptr);
    EXPECT_EQ(arena.chunkCount(), 2);
}

TEST_F(ArenaTest, LargeRequestGetsItsOwnBlock) {
    char *a = take(10);
    auto *big = static_cast<char *>(arena.alloc(64000));
    big[63999] = 1;
    EXPECT_EQ(arena.chunkCount(), 2);
    EXPECT_EQ(take(10), a + 10);  // the current chunk goes on
}

TEST_F(ArenaTest, FullChunkTableShowsLowMemoryAndThrows) {
    dbe::test::MessageRecorder recorder;
    for (int i = 0; i < 40; ++i) take(Arena::kChunkSize);
    EXPECT_THROW(take(Arena::kChunkSize), zul::OutOfMemory);
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.last().text, zul::msg::kLowMemory);
    EXPECT_EQ(recorder.last().caption, zul::msg::kLowMemoryCaption);
    EXPECT_EQ(recorder.last().style, 0);
}

TEST(ArenaAfterLowMemory, NoByteIsHandedOutTwice) {
    // A request that finds the chunk table full has already turned the rest
    // of the current chunk into a remnant; the arena is used on afterwards.
    dbe::test::MessageRecorder recorder;
    Arena a;
    a.init(1);
    a.alloc(Arena::kChunkSize - 100);
    EXPECT_THROW(a.alloc(200), zul::OutOfMemory);
    std::vector<std::pair<char *, int32_t>> blocks;
    for (int32_t size : {40, 80, 30, 20}) {
        try {
            blocks.emplace_back(static_cast<char *>(a.alloc(size)), size);
        } catch (const zul::OutOfMemory &) {
        }
    }
    ASSERT_FALSE(blocks.empty());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t j = i + 1; j < blocks.size(); ++j) {
            const auto &[p, n] = blocks[i];
            const auto &[q, m] = blocks[j];
            EXPECT_TRUE(p + n <= q || q + m <= p) << i << " and " << j << " overlap";
        }
    a.free();
}

TEST_F(ArenaTest, ZeroedBlocksAreAlignedAndCleared) {
    take(3);
    auto *p = static_cast<unsigned char *>(arena.allocZeroed(24));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(p[i], 0);
}

// A misaligned cursor near the end of a chunk: the block fits unpadded but
// not once rounded up to 8, so it must not come from the cursor.
TEST_F(ArenaTest, ZeroedBlockNearTheChunkEndStaysInsideItsChunk) {
    for (int32_t rest = 1; rest <= 7; ++rest) {
        for (int32_t used = Arena::kChunkSize - 940; used <= Arena::kChunkSize - 930; ++used) {
            arena.free();
            arena.init(40);
            take(used);
            const int32_t size = Arena::kChunkSize - used - rest;
            if (size < 1) continue;
            auto *p = static_cast<char *>(arena.allocZeroed(size));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
            bool inside = false;
            for (int32_t c = 0; c < arena.chunkCount(); ++c)
                inside = inside || (p >= arena.chunk(c) && p + size <= arena.chunk(c) + Arena::kChunkSize);
            EXPECT_TRUE(inside) << "used " << used << ", size " << size;
        }
    }
}

TEST(ArenaLifecycle, FreeResetsAndReinitWorks) {
    Arena a;
    a.init(2);
    a.alloc(100);
    a.free();
    EXPECT_FALSE(a.initialised());
    EXPECT_EQ(a.chunkCount(), 0);
    a.free();  // harmless twice
    a.init(2);
    EXPECT_NE(a.alloc(5), nullptr);
    a.free();
}

}  // namespace

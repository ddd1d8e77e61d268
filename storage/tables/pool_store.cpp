#include "storage/tables/pool_store.h"

#include <cstring>

#include "storage/tables/codec_context.h"
#include "storage/engine/engine_state.h"
#include "storage/pages/page_format.h"
#include "storage/pages/page_set.h"

namespace zul {

bool knownPool(const EngineState &state, int32_t pool) {
    return (pool >= 0 && pool < state.groupSizes[0]) ||
           (pool >= kGroupTwoFirstPool && pool < kGroupTwoFirstPool + state.groupSizes[1]);
}

int32_t poolFirstPageSet(const EngineState &state, int32_t pool) { return state.poolFirstDictionary[pool]; }
int32_t poolEndPageSet(const EngineState &state, int32_t pool) { return state.poolFirstDictionary[pool + 1]; }
int32_t poolFirstTableIndex(const EngineState &state, int32_t pool) { return state.poolFirstTable[pool]; }
int32_t poolEndTableIndex(const EngineState &state, int32_t pool) { return state.poolFirstTable[pool + 1]; }

namespace {

void clearTables(EngineState &state, int32_t pool) {
    if (!state.tables) return;
    const int32_t end = poolEndTableIndex(state, pool) < state.tableLimit ? poolEndTableIndex(state, pool) : state.tableLimit;
    for (int32_t t = poolFirstTableIndex(state, pool); t < end; ++t) {
        Table *table = state.tables[t];
        if (!table) continue;
        table->recordCount = 0;
        if (table->recordBlocks)
            std::memset(table->recordBlocks, 0, sizeof(uint8_t **) * static_cast<std::size_t>(table->capacity));
    }
}

void clearPageSets(EngineState &state, int32_t pool) {
    if (!state.pageSets) return;
    const int32_t end = poolEndPageSet(state, pool) < state.pageSetCount ? poolEndPageSet(state, pool) : state.pageSetCount;
    for (int32_t d = poolFirstPageSet(state, pool); d < end; ++d) state.pageSets[d] = pages::PageSet{};
}

}  // namespace

void openPool(EngineState &state, int32_t pool) {
    state.poolArenas[pool].init(Arena::kPoolCapacity);
    state.poolEmpty[pool] = 0;
    clearTables(state, pool);
    clearPageSets(state, pool);
}

void makeEmptyPageSet(EngineState &state, int32_t pool, int32_t d) {
    pages::PageSet &set = state.pageSets[d];
    pages::initPageSet(set, state.poolArenas[pool], static_cast<int16_t>(pages::kWritableSegmentCapacity), false,
                       pages::kNoFile);
    // One segment whose page 0 is made (empty) at the first fetch.
    set.segmentCount = 1;
    set.lastPage[0] = 0;
}

void releasePool(EngineState &state, int32_t pool) {
    if (state.poolSourceFiles[pool]) std::fclose(state.poolSourceFiles[pool]);
    state.poolSourceFiles[pool] = nullptr;
    // The table and page-set ranges of a pool the configuration did not
    // declare are not its own: they may overlap the declared pools.
    if (knownPool(state, pool)) {
        clearPageSets(state, pool);
        clearTables(state, pool);
    }
    if (state.poolArenas[pool].initialised()) state.poolArenas[pool].free();
    state.poolEmpty[pool] = 1;
    // The CHARC codecs keep no file that is about to be closed.
    if (state.poolFiles[pool] && codecContext().charcFile == state.poolFiles[pool]) codecContext().charcFile = nullptr;
    if (state.poolFiles[pool]) std::fclose(state.poolFiles[pool]);
    state.poolFiles[pool] = nullptr;
}

void *PoolAlloc(EngineState &state, int32_t pool, int32_t size) {
    state.poolEmpty[pool] = 0;
    return state.poolArenas[pool].alloc(size);
}

uint8_t charactersForCount(int64_t count) {
    int bits = 0;
    while ((int64_t{1} << bits) < count) ++bits;
    return static_cast<uint8_t>((bits + 4) / 5);
}

}  // namespace zul

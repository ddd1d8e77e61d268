// Pools: numbered groups of tables with the page sets of their keys and,
// for model "S", the pool's value dictionary. All memory of a filled pool
// comes from its arena; a pool is emptied by freeing that arena.
#pragma once

#include <cstdint>
#include <cstdio>

namespace zul {

struct EngineState;
struct Table;

// The pool numbers the configuration declared: 0..n-1 and 10..10+m-1.
bool knownPool(const EngineState &state, int32_t pool);

// The page sets [first, end) and tables [first, end) of a pool.
int32_t poolFirstPageSet(const EngineState &state, int32_t pool);
int32_t poolEndPageSet(const EngineState &state, int32_t pool);
int32_t poolFirstTableIndex(const EngineState &state, int32_t pool);
int32_t poolEndTableIndex(const EngineState &state, int32_t pool);

// Starts the pool's arena and marks the pool filled; its tables hold no
// records and its page sets are cleared.
void openPool(EngineState &state, int32_t pool);
// Makes page set d an empty dictionary of one segment whose pages come from
// the pool's arena.
void makeEmptyPageSet(EngineState &state, int32_t pool, int32_t d);
// Empties a pool: closes its pool file and value file (the CHARC codecs
// forget the value file when it was theirs), clears its page sets and
// record stores, frees its arena and marks it empty. Harmless on an empty
// pool.
void releasePool(EngineState &state, int32_t pool);

// size bytes from the pool's arena (not cleared). Throws OutOfMemory.
void *PoolAlloc(EngineState &state, int32_t pool, int32_t size);

// The number of 5-bit characters that hold any number 0..count-1 (count
// values), 0 for counts up to 1.
uint8_t charactersForCount(int64_t count);

}  // namespace zul

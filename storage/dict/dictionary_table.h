// The table of open single dictionaries.
//
// A single dictionary is opened by base name and then addressed by its slot
// number, the handle 0..99. A slot holds the dictionary's page set, the base
// name as given to the open (an empty name marks a free slot), whether its
// changes go to the journal, and the arena from which every page and table
// of its page set is carved; closing the slot frees that arena whole.
//
// One enumeration of the words of a prefix runs at a time for the whole
// table; its block holds the texts of one block restore.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "storage/base/limits.h"
#include "storage/dict/dictionary_state.h"
#include "storage/base/arena.h"
#include "storage/pages/block_range_cursor.h"
#include "storage/pages/page_set.h"

namespace zul {

// Upper-cased base names of the journalled dictionaries, each zero-terminated,
// the list ended by an empty name.
inline constexpr std::size_t kJournalListSize = 90;
// Chunk-table capacity of a slot's arena (32 MB of chunks).
inline constexpr int32_t kSlotArenaCapacity = 1000;
// Bytes of the enumeration block after its 16-bit capacity field.
inline constexpr int32_t kEnumerationCapacity = 10240;
// Most words asked of one block restore of the enumeration.
inline constexpr int32_t kEnumerationBlockWords = 32000;

struct DictSlot {
    pages::PageSet pageSet;
    char name[kBaseNameSize] = {};
    uint8_t journalled = 0;
    Arena arena;

    bool isOpen() const { return name[0] != '\0'; }
};

// The enumeration of the words of a prefix, one word per call: a block-range
// cursor over the table's block.
struct Enumeration {
    Enumeration() = default;
    Enumeration(const Enumeration &) = delete;
    Enumeration &operator=(const Enumeration &) = delete;

    // The capacity (u16), then the texts, each zero-terminated, the block
    // ended by an empty text.
    uint8_t block[2 + kEnumerationCapacity] = {};
    pages::BlockRangeCursor cursor{block, kEnumerationCapacity, kEnumerationBlockWords};
    int32_t handle = -1;        // the dictionary the range belongs to
};

struct DictTable {
    DictSlot slots[kSlotCount];
    std::FILE *journal = nullptr;
    char journalList[kJournalListSize] = {};
    Enumeration enumeration;
};

// The table of a dictionary state, or null (no state, or the layer is off).
DictTable *tableOf(void *dictionaryState);

// The open slot of handle, or null when the handle is outside 0..99 or its
// slot is free.
DictSlot *openSlot(DictTable *table, int32_t handle);

// The open file behind a page set, or null.
std::FILE *slotFile(const pages::PageSet &set);

}  // namespace zul

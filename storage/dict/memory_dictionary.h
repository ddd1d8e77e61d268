// Memory dictionaries: sorted word sets that live only in memory, with no
// file, no slot of the dictionary table and no journal. The host keeps one
// as a scratch word set and names it by a descriptor of its own (see
// memory_dictionary_registry.h); the engine side is a MemoryDictionary.
//
// A memory dictionary is a page set whose file field says "memory only", so
// the page store takes its pages from the dictionary's own arena; freeing
// the arena frees every page. Its enumeration block (30,000 bytes) is taken
// from the arena at the first enumeration.
//
// Words reach the page store as given (_SLVadd: raw 5-bit codes, or a text
// behind the byte 0x01 / 0x02 that makes a new dictionary CP866 / CP1251
// coded), or recoded from CP1251 into 5-bit codes first (the P members).
#pragma once

#include <cstdint>

#include "storage/base/arena.h"
#include "storage/pages/block_range_cursor.h"
#include "storage/pages/dictionary_request.h"
#include "storage/pages/page_set.h"

namespace zul {

// Chunk-table capacity of a memory dictionary's arena (32 MB of chunks).
inline constexpr int32_t kMemoryDictionaryArenaCapacity = 1000;
// Bytes of the enumeration block after its capacity field.
inline constexpr int32_t kMemoryEnumerationCapacity = 30000;
// Most words asked of one block restore of the enumeration.
inline constexpr uint32_t kMemoryEnumerationBlockWords = 32000;

struct MemoryDictionary {
    Arena arena;
    pages::PageSet set;
    // The page store's view of the dictionary: no active slot, so pages come
    // from the set's own arena.
    pages::PageStoreContext context;
    // The enumeration: its block (null until the first enumeration) and the
    // cursor over it.
    uint8_t *enumerationBlock = nullptr;
    pages::BlockRangeCursor enumeration{nullptr, kMemoryEnumerationCapacity, kMemoryEnumerationBlockWords};
};

// What the operations work with: the dispatcher's state and a word buffer
// of the call (kWordBufferSize bytes) through which the recoded words pass.
struct DictionaryWork {
    pages::DictionaryEngine &engine;
    char *sharedWord;
};

// Makes d an empty dictionary (arena, tables, segment 0 without pages); its
// header page is laid out by the first add. Throws OutOfMemory.
void initMemoryDictionary(MemoryDictionary &d);
// Frees the arena and with it every page; d must be initialised again.
void freeMemoryDictionary(MemoryDictionary &d);

// Add of the word as given: 2 present, 1 added; -1 failed, after every byte
// of word was raised by 0x40 in place and shown.
int32_t memoryAdd(DictionaryWork work, MemoryDictionary &d, char *word);
// The same for a CP1251 word recoded strictly into the call's word buffer:
// 2, 1; -1 not codable; 0 failed (the word buffer raised and shown).
int32_t memoryAddRecoded(DictionaryWork work, MemoryDictionary &d, const char *word);
// Removal: 1 removed; -1 failed (word raised by 0x40 and shown).
int32_t memoryRemove(DictionaryWork work, MemoryDictionary &d, char *word);
// Removal of a recoded word: 1; -1 not codable; 0 failed.
int32_t memoryRemoveRecoded(DictionaryWork work, MemoryDictionary &d, const char *word);

// Range of the words that begin with prefix: 0 with first and last (the
// whole dictionary for an empty prefix); -1 with both untouched when no word
// begins with it or the range cannot be had (a prefix too long to code, a
// dictionary that never got a word).
int32_t memoryRange(DictionaryWork work, MemoryDictionary &d, int32_t *first, int32_t *last,
                    const char *prefix);

// The text of word number into output (coded; decoded for CP866 coded
// dictionaries); on failure output is untouched and "N %ld" is shown.
void memoryReadByNumber(DictionaryWork work, MemoryDictionary &d, int32_t number, char *output);
// The same read through the word buffer, decoded from 5-bit codes
// into output; after a failure output is an empty text.
void memoryReadDecoded(DictionaryWork work, MemoryDictionary &d, int32_t number, char *output);

// Enumeration of the words that begin with the buffer's text, decoded from
// 5-bit codes into buffer: 1 with the next word, 0 at the end. A buffer that
// begins with 0x01 ends it early.
int32_t memoryNextWord(DictionaryWork work, MemoryDictionary &d, char *buffer);

}  // namespace zul

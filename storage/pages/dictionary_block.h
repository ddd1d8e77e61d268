// The dictionary block: one dictionary as it is stored in a file.
//
// Fields are little-endian, without padding:
//   1. u16 segment count S;
//   2. per segment s: u16 page count n(s), then n(s) u16 used lengths;
//   3. the data of every page: its used length less 2 bytes (nothing for a
//      page of used length 0), i.e. the page without its used length.
// Two orders: the single-dictionary files store all counts and lengths of
// all segments first and then all data, segment after segment; the
// dictionary set files store per segment its count, its lengths and its data.
// A reader sums max(length - 2, 0) to find each page's offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "storage/base/arena.h"
#include "storage/pages/page_set.h"

namespace zul::pages {

enum class BlockOrder : uint8_t { SingleDictionary, DictionarySet };

// Counts, lengths and data offsets of a block, as read and checked.
struct BlockDirectory {
    int segments = 0;
    std::vector<std::vector<uint16_t>> lengths;  // per segment, per page
    std::vector<std::vector<uint32_t>> offsets;  // per segment, n(s) + 1
    std::size_t end = 0;                          // bytes the block takes
};

// Reads and checks the directory of a block of size bytes: at most
// maxSegments segments, at most 4096 pages each, used lengths 0 or 2..4094,
// and the data within the size. False when the block is damaged.
bool readBlockDirectory(const uint8_t *data, std::size_t size, BlockOrder order, int maxSegments,
                        BlockDirectory &out);

// Makes the page set of a whole block in memory: every page resident, its
// tables from the arena. Writable sets get full-size page buffers and room
// for 400 segments. Returns 1, or -2 when the block is damaged.
int readDictionaryBlock(const uint8_t *data, std::size_t size, BlockOrder order, bool readOnly,
                        Arena &arena, PageSet &set);

// Makes the tables of a set whose pages stay in a file and are read at
// first use through the context (the header page is resident). The file
// field is set to file.
int attachDictionaryBlock(const BlockDirectory &dir, const uint8_t *headerData, bool readOnly,
                          intptr_t file, Arena &arena, PageSet &set);

// Writes the set as a block; absent pages are fetched through the context.
// False when a page cannot be had.
bool writeDictionaryBlock(PageSet &set, PageStoreContext &context, BlockOrder order,
                          std::vector<uint8_t> &out);

}  // namespace zul::pages

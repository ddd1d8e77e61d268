// The page set of one open dictionary, and the engine values the page store
// reads through its context.
#pragma once

#include <cstdint>

#include "storage/base/arena.h"

namespace zul::pages {

struct PageSet;

// What the page store needs from the engine around it. The dictionary
// services and the table layer derive from it; the page store never reaches
// them otherwise.
class PageStoreContext {
public:
    virtual ~PageStoreContext() = default;

    // Segment of the last page fetch: a segment created by a fetch takes it as
    // its parent.
    uint16_t lastFetchSegment = 0;

    // Reads size data bytes of a page that lives in the set's file at the
    // given offset. False when it could not be read.
    virtual bool readPageData(const PageSet & /*set*/, uint16_t /*segment*/, uint32_t /*offset*/,
                              uint8_t * /*destination*/, uint32_t /*size*/) {
        return false;
    }
};

// The file field: no file (every page is resident or new), or a set held
// only in memory; any other value is the caller's open file.
inline constexpr intptr_t kNoFile = 0;
inline constexpr intptr_t kMemoryOnly = 1;

// One open dictionary. Its tables and pages are carved from the arena that
// owns it (a slot's, a pool's, a memory-only set's), named where the set is
// made; the set is as long-lived as that arena.
struct PageSet {
    int16_t segmentCount = 0;
    // Per segment: index of the last page (page count - 1).
    int16_t *lastPage = nullptr;
    // Per segment: page table of pageSlots[s] pointers (null: not resident).
    uint8_t ***pages = nullptr;
    // Per segment: the segment whose body links to its root.
    uint16_t *parentSegment = nullptr;
    intptr_t file = kNoFile;
    // Per segment: file offset of each page's data, one more for the end.
    uint32_t **offsets = nullptr;
    uint8_t readOnly = 0;

    // Capacity of the segment tables.
    int16_t segmentCapacity = 0;
    // Per segment: slots of its page table.
    uint16_t *pageSlots = nullptr;
    // The arena that owns the set: every page the cache adds comes from it.
    Arena *arena = nullptr;
    // The set's number in the engine's body index (0: none yet).
    uint32_t indexNumber = 0;
    // Adds and removals run on the set (failed ones too): the check mark of
    // a writable page and the body index's entries of the set hold only for
    // the count they were made at.
    uint64_t changeCount = 0;

    bool hasFile() const { return file != kNoFile && file != kMemoryOnly; }
};

// Makes the tables of an empty set for capacity segments from the arena,
// which becomes the arena that owns the set.
void initPageSet(PageSet &set, Arena &arena, int16_t capacity, bool readOnly, intptr_t file);

}  // namespace zul::pages

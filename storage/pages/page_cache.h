// Page cache and page allocation: page buffers by segment and page number,
// new pages and segments, room for entries, and the edit primitives that keep
// every length field right.
#pragma once

#include <cstdint>

#include "storage/pages/page_set.h"

namespace zul::pages {

class PageCache {
public:
    PageCache(PageSet &set, PageStoreContext &context) : set_(set), ctx_(context) {}

    // The page (pointer at its used length), or null. A segment one past the
    // last is created when the tables have room; a page one past the last of
    // its segment is created new (used length 0), up to page 4095; a page
    // further out yields nothing.
    uint8_t *fetch(uint16_t segment, uint32_t page);
    // Like fetch, but never creates a segment or a page.
    uint8_t *fetchExisting(uint16_t segment, uint32_t page) {
        if (segment >= set_.segmentCount || static_cast<int>(page) > set_.lastPage[segment]) return nullptr;
        // A resident page, as fetch gives it.
        if (page < set_.pageSlots[segment] && set_.pages[segment][page] != nullptr) {
            ctx_.lastFetchSegment = segment;
            return set_.pages[segment][page];
        }
        return fetch(segment, page);
    }

    // A page of segment s (not exclude) whose entry count is below 8 with the
    // smallest used length, or a new page when none; -1 when no page can be
    // had (the segment is full).
    int findPageWithRoom(uint16_t segment, int exclude);
    // A new page at the end of the segment, or -1.
    int newPage(uint16_t segment);

    PageSet &set() { return set_; }
    PageStoreContext &context() { return ctx_; }

private:
    Arena *arena();
    bool growPageTable(uint16_t segment, int needed);
    PageSet &set_;
    PageStoreContext &ctx_;
};

// Counts the entries of an ordinary page by stepping over their lengths; -1
// when the lengths do not add up to the used length.
int countEntries(const uint8_t *page);

}  // namespace zul::pages

/*
 * Brings pages into memory on demand and makes new ones at the end of a segment. Requests end in
 * fetch, which returns the resident buffer, reads the page from the file or makes a blank one, and
 * records it in the tables of the shared PageSet; newPage and findPageWithRoom build on it.
 * Buffers and tables come from the set's arena and are not given back here, so a fetched page
 * keeps its address. initPageSet must run first, as it makes the tables that fetch indexes.
 */
#include "storage/pages/page_cache.h"

#include <cstring>

#include "storage/pages/page_format.h"

namespace zul::pages {

namespace {
// Pages of used length 30000 or more are never chosen for a new entry (no
// page can be that long; the bound only keeps the old search's start value).
constexpr int kRoomSearchStart = 30000;
// A page of 8 entries that is this long is taken over whole. A page of eight
// stubs is 18 bytes long, so this rule never fires; it is kept as it was.
constexpr int kReuseEntries = 8;
constexpr int kReuseUsed = 16;
}  // namespace

void initPageSet(PageSet &set, Arena &arena, int16_t capacity, bool readOnly, intptr_t file) {
    set = PageSet{};
    set.segmentCapacity = capacity;
    set.readOnly = readOnly ? 1 : 0;
    set.file = file;
    set.arena = &arena;
    set.lastPage = arena.make<int16_t>(capacity);
    set.pages = arena.make<uint8_t **>(capacity);
    set.parentSegment = arena.make<uint16_t>(capacity);
    set.offsets = arena.make<uint32_t *>(capacity);
    set.pageSlots = arena.make<uint16_t>(capacity);
}

Arena *PageCache::arena() { return set_.arena != nullptr && set_.arena->initialised() ? set_.arena : nullptr; }

// Grows straight to the largest size, so a segment's table is copied at most once.
bool PageCache::growPageTable(uint16_t segment, int needed) {
    if (needed <= set_.pageSlots[segment]) return true;
    if (needed > kMaxPagesPerSegment) return false;
    Arena *a = arena();
    if (a == nullptr) return false;
    auto **table = a->make<uint8_t *>(kMaxPagesPerSegment);
    if (set_.pages[segment] != nullptr)
        std::memcpy(table, set_.pages[segment], sizeof(uint8_t *) * set_.pageSlots[segment]);
    set_.pages[segment] = table;
    // Set after the copy, which still needs the old slot count.
    set_.pageSlots[segment] = kMaxPagesPerSegment;
    return true;
}

uint8_t *PageCache::fetch(uint16_t segment, uint32_t page) {
    if (segment > set_.segmentCount || set_.lastPage == nullptr) return nullptr;
    // The last page of a new segment starts at -1, which makes page 0 the one page that can be
    // created next.
    if (segment == set_.segmentCount) {
        if (segment >= set_.segmentCapacity) return nullptr;
        // A segment made after the load has no pages in the file.
        set_.lastPage[segment] = -1;
        // Must come before lastFetchSegment is overwritten below: the parent is the segment that
        // was fetched just before this one.
        set_.parentSegment[segment] = ctx_.lastFetchSegment;
        set_.pages[segment] = nullptr;
        set_.pageSlots[segment] = 0;
        set_.offsets[segment] = nullptr;
        ++set_.segmentCount;
    }
    ctx_.lastFetchSegment = segment;
    const int last = set_.lastPage[segment];
    const int p = static_cast<int>(page);
    if (p > last + 1) return nullptr;
    if (p <= last && p < set_.pageSlots[segment] && set_.pages[segment][p] != nullptr)
        return set_.pages[segment][p];

    // No page past the last a segment can number; the add that is refused
    // for want of one says so (a split that finds none is no failure).
    if (p == last + 1 && p >= kMaxPagesPerSegment) return nullptr;
    const int slotsWanted = p < kInitialPageSlots ? kInitialPageSlots : p + 1;
    if (set_.pages[segment] == nullptr) {
        Arena *a = arena();
        if (a == nullptr) return nullptr;
        const int slots = slotsWanted <= kInitialPageSlots ? kInitialPageSlots : kMaxPagesPerSegment;
        set_.pages[segment] = a->make<uint8_t *>(slots);
        set_.pageSlots[segment] = static_cast<uint16_t>(slots);
    }
    if (!growPageTable(segment, p + 1)) return nullptr;
    Arena *a = arena();
    if (a == nullptr) return nullptr;

    const bool fromFile = p <= last && set_.hasFile() && set_.offsets[segment] != nullptr;
    uint8_t *buffer = nullptr;
    if (fromFile) {
        // A page's size is the distance to the next offset, so the table holds one item more than
        // there are pages. Offsets 100 and 350 give 250 bytes and a used length of 252, as the
        // length field counts itself.
        const uint32_t begin = set_.offsets[segment][p];
        const uint32_t end = set_.offsets[segment][p + 1];
        if (end < begin || end - begin > kPageBudget - 2) return nullptr;
        const uint32_t size = end - begin;
        // The 3 extra bytes hold the entry count and the used length. A writable page gets the
        // full allocation because it grows in place.
        const int bytes = set_.readOnly ? static_cast<int>(size) + 3 : kWritablePageAlloc;
        buffer = static_cast<uint8_t *>(a->allocZeroed(bytes));
        uint8_t *pg = buffer + 1;
        put16(pg, size == 0 ? 0 : size + 2);
        if (size > 0 && !ctx_.readPageData(set_, segment, begin, pg + 2, size)) return nullptr;
        int entries = 0;
        // The file holds no entry count, so it is rebuilt here for pages that can be edited. Page
        // 0 is the segment's root, not a page of entries.
        if (p > 0 && !set_.readOnly && size > 0) {
            entries = countEntries(pg);
            if (entries < 0) return nullptr;
        }
        buffer[0] = static_cast<uint8_t>(entries);
    } else {
        buffer = static_cast<uint8_t *>(a->allocZeroed(kWritablePageAlloc));
    }
    // Raised only once the buffer is filled, so a failed read or count does not leave a page
    // counted that has no buffer.
    if (p == last + 1) set_.lastPage[segment] = static_cast<int16_t>(p);
    set_.pages[segment][p] = buffer + 1;
    return buffer + 1;
}

int PageCache::newPage(uint16_t segment) {
    // Without this test, fetch would create a segment that is one past the last.
    if (segment >= set_.segmentCount) return -1;
    const int p = set_.lastPage[segment] + 1;
    return fetch(segment, static_cast<uint32_t>(p)) != nullptr ? p : -1;
}

// Looks at pages from 1 on and loads those not yet resident. It does not know the length of the
// entry to be placed; pageForEntry tests that afterwards.
int PageCache::findPageWithRoom(uint16_t segment, int exclude) {
    if (segment >= set_.segmentCount) return -1;
    int best = -1;
    int bestUsed = kRoomSearchStart;
    for (int p = 1; p <= set_.lastPage[segment]; ++p) {
        const bool resident = p < set_.pageSlots[segment] && set_.pages[segment][p] != nullptr;
        if (!resident && !set_.hasFile()) break;
        uint8_t *page = fetch(segment, static_cast<uint32_t>(p));
        if (page == nullptr) return -1;
        if (p == exclude) continue;
        if (entryCount(page) == kReuseEntries && usedLength(page) == kReuseUsed) {
            entryCount(page) = 0;
            put16(page, 0);
            return p;
        }
        // Strictly less, so a tie goes to the lower page number: used lengths of 900, 400 and 400
        // choose the second page.
        if (entryCount(page) < kMaxEntriesPerPage && usedLength(page) < bestUsed) {
            best = p;
            bestUsed = usedLength(page);
        }
    }
    return best >= 0 ? best : newPage(segment);
}

int countEntries(const uint8_t *page) {
    const int used = usedLength(page);
    int off = 2;
    int n = 0;
    while (off < used) {
        if (off + 2 > used) return -1;
        const int len = get16(page + off);
        // A length counts its own two bytes, so anything below 2 is no entry, and 0 would keep the
        // loop from advancing.
        if (len < 2 || off + len > used || n >= kMaxEntriesPerPage) return -1;
        off += len;
        ++n;
    }
    return n;
}

}  // namespace zul::pages

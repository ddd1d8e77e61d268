/*
 * Converts between the serial form of a dictionary (counts, page lengths, page data) and a page
 * set in memory. readBlockDirectory turns the counts and lengths into offsets, and makeTables
 * builds the set's arena tables from them. readDictionaryBlock then makes every page resident,
 * while attachDictionaryBlock makes only the first page and the pages of used length 2, leaving
 * the other slots empty beside their offsets. writeDictionaryBlock goes the other way, fetching
 * the pages through the cache and writing them in the same two orders.
 */
#include "storage/pages/dictionary_block.h"

#include <cstring>

#include "storage/pages/page_cache.h"
#include "storage/pages/page_format.h"

namespace zul::pages {

namespace {
// The used length counts its own two bytes, which stand in the length table and not in the data:
// 100 gives 98 bytes, and both 2 and 0 give none.
uint32_t dataSize(uint16_t used) { return used >= 2 ? used - 2u : 0u; }

// 1 is refused because a used length other than 0 must cover its own two bytes.
bool validUsed(uint16_t used) { return used == 0 || (used >= 2 && used <= kPageBudget); }
}  // namespace

// Reads counts and lengths only; page contents are skipped, not checked. The lambdas share the
// position at, so their call order is the layout. One segment with pages of used lengths 10 and 2
// takes 8 bytes of counts and lengths, giving offsets 8, 16, 16 and end 16.
bool readBlockDirectory(const uint8_t *data, std::size_t size, BlockOrder order, int maxSegments,
                        BlockDirectory &out) {
    out = BlockDirectory{};
    std::size_t at = 0;
    auto take16 = [&](uint16_t &v) {
        if (at + 2 > size) return false;
        v = get16(data + at);
        at += 2;
        return true;
    };
    uint16_t segments = 0;
    if (size < 2) return true;  // no segments
    if (!take16(segments) || segments > maxSegments) return false;
    out.segments = segments;
    out.lengths.resize(segments);
    out.offsets.resize(segments);
    auto readLengths = [&](int s) {
        uint16_t n = 0;
        if (!take16(n) || n > kMaxPagesPerSegment) return false;
        out.lengths[static_cast<std::size_t>(s)].resize(n);
        for (uint16_t &len : out.lengths[static_cast<std::size_t>(s)])
            if (!take16(len) || !validUsed(len)) return false;
        return true;
    };
    auto placeData = [&](int s) {
        auto &offs = out.offsets[static_cast<std::size_t>(s)];
        const auto &lens = out.lengths[static_cast<std::size_t>(s)];
        // One offset more than pages, so that page p lies from offs[p] to offs[p + 1], the last
        // page included.
        offs.resize(lens.size() + 1);
        for (std::size_t p = 0; p < lens.size(); ++p) {
            offs[p] = static_cast<uint32_t>(at);
            at += dataSize(lens[p]);
        }
        offs[lens.size()] = static_cast<uint32_t>(at);
        return at <= size;
    };
    if (order == BlockOrder::SingleDictionary) {
        for (int s = 0; s < segments; ++s)
            if (!readLengths(s)) return false;
        for (int s = 0; s < segments; ++s)
            if (!placeData(s)) return false;
    } else {
        // Here a segment's lengths start where the data of the segment before it ends, so each
        // segment must be placed before the next one is read.
        for (int s = 0; s < segments; ++s)
            if (!readLengths(s) || !placeData(s)) return false;
    }
    out.end = at;
    return true;
}

namespace {
// Gives 1, or -2 when the segments do not fit. A writable set gets the fixed capacity, a read-only
// one just its segments and one more.
int makeTables(const BlockDirectory &dir, bool readOnly, intptr_t file, Arena &arena, PageSet &set) {
    const int capacity = readOnly ? dir.segments + 1 : kWritableSegmentCapacity;
    if (dir.segments > capacity) return -2;
    initPageSet(set, arena, static_cast<int16_t>(capacity), readOnly, file);
    set.segmentCount = static_cast<int16_t>(dir.segments);
    for (int s = 0; s < dir.segments; ++s) {
        const auto &lens = dir.lengths[static_cast<std::size_t>(s)];
        const int n = static_cast<int>(lens.size());
        // An empty segment gets -1, so loops up to lastPage do nothing and the writer gives its
        // page count as 0.
        set.lastPage[s] = static_cast<int16_t>(n - 1);
        // Read-only tables are exact but hold at least one slot; a writable table has either the
        // initial size or, when the pages exceed that, the full one.
        const int slots = readOnly ? (n > 0 ? n : 1) : (n <= kInitialPageSlots ? kInitialPageSlots : kMaxPagesPerSegment);
        set.pages[s] = arena.make<uint8_t *>(slots);
        set.pageSlots[s] = static_cast<uint16_t>(slots);
        set.offsets[s] = arena.make<uint32_t>(n + 1);
        for (int p = 0; p <= n; ++p) set.offsets[s][p] = dir.offsets[static_cast<std::size_t>(s)][static_cast<std::size_t>(p)];
    }
    return 1;
}

// The page starts one byte into its buffer; the byte before it holds the entry count of a writable
// page other than page 0. A read-only buffer is cut to fit: used length 100 takes 98 data bytes, 2
// for the length and 1 in front, 101 in all. data may be null when there are no data bytes. Null
// comes back when the entries cannot be counted.
uint8_t *makePage(Arena &arena, bool readOnly, uint16_t used, const uint8_t *data, int pageNo) {
    const uint32_t size = dataSize(used);
    const int bytes = readOnly ? static_cast<int>(size) + 3 : kWritablePageAlloc;
    auto *buffer = static_cast<uint8_t *>(arena.allocZeroed(bytes));
    uint8_t *page = buffer + 1;
    put16(page, used);
    if (size > 0) std::memcpy(page + 2, data, size);
    if (pageNo > 0 && !readOnly) {
        const int entries = countEntries(page);
        if (entries < 0) return nullptr;
        buffer[0] = static_cast<uint8_t>(entries);
    }
    return page;
}
}  // namespace

// The directory's offsets count from data, so they serve directly to find each page's bytes.
int readDictionaryBlock(const uint8_t *data, std::size_t size, BlockOrder order, bool readOnly,
                        Arena &arena, PageSet &set) {
    BlockDirectory dir;
    if (!readBlockDirectory(data, size, order, kWritableSegmentCapacity, dir)) return -2;
    if (makeTables(dir, readOnly, kNoFile, arena, set) != 1) return -2;
    for (int s = 0; s < dir.segments; ++s) {
        const auto &lens = dir.lengths[static_cast<std::size_t>(s)];
        for (std::size_t p = 0; p < lens.size(); ++p) {
            uint8_t *page = makePage(arena, readOnly, lens[p], data + set.offsets[s][p], static_cast<int>(p));
            if (page == nullptr) return -2;
            set.pages[s][p] = page;
        }
    }
    return 1;
}

// headerData points at the data bytes of the first page of segment 0, behind the counts and
// lengths, not at the start of the block.
int attachDictionaryBlock(const BlockDirectory &dir, const uint8_t *headerData, bool readOnly,
                          intptr_t file, Arena &arena, PageSet &set) {
    if (makeTables(dir, readOnly, file, arena, set) != 1) return -2;
    if (dir.segments > 0 && !dir.lengths[0].empty()) {
        uint8_t *page = makePage(arena, readOnly, dir.lengths[0][0], headerData, 0);
        if (page == nullptr) return -2;
        set.pages[0][0] = page;
    }
    // A page of used length 2 holds nothing, so its extent in the file does
    // not tell it from a page of used length 0; it is made resident now so
    // that a write gives its length back as it was.
    for (int s = 0; s < dir.segments; ++s) {
        const auto &lens = dir.lengths[static_cast<std::size_t>(s)];
        // Page 0 of segment 0 was made above, so that segment starts at page 1.
        for (std::size_t p = s == 0 ? 1 : 0; p < lens.size(); ++p)
            if (lens[p] == 2) set.pages[s][p] = makePage(arena, readOnly, 2, nullptr, static_cast<int>(p));
    }
    return 1;
}

bool writeDictionaryBlock(PageSet &set, PageStoreContext &context, BlockOrder order,
                          std::vector<uint8_t> &out) {
    PageCache cache(set, context);
    out.clear();
    auto push16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto page = [&](int s, int p) { return cache.fetchExisting(static_cast<uint16_t>(s), static_cast<uint32_t>(p)); };
    const int segments = set.segmentCount;
    // Fetches every page before the first byte is written, so a page that cannot be had gives
    // false with out still empty. The lambdas below use page() without a null test on the strength
    // of this pass.
    for (int s = 0; s < segments; ++s)
        for (int p = 0; p <= set.lastPage[s]; ++p)
            if (page(s, p) == nullptr) return false;
    push16(static_cast<uint32_t>(segments));
    auto lengths = [&](int s) {
        push16(static_cast<uint32_t>(set.lastPage[s] + 1));
        for (int p = 0; p <= set.lastPage[s]; ++p) push16(usedLength(page(s, p)));
    };
    auto data = [&](int s) {
        for (int p = 0; p <= set.lastPage[s]; ++p) {
            // The data starts behind the page's length field, which lengths() has already written
            // to the table.
            const uint8_t *pg = page(s, p);
            const uint32_t n = dataSize(usedLength(pg));
            out.insert(out.end(), pg + 2, pg + 2 + n);
        }
    };
    if (order == BlockOrder::SingleDictionary) {
        for (int s = 0; s < segments; ++s) lengths(s);
        for (int s = 0; s < segments; ++s) data(s);
    } else {
        for (int s = 0; s < segments; ++s) {
            lengths(s);
            data(s);
        }
    }
    return true;
}

}  // namespace zul::pages

// Where a body lies in a page set's pages.
#pragma once

#include <cstdint>

#include "storage/pages/node_format.h"

namespace zul::pages {

// A body: the children of one trie node, behind a 16-bit length field that
// counts itself. It lies in a region: the root page of a segment (root body
// at 35, tag counter at 2, sub-bodies up to the used length) or an entry of
// an ordinary page (tag counter at entry + 2, main body at entry + 3,
// sub-bodies up to the entry's end).
struct BodyLoc {
    uint8_t *page = nullptr;
    uint16_t segment = 0;
    uint16_t pageNo = 0;
    uint16_t regionOff = 0;  // 0 on a root page, else the entry's offset
    uint16_t lenOff = 0;     // the body's length field
    uint8_t entryNo = 0;

    bool onRoot() const { return pageNo == 0; }
    uint16_t begin() const { return static_cast<uint16_t>(lenOff + 2); }
    uint16_t end() const { return static_cast<uint16_t>(lenOff + get16(page + lenOff)); }
    uint16_t tagCounterOff() const {
        return static_cast<uint16_t>(onRoot() ? kOffTagCounter : entryTagCounterOff(regionOff));
    }
    uint16_t mainLenOff() const {
        return static_cast<uint16_t>(onRoot() ? kOffRootBodyLength : entryBodyOff(regionOff));
    }
    uint16_t regionEnd() const {
        return static_cast<uint16_t>(onRoot() ? usedLength(page) : regionOff + get16(page + regionOff));
    }
    // The page reference that names this body's region.
    uint16_t regionRef() const {
        return onRoot() ? static_cast<uint16_t>(kSegmentRef + segment)
                        : static_cast<uint16_t>(pageNo * 8 + entryNo);
    }
};

}  // namespace zul::pages

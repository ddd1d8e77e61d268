// An in-memory index of the nodes of bodies: for each body of a page set,
// the position and first code of each of its nodes and the words before
// each, so that a walk finds the node of a code, or of a word number,
// without stepping over the siblings before it one by one. Nothing of it is
// written to a file.
//
// Entries are kept in a direct-mapped table keyed by the page buffer and the
// body's length field, and belong to one page set by its index number
// (PageSet::indexNumber, given out by the index when a set first uses it), so
// that a set opened later in the same memory never meets the entries of one
// closed before, and to one state of its pages by the set's change count
// (PageSet::changeCount, raised at the start of every add and removal; it
// never moves on a read-only set), so that an entry made before a change is
// never used after it, whichever bodies the change moved. Only walks that
// change no page use the index. A body is indexed when it is met the second time in a row
// in its slot, so that the bodies that walks pass once in a while (most of
// the deep ones of a large set) do not push out those they pass every time.
// An entry is built by one pass over the body with the checks
// of a walk that steps over its nodes; a body that fails them, or has more
// nodes than a sound body can (one per first code, rising), is marked unindexed and
// is walked as before, so damaged bodies give the answers they gave.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/pages/body_loc.h"
#include "storage/pages/page_set.h"

namespace zul::pages {

class BodyIndex {
public:
    // A sound body has at most one node per first code, 0x80..0x9F.
    static constexpr int kMaxNodes = 32;

    // Bodies of fewer nodes are walked as fast as they are looked up.
    static constexpr int kMinNodes = 4;
    // Only bodies at most this many links below the root are indexed:
    // every walk passes them and they hold the most siblings, while a deep
    // body is met too seldom to repay its entry (a look-up that misses
    // costs more than the few siblings it would step over). Links are
    // counted, not codes: where the words of a set share their first codes
    // (the leading digits of the numbers of an index), the bodies that
    // branch lie below a label, as deep in codes as their level is not.
    static constexpr int kMaxLevel = 3;

    struct Entry {
        const uint8_t *page = nullptr;
        uint64_t changeCount = 0;
        uint32_t setNumber = 0;
        uint16_t lenOff = 0;
        int16_t count = -1;               // nodes; -1: not indexed
        bool seen = false;                // the body was met once, not yet indexed
        uint8_t atCode[kMaxNodes];        // per code - 0x80: the first node not below it
        uint32_t before[kMaxNodes + 1];   // words of the body before each node, and all
        uint16_t pos[kMaxNodes];          // node byte of each node

        // The first node whose first code is not below code.
        int firstNotBelow(int code) const {
            if (code <= 0x80) return 0;
            return code > 0x9F ? count : atCode[code - 0x80];
        }
        // The first node that holds word number skip (from 0) of the body:
        // the nodes before it hold at most skip words together.
        int nodeOfWord(uint32_t skip) const {
            int lo = 0;
            int hi = count;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (before[mid + 1] <= skip)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            return lo;
        }
    };

    // The set's index number, given on first use.
    uint32_t numberOf(PageSet &set);

    // The entry of the body of set number setNumber at its change count,
    // built when missing; null when the body is not indexed. (The entry
    // that is there is answered here; meeting another body is out of line.)
    const Entry *find(uint32_t setNumber, uint64_t changeCount, const BodyLoc &body, bool valueLists) {
        Entry &e = slots_[slotOf(body)];
        if (isOf(e, setNumber, changeCount, body) && !e.seen) return e.count >= 0 ? &e : nullptr;
        return meet(e, setNumber, changeCount, body, valueLists);
    }

private:
    // Slots of the table: room for the bodies near the root of a large set.
    static constexpr int kSlotBits = 12;
    static constexpr int kSlots = 1 << kSlotBits;

    // The slot of a body: the page buffer and the length field's offset,
    // mixed by a multiply so that the pages of one arena, which lie a page
    // apart, and the bodies of one page spread over the whole table.
    static std::size_t slotOf(const BodyLoc &body) {
        const uint64_t key = reinterpret_cast<std::uintptr_t>(body.page) ^ (uint64_t{body.lenOff} << 48);
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    }
    // The slot holds (or held) the entry of this body at this change count.
    static bool isOf(const Entry &e, uint32_t setNumber, uint64_t changeCount, const BodyLoc &body) {
        return e.page == body.page && e.lenOff == body.lenOff && e.setNumber == setNumber &&
               e.changeCount == changeCount;
    }
    // The entry of a body that is not the one in its slot, or was met once.
    const Entry *meet(Entry &e, uint32_t setNumber, uint64_t changeCount, const BodyLoc &body, bool valueLists);

    Entry slots_[kSlots];
    uint32_t lastNumber_ = 0;
};

}  // namespace zul::pages

// Edits inside pages that keep every length field right: bytes of a body,
// sub-bodies of a region, entries and stubs.
#pragma once

#include <cstdint>

#include "storage/pages/trie_access.h"

namespace zul::pages {

// The used length an edit may reach: the page budget, or for a step that the
// same operation shrinks again at once, the whole buffer.
inline constexpr int kEditLimit = kPageBudget;
inline constexpr int kTransientLimit = kWritablePageBuffer - 1;

// Replaces oldLength bytes at pos of the body by newLength bytes, adjusting
// the body length, the entry length (ordinary pages) and the used length.
// False, with nothing changed, when the page would pass limit.
[[nodiscard]] bool replaceInBody(const BodyLoc &body, int pos, int oldLength, const uint8_t *bytes,
                   int newLength, int limit = kEditLimit);

// Appends a sub-body holding the nodes to the region of body, with the
// region's next tag, which is returned (-1 when the page lacks room or the
// region has 255 tags).
[[nodiscard]] int appendSubBody(const BodyLoc &body, const uint8_t *nodes, int length, int limit = kEditLimit);

// Entry at offset off of an ordinary page becomes a 2-byte stub.
void stubEntry(uint8_t *page, int off);

// Appends an entry (its complete bytes, starting with its length) to a page
// of the segment; returns its page reference.
[[nodiscard]] uint16_t placeEntry(Trie &trie, uint16_t segment, int pageNo, const uint8_t *entry, int length);

// A page of the segment, not exclude, that takes an entry of length bytes
// within the budget less the margin for moved bodies, or -1.
[[nodiscard]] int pageForEntry(Trie &trie, uint16_t segment, int length, int exclude);

// Tags of the region of body, reached from the sub-body with tag through
// internal links (the tag itself included), are set in closure.
[[nodiscard]] int collectClosure(const BodyLoc &body, uint8_t tag, bool *closure, bool valueLists);

// Builds an entry (length, tag counter, main body, sub-bodies) of the
// sub-body with tag as main body and the other closure tags as sub-bodies,
// renumbered from 0. Returns the length, or -1 when damaged.
[[nodiscard]] int buildEntryImage(const BodyLoc &body, uint8_t tag, const bool *closure, bool valueLists,
                    uint8_t *out);

// Removes the sub-bodies whose tags are set in drop from the region of body
// and renumbers the rest from 0 without gaps; scratch holds
// kWritablePageBuffer bytes. A region whose walk fails, or that links a body
// it does not hold, is damaged and stays as it is.
[[nodiscard]] int dropSubBodies(const BodyLoc &body, const bool *drop, bool valueLists, uint8_t *scratch);

// Finds the internal link with tag in the region of body; sets where.
[[nodiscard]] int findInternalLink(const BodyLoc &body, uint8_t tag, bool valueLists, BodyLoc &where,
                     NodeView &link);

// Number of sub-bodies of the region of body.
inline int tagCount(const BodyLoc &body) { return body.page[body.tagCounterOff()]; }

// Calls f(body, node) for every node of every body of the region; stops
// with false when f returns false.
template <class F>
bool forEachRegionNode(const BodyLoc &any, bool valueLists, F &&f) {
    BodyLoc b = any;
    b.lenOff = any.mainLenOff();
    const int regionEnd = any.regionEnd();
    for (;;) {
        const int end = b.end();
        if (end > regionEnd) return false;
        for (int pos = b.begin(); pos < end;) {
            NodeView n;
            if (!parseNode(b.page, static_cast<uint16_t>(pos), static_cast<uint16_t>(end), valueLists, n))
                return false;
            if (!f(b, n)) return false;
            pos += n.size;
        }
        if (end + 3 > regionEnd) return end == regionEnd;
        b.lenOff = static_cast<uint16_t>(end + 1);
    }
}

}  // namespace zul::pages

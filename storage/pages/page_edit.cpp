/*
 * Edits bodies and entries inside page buffers, and keeps the nested lengths in step: that of the
 * body, that of the region around it and the used length of the page. It also has the steps for
 * moving a sub-body out into an entry of its own: collectClosure marks the tags it needs,
 * buildEntryImage copies them into a new entry, pageForEntry and placeEntry store that entry, and
 * dropSubBodies takes the bodies out of the old region. Each edit shifts the bytes behind it, so
 * positions past the edit must be worked out again.
 */
#include "storage/pages/page_edit.h"

#include <cassert>
#include <cstring>

namespace zul::pages {

namespace {
// A moved body goes to a new page when the chosen one would pass the budget
// less this margin.
constexpr int kMoveMargin = 500;

// Moves the bytes behind the replaced span and changes no length field. It reads the used length,
// so it must run before that is updated; the spans may overlap, hence memmove.
void shiftTail(uint8_t *page, int pos, int oldLength, int newLength) {
    const int used = usedLength(page);
    std::memmove(page + pos + newLength, page + pos + oldLength,
                 static_cast<std::size_t>(used - pos - oldLength));
}

void addTo16(uint8_t *p, int delta) { put16(p, static_cast<uint32_t>(get16(p) + delta)); }
}  // namespace

// An oldLength of 0 inserts and a newLength of 0 deletes. The bytes must lie outside the page,
// since the shift would move or overwrite them. Replacing 3 bytes with 5 adds 2 to each length
// field concerned.
bool replaceInBody(const BodyLoc &body, int pos, int oldLength, const uint8_t *bytes, int newLength,
                   int limit) {
    uint8_t *page = body.page;
    const int delta = newLength - oldLength;
    // Tested before the first write, so a refusal leaves the page as it was.
    if (usedLength(page) + delta > limit) return false;
    shiftTail(page, pos, oldLength, newLength);
    if (newLength > 0) std::memcpy(page + pos, bytes, static_cast<std::size_t>(newLength));
    addTo16(page + body.lenOff, delta);
    if (!body.onRoot()) addTo16(page + body.regionOff, delta);
    addTo16(page, delta);
    return true;
}

// The new body goes behind the last one of its region and takes the tag counter's value as its
// tag. The caller needs the returned tag for the internal link that leads to it.
int appendSubBody(const BodyLoc &body, const uint8_t *nodes, int length, int limit) {
    uint8_t *page = body.page;
    const int tag = page[body.tagCounterOff()];
    const int total = kSubBodyHead + length;
    // The counter is one byte and must still hold tag + 1, so 254 is the highest tag given out.
    if (tag >= 255 || usedLength(page) + total > limit) return -1;
    const int at = body.regionEnd();
    shiftTail(page, at, 0, total);
    page[at] = static_cast<uint8_t>(tag);
    // The stored length includes its own two bytes.
    put16(page + subBodyLengthOff(at), static_cast<uint32_t>(length + 2));
    std::memcpy(page + subBodyNodesOff(at), nodes, static_cast<std::size_t>(length));
    if (!body.onRoot()) addTo16(page + body.regionOff, total);
    addTo16(page, total);
    page[body.tagCounterOff()] = static_cast<uint8_t>(tag + 1);
    return tag;
}

// Shrinks the entry to its length field instead of removing it, because placeEntry's references
// contain the entry's position in the page and later entries must keep theirs. An entry of 40
// bytes frees 38; the entry count stays.
void stubEntry(uint8_t *page, int off) {
    const int len = get16(page + off);
    shiftTail(page, off + 2, len - 2, 0);
    put16(page + off, 2);
    addTo16(page, -(len - 2));
}

int pageForEntry(Trie &trie, uint16_t segment, int length, int exclude) {
    PageCache &cache = trie.cache();
    const int p = cache.findPageWithRoom(segment, exclude);
    if (p < 0) return -1;
    uint8_t *page = cache.fetch(segment, static_cast<uint32_t>(p));
    if (page == nullptr) return -1;
    // A blank page is counted as 2 bytes long, since placeEntry writes the length field before the
    // entry.
    const int used = usedLength(page) == 0 ? 2 : usedLength(page);
    // findPageWithRoom offers the shortest page that can take an entry, so when this one is too
    // long no other candidate would do.
    if (used + length <= kPageBudget - kMoveMargin && entryCount(page) < kMaxEntriesPerPage) return p;
    return cache.newPage(segment);
}

// Expects a page number from pageForEntry, as room is not tested again here. The result is the
// reference to the entry: the third entry of page 3 gets 3 * 8 + 2 = 26.
uint16_t placeEntry(Trie &trie, uint16_t segment, int pageNo, const uint8_t *entry, int length) {
    uint8_t *page = trie.cache().fetch(segment, static_cast<uint32_t>(pageNo));
    if (usedLength(page) == 0) {
        put16(page, 2);
        entryCount(page) = 0;
        // The segment's root remembers the page that last got a fresh entry.
        uint8_t *root = trie.cache().fetch(segment, 0);
        // A root shorter than this does not hold the field yet.
        if (root != nullptr && usedLength(root) >= kOffRootBody)
            put16(root + kOffLastEntryPage, static_cast<uint32_t>(pageNo));
    }
    const int at = usedLength(page);
    std::memcpy(page + at, entry, static_cast<std::size_t>(length));
    put16(page, static_cast<uint32_t>(at + length));
    const int e = entryCount(page);
    entryCount(page) = static_cast<uint8_t>(e + 1);
    return static_cast<uint16_t>(pageNo * 8 + e);
}

// Marks the tag and, by recursion, each tag reached from it through internal links. closure must
// be all false at the first call. Every call marks a new tag, so the depth cannot pass 256.
int collectClosure(const BodyLoc &body, uint8_t tag, bool *closure, bool valueLists) {
    if (closure[tag]) return kDamaged;  // a tag named twice: a loop
    closure[tag] = true;
    BodyLoc sub;
    // Find the sub-body by stepping the region.
    int pos = body.mainLenOff() + get16(body.page + body.mainLenOff());
    const int end = body.regionEnd();
    bool found = false;
    while (subBodyNodesOff(pos) <= end) {
        const int len = get16(body.page + subBodyLengthOff(pos));
        if (len < 2 || nextSubBody(pos, len) > end) return kDamaged;
        if (body.page[pos] == tag) {
            // The copy keeps page and region; only the length field differs, and begin and end
            // follow from it.
            sub = body;
            sub.lenOff = static_cast<uint16_t>(subBodyLengthOff(pos));
            found = true;
            break;
        }
        pos = nextSubBody(pos, len);
    }
    if (!found) return kDamaged;
    const int bend = sub.end();
    for (int p = sub.begin(); p < bend;) {
        NodeView n;
        if (!parseNode(sub.page, static_cast<uint16_t>(p), static_cast<uint16_t>(bend), valueLists, n))
            return kDamaged;
        if (n.kind == kKindInternal) {
            const int r = collectClosure(body, n.tag, closure, valueLists);
            if (r != kFound) return r;
        }
        p += n.size;
    }
    return kFound;
}

namespace {
// Rewrites the tags of the internal links in nodes[0..length) by map.
bool retagNodes(uint8_t *nodes, int length, const int *map, bool valueLists) {
    // The nodes are parsed as if they were a page of their own, so positions count from nodes. A
    // tag is replaced byte for byte, and the walk is not disturbed.
    for (int p = 0; p < length;) {
        NodeView n;
        if (!parseNode(nodes, static_cast<uint16_t>(p), static_cast<uint16_t>(length), valueLists, n))
            return false;
        if (n.kind == kKindInternal) {
            // A link to a body that is not being copied would lead nowhere in the new entry.
            if (map[n.tag] < 0) return false;
            // The tag follows the three bytes of the count field.
            nodes[n.tailPos + 3] = static_cast<uint8_t>(map[n.tag]);
        }
        p += n.size;
    }
    return true;
}

struct SubBodies {
    int pos[256];  // tag byte, -1 where none
};

// Stricter than the search in collectClosure: the bodies must fill the region exactly and no tag
// may occur twice.
bool listSubBodies(const BodyLoc &body, SubBodies &s) {
    for (int &p : s.pos) p = -1;
    int pos = body.mainLenOff() + get16(body.page + body.mainLenOff());
    const int end = body.regionEnd();
    while (pos < end) {
        if (subBodyNodesOff(pos) > end) return false;
        const int len = get16(body.page + subBodyLengthOff(pos));
        if (len < 2 || nextSubBody(pos, len) > end || s.pos[body.page[pos]] >= 0) return false;
        s.pos[body.page[pos]] = pos;
        pos = nextSubBody(pos, len);
    }
    return true;
}
}  // namespace

// Makes the body named by tag the main body of a new entry and numbers the others from 0 in tag
// order. With tag 4 and a closure of 2, 4 and 7, tag 2 becomes 0, 7 becomes 1 and the tag counter
// is 2. The page is only read, so a failure costs nothing but the contents of out.
int buildEntryImage(const BodyLoc &body, uint8_t tag, const bool *closure, bool valueLists,
                    uint8_t *out) {
    SubBodies s;
    if (!listSubBodies(body, s)) return kDamaged;
    int map[256];
    for (int &m : map) m = -1;
    int next = 0;
    // The main body has no tag, so its map item stays -1 and a link back to it counts as damage.
    for (int t = 0; t < 256; ++t)
        if (closure[t] && t != tag) map[t] = next++;
    const uint8_t *page = body.page;
    int o = kMinEntryLength;
    out[entryTagCounterOff(0)] = static_cast<uint8_t>(next);
    // Main body.
    {
        const int len = get16(page + subBodyLengthOff(s.pos[tag]));
        std::memcpy(out + entryBodyOff(0), page + subBodyLengthOff(s.pos[tag]), static_cast<std::size_t>(len));
        if (!retagNodes(out + entryBodyOff(0) + 2, len - 2, map, valueLists)) return kDamaged;
        o = entryBodyOff(0) + len;
    }
    for (int t = 0; t < 256; ++t) {
        if (!closure[t] || t == tag) continue;
        if (s.pos[t] < 0) return kDamaged;
        const int len = get16(page + subBodyLengthOff(s.pos[t]));
        out[o] = static_cast<uint8_t>(map[t]);
        std::memcpy(out + subBodyLengthOff(o), page + subBodyLengthOff(s.pos[t]), static_cast<std::size_t>(len));
        if (!retagNodes(out + subBodyNodesOff(o), len - 2, map, valueLists)) return kDamaged;
        o = nextSubBody(o, len);
    }
    put16(out, static_cast<uint32_t>(o));
    return o;
}

// Closes the gaps in the tags as well: if 0, 1 and 3 exist and 1 is dropped, 3 becomes 1 and the
// counter 2. scratch must have room for all bodies that stay.
int dropSubBodies(const BodyLoc &body, const bool *drop, bool valueLists, uint8_t *scratch) {
    SubBodies s;
    if (!listSubBodies(body, s)) return kDamaged;
    int map[256];
    for (int &m : map) m = -1;
    int next = 0;
    for (int t = 0; t < 256; ++t)
        if (s.pos[t] >= 0 && !drop[t]) map[t] = next++;
    uint8_t *page = body.page;
    // Links to dropped bodies are gone already: a region whose walk fails,
    // or that links a body it does not hold, is damaged and stays as it is.
    const bool whole = forEachRegionNode(body, valueLists, [&](const BodyLoc &, const NodeView &n) {
        return n.kind != kKindInternal || map[n.tag] >= 0 || drop[n.tag];
    });
    if (!whole) return kDamaged;
    // Retag the links of the bodies that stay; the walk was checked above.
    [[maybe_unused]] const bool retagged =
        forEachRegionNode(body, valueLists, [&](const BodyLoc &, const NodeView &n) {
            if (n.kind == kKindInternal && map[n.tag] >= 0) page[n.tailPos + 3] = static_cast<uint8_t>(map[n.tag]);
            return true;
        });
    assert(retagged);
    // Rebuild the sub-body area in tag order.
    uint8_t *area = scratch;
    int o = 0;
    for (int t = 0; t < 256; ++t) {
        if (s.pos[t] < 0 || drop[t]) continue;
        // Copied after the retagging, so the links in the copy carry the new tags already.
        const int len = get16(page + subBodyLengthOff(s.pos[t]));
        area[o] = static_cast<uint8_t>(map[t]);
        std::memcpy(area + subBodyLengthOff(o), page + subBodyLengthOff(s.pos[t]), static_cast<std::size_t>(len));
        o = nextSubBody(o, len);
    }
    const int from = body.mainLenOff() + get16(page + body.mainLenOff());
    const int oldLength = body.regionEnd() - from;
    // Never above 0, since the area holds a subset of the old bodies.
    const int delta = o - oldLength;
    const int used = usedLength(page);
    std::memmove(page + from + o, page + from + oldLength, static_cast<std::size_t>(used - from - oldLength));
    std::memcpy(page + from, area, static_cast<std::size_t>(o));
    if (!body.onRoot()) put16(page + body.regionOff, static_cast<uint32_t>(get16(page + body.regionOff) + delta));
    put16(page, static_cast<uint32_t>(used + delta));
    // The tags now run from 0 without gaps, so this is the next free one for appendSubBody.
    page[body.tagCounterOff()] = static_cast<uint8_t>(next);
    return kFound;
}

// Gives the first link that carries the tag. where and link stay untouched when there is none,
// which counts as damage.
int findInternalLink(const BodyLoc &body, uint8_t tag, bool valueLists, BodyLoc &where, NodeView &link) {
    bool found = false;
    forEachRegionNode(body, valueLists, [&](const BodyLoc &b, const NodeView &n) {
        if (n.kind == kKindInternal && n.tag == tag) {
            where = b;
            link = n;
            found = true;
            return false;
        }
        return true;
    });
    return found ? kFound : kDamaged;
}

}  // namespace zul::pages

// Page split: keeps the page of the body an add went into within budget.
//
// After an add, when the body the add's walk reached lies on a segment root
// page and the walk reached it through an internal link (not one that the
// add itself made by converting an inline subtree), or when the page is
// longer than the budget less 400 bytes, the word is located again and the
// page gives a piece away:
//  - a root page: its newest tagged sub-body (with the sub-bodies it links
//    to) becomes the root of a new segment when one is available and the
//    piece links to entries by page reference (those entries move with it),
//    else a new entry of the same segment, or, when the segment has no page
//    left for it, the root of a new segment after all;
//  - an entry: with a segment available the whole entry becomes the root of
//    a new segment (entries it names by page reference move with it);
//    otherwise an entry shorter than the budget less 440 moves whole to
//    another page, and a longer one gives its newest sub-body away.
// The link that named the piece is rewritten. A body without a sub-body to
// give first turns its largest node into an internal link. When nothing can
// be moved (no page, no segment) the page stays as it is, within its room,
// and a later add that does not fit is refused.
#include <cassert>
#include <cstring>

#include "storage/pages/dictionary_ops.h"
#include "storage/pages/page_edit.h"

namespace zul::pages {

namespace {

constexpr int kSplitAbove = kPageBudget - 400;
constexpr int kMoveWholeBelow = kPageBudget - 440;
// Splits one add may cause before the page is left as it is.
constexpr int kMaxSplitsPerAdd = 8;

int segmentAvailable(OpContext &op) {
    PageSet &set = op.trie.cache().set();
    uint8_t *h = op.trie.cache().fetchExisting(0, 0);
    if (h == nullptr) return -1;
    const int limit = get16(h + kOffSegmentLimit);
    const int last = get16(h + kOffLastSegment);
    const int k = set.segmentCount;
    if (limit == 0 || last >= limit || k > limit || k >= set.segmentCapacity) return -1;
    return k;
}

// Lays out page 0 of a new segment k holding a region image (an entry's
// bytes from its tag counter on) and returns it.
uint8_t *newSegmentRoot(OpContext &op, int k, uint16_t parent, const uint8_t *entry, int length,
                        uint32_t words) {
    PageCache &cache = op.trie.cache();
    uint8_t *root = cache.fetch(static_cast<uint16_t>(k), 0);
    if (root == nullptr) return nullptr;
    // The header page is always resident.
    uint8_t *h = cache.fetch(0, 0);
    std::memset(root, 0, kRootHead);
    // The head carries the header's marks, mode and kind.
    std::memcpy(root + kOffOne, h + kOffOne, kOffLastSegment - kOffOne);
    put16(root + kOffUsed, static_cast<uint32_t>(kRootHead + length - kEntryOffBody));
    root[kOffTagCounter] = entry[kEntryOffTagCounter];
    put32(root + kOffWordCount, words);
    std::memcpy(root + kOffRootBodyLength, entry + kEntryOffBody, static_cast<std::size_t>(length - kEntryOffBody));
    cache.set().parentSegment[k] = parent;
    put16(h + kOffLastSegment, static_cast<uint32_t>(k));
    return root;
}

// Moves the entries that the region names by page reference from segment
// from into segment to (which now holds the region), transitively.
bool relocateRefs(OpContext &op, const BodyLoc &region, uint16_t from, int depth) {
    if (depth > kMaxCodes) return false;
    Trie &trie = op.trie;
    bool ok = true;
    forEachRegionNode(region, trie.valueLists(), [&](const BodyLoc &b, const NodeView &n) {
        if (n.kind != kKindExternal) return true;
        if (n.ref >= kSegmentRef) {
            const int seg = n.ref - kSegmentRef;
            if (seg < trie.cache().set().segmentCount)
                trie.cache().set().parentSegment[seg] = region.segment;
            return true;
        }
        BodyLoc src;
        if (trie.entryBody(from, n.ref, src) != kFound) return ok = false;
        const int len = get16(src.page + src.regionOff);
        uint8_t *copy = op.engine.entryBuffer;
        std::memcpy(copy, src.page + src.regionOff, static_cast<std::size_t>(len));
        const int p = pageForEntry(trie, region.segment, len, -1);
        if (p < 0) return ok = false;
        const uint16_t ref = placeEntry(trie, region.segment, p, copy, len);
        stubEntry(src.page, src.regionOff);
        put16(b.page + n.tailPos + 3, ref);
        BodyLoc moved;
        if (trie.entryBody(region.segment, ref, moved) != kFound) return ok = false;
        return ok = relocateRefs(op, moved, from, depth + 1);
    });
    return ok;
}

bool imageHasPageRef(const uint8_t *entry, int length, bool valueLists) {
    // Bodies of the image: main body at 3, sub-bodies after it.
    int lenOff = 3;
    while (lenOff + 2 <= length) {
        const int end = lenOff + get16(entry + lenOff);
        for (int p = lenOff + 2; p < end;) {
            NodeView n;
            if (!parseNode(entry, static_cast<uint16_t>(p), static_cast<uint16_t>(end), valueLists, n)) return false;
            if (n.kind == kKindExternal && n.ref < kSegmentRef) return true;
            p += n.size;
        }
        lenOff = end + 1;
    }
    return false;
}

// Turns the largest node of the region's main body into an internal link to
// a new sub-body, so that the region has a piece to give away.
bool pushDown(OpContext &op, const BodyLoc &region) {
    Trie &trie = op.trie;
    if (tagCount(region) >= 255) return false;
    BodyLoc main = region;
    main.lenOff = region.mainLenOff();
    NodeView best;
    bool have = false;
    const int end = main.end();
    for (int p = main.begin(); p < end;) {
        NodeView n;
        if (!parseNode(main.page, static_cast<uint16_t>(p), static_cast<uint16_t>(end), trie.valueLists(), n))
            return false;
        const bool pushable = n.kind == kKindInline || n.labelBytes > 0;
        if (pushable && (!have || n.size > best.size)) {
            best = n;
            have = true;
        }
        p += n.size;
    }
    if (!have) return false;
    uint8_t *node = op.engine.nodeBuffer;
    uint8_t *sub = op.engine.bodyBuffer;
    int nl = 0;
    int sl = 0;
    const uint8_t tag = static_cast<uint8_t>(tagCount(region));
    uint8_t codes[kMaxNodeCodes + 3];
    const int cc = nodeCodes(main.page, best, codes);
    if (cc < 0) return false;
    if (best.kind == kKindInline && cc == 1) {
        // The inline words become the nodes of the sub-body.
        WordSet &set = op.engine.words2;
        if (trie.nodeWords(main, best, set) != kFound) return false;
        const bool own = best.endsWord();
        nl = writeNodeHead(codes, 1, kKindInternal, node);
        put24(node + nl, static_cast<uint32_t>(set.count - (own ? 1 : 0)) | (own ? kEndsWord : 0));
        node[nl + 3] = tag;
        nl += 4;
        for (int a = own ? 1 : 0; a < set.count;) {
            int z = a + 1;
            while (z < set.count && set.text[z][1] == set.text[a][1]) ++z;
            const int r = encodeBodyNode(set, a, z, 1, trie.valueLists(), sub + sl);
            if (r < 0) return false;
            sl += r;
            a = z;
        }
    } else {
        // The node's first code stays; the rest goes one level down.
        nl = writeNodeHead(codes, 1, kKindInternal, node);
        put24(node + nl, best.words());
        node[nl + 3] = tag;
        nl += 4;
        sl = writeNodeHead(codes + 1, cc - 1, best.kind, sub);
        const int tail = best.pos + best.size - best.tailPos;
        std::memcpy(sub + sl, main.page + best.tailPos, static_cast<std::size_t>(tail));
        sl += tail;
    }
    if (usedLength(main.page) + nl - best.size + sl + 3 > kTransientLimit) return false;
    // Both fit the room checked above, and the region had no sub-body (tag
    // 0 is free).
    [[maybe_unused]] const bool replaced = replaceInBody(main, best.pos, best.size, node, nl, kTransientLimit);
    assert(replaced);
    [[maybe_unused]] const int tag0 = appendSubBody(main, sub, sl, kTransientLimit);
    assert(tag0 == 0);
    return true;
}

// Gives the region's newest sub-body away; region is a body of it.
bool moveNewestSubBody(OpContext &op, BodyLoc region, bool allowSegment) {
    Trie &trie = op.trie;
    // A push-down may take the page to the whole buffer, past the budget; a
    // move that cannot follow it puts the page back as it was.
    uint8_t *before = op.engine.pageCopy;
    const int usedBefore = usedLength(region.page);
    bool pushed = false;
    if (tagCount(region) == 0) {
        std::memcpy(before, region.page, static_cast<std::size_t>(usedBefore));
        if (!pushDown(op, region)) return false;
        pushed = true;
    }
    auto fail = [&]() {
        if (pushed) std::memcpy(region.page, before, static_cast<std::size_t>(usedBefore));
        return false;
    };
    const uint8_t tag = static_cast<uint8_t>(tagCount(region) - 1);
    bool closure[256] = {};
    if (collectClosure(region, tag, closure, trie.valueLists()) != kFound) return fail();
    uint8_t *image = op.engine.entryBuffer;
    const int length = buildEntryImage(region, tag, closure, trie.valueLists(), image);
    if (length < 0) return fail();
    BodyLoc where;
    NodeView link;
    if (findInternalLink(region, tag, trie.valueLists(), where, link) != kFound) return fail();
    const int k = allowSegment ? segmentAvailable(op) : -1;
    uint16_t ref = 0;
    bool toSegment = k >= 0 && imageHasPageRef(image, length, trie.valueLists());
    int p = -1;
    if (!toSegment) {
        p = pageForEntry(trie, region.segment, length, region.pageNo);
        // A segment without a page to spare gives the piece a segment of
        // its own when one is available.
        if (p < 0 || p == region.pageNo) {
            if (k < 0) return fail();
            toSegment = true;
        }
    }
    if (toSegment) {
        if (kRootHead + length - 3 > kPageBudget) return fail();
        // The image is copied into the new root before entries move.
        uint8_t *copy = op.engine.subBodyImage;
        std::memcpy(copy, image, static_cast<std::size_t>(length));
        uint8_t *root = newSegmentRoot(op, k, region.segment, copy, length, link.countField & kCountMask);
        if (root == nullptr) return fail();
        BodyLoc rootBody{root, static_cast<uint16_t>(k), 0, 0, kOffRootBodyLength, 0};
        relocateRefs(op, rootBody, region.segment, 0);
        ref = static_cast<uint16_t>(kSegmentRef + k);
    } else {
        ref = placeEntry(trie, region.segment, p, image, length);
    }
    // The internal link becomes an external link (one byte longer).
    uint8_t node[kMaxNodeCodes + 8];
    const int head = link.tailPos - link.pos;
    std::memcpy(node, where.page + link.pos, static_cast<std::size_t>(head));
    node[0] = static_cast<uint8_t>((node[0] & ~0x60) | kKindExternal);
    put24(node + head, link.countField);
    put16(node + head + 3, ref);
    // One byte more on a page within the budget stays within the buffer, and
    // the region was walked whole by the closure and the link search.
    [[maybe_unused]] const bool replaced = replaceInBody(where, link.pos, link.size, node, head + 5, kTransientLimit);
    assert(replaced);
    [[maybe_unused]] const int dropped = dropSubBodies(region, closure, trie.valueLists(), op.engine.regionBuffer);
    assert(dropped == kFound);
    return true;
}

bool splitEntry(OpContext &op, const BodyLoc &body, const Located &L) {
    Trie &trie = op.trie;
    // The external link that names the entry.
    int parent = -1;
    NodeView link;
    for (int i = L.stepCount - 1; i >= 0; --i) {
        const PathStep &s = L.steps[i];
        if (!parseNode(s.body.page, s.nodePos, s.body.end(), trie.valueLists(), link)) return false;
        if (link.kind == kKindExternal) {
            parent = i;
            break;
        }
    }
    if (parent < 0 || link.ref >= kSegmentRef) return false;
    const PathStep &ps = L.steps[parent];
    uint8_t *page = body.page;
    const int len = get16(page + body.regionOff);
    const int k = segmentAvailable(op);
    if (k >= 0 && kRootHead + len - 3 <= kPageBudget) {
        std::memcpy(op.engine.entryBuffer, page + body.regionOff, static_cast<std::size_t>(len));
        uint8_t *copy = op.engine.splitEntryImage;
        std::memcpy(copy, op.engine.entryBuffer, static_cast<std::size_t>(len));
        uint8_t *root = newSegmentRoot(op, k, body.segment, copy, len, link.countField & kCountMask);
        if (root == nullptr) return false;
        put16(ps.body.page + link.tailPos + 3, static_cast<uint32_t>(kSegmentRef + k));
        stubEntry(page, body.regionOff);
        BodyLoc rootBody{root, static_cast<uint16_t>(k), 0, 0, kOffRootBodyLength, 0};
        relocateRefs(op, rootBody, body.segment, 0);
        return true;
    }
    if (len < kMoveWholeBelow) {
        const int p = pageForEntry(trie, body.segment, len, body.pageNo);
        if (p < 0 || p == body.pageNo) return false;
        std::memcpy(op.engine.entryBuffer, page + body.regionOff, static_cast<std::size_t>(len));
        const uint16_t ref = placeEntry(trie, body.segment, p, op.engine.entryBuffer, len);
        put16(ps.body.page + link.tailPos + 3, ref);
        stubEntry(page, body.regionOff);
        return true;
    }
    return moveNewestSubBody(op, body, false);
}

}  // namespace

bool giveNewestSubBodyAway(OpContext &op, const BodyLoc &region) {
    if (tagCount(region) == 0) return false;
    return moveNewestSubBody(op, region, region.onRoot());
}

void splitAfterAdd(OpContext &op, int internalLinks, const BodyLoc &walked) {
    Trie &trie = op.trie;
    // The add's own walk tells whether a split is due (the change stays in
    // the region of the body it reached); the word is located again only
    // for a split.
    const bool due = (walked.onRoot() && internalLinks > 0 && tagCount(walked) > 0) ||
                     usedLength(walked.page) > kSplitAbove;
    if (!due) return;
    for (int round = 0; round < kMaxSplitsPerAdd; ++round) {
        Located &L = op.engine.located;
        if (trie.locate(op.segment, op.key, op.keyLength, L) != kFound) return;
        const BodyLoc body = L.body;
        // Only the add's own walk counts: once a piece has moved, further
        // rounds run for a full page alone.
        const bool throughLink = round == 0 && body.onRoot() && internalLinks > 0 && tagCount(body) > 0;
        const bool full = usedLength(body.page) > kSplitAbove;
        if (!throughLink && !full) return;
        const bool moved = body.onRoot() ? moveNewestSubBody(op, body, true) : splitEntry(op, body, L);
        if (!moved || !full) return;
    }
}

}  // namespace zul::pages

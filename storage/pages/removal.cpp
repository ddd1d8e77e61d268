// Removal of a word.
//
// The word is located first; an absent word changes nothing. The counts of
// the links on the path and of the segment roots entered are lowered, then
// the word goes: a leaf or inline node is rebuilt from its remaining words
// (a single word becomes a plain leaf, or keeps its nonzero value in a
// one-word inline subtree), a link that ends the word loses its mark, and the
// topmost link on the path under which the word was the only one is cut
// together with everything it names (entries become stubs, segment roots
// get used length 2, sub-bodies leave their entry and the remaining tags are
// renumbered). A link that also ends a word itself is replaced by a leaf.
#include <cstring>

#include "storage/pages/dictionary_ops.h"
#include "storage/pages/page_edit.h"

namespace zul::pages {

namespace {

void freeRegionRefs(Trie &trie, const BodyLoc &region, int depth);

// Frees what an external link names.
void freeExternal(Trie &trie, uint16_t segment, uint16_t ref, int depth) {
    if (depth > kMaxCodes) return;
    BodyLoc target;
    if (ref >= kSegmentRef) {
        const int seg = ref - kSegmentRef;
        if (trie.rootBody(static_cast<uint16_t>(seg), target) != kFound) return;
        freeRegionRefs(trie, target, depth + 1);
        put16(target.page, 2);
        return;
    }
    if (trie.entryBody(segment, ref, target) != kFound) return;
    freeRegionRefs(trie, target, depth + 1);
    // Stubs made meanwhile may have moved the entry on its page.
    if (trie.entryBody(segment, ref, target) != kFound) return;
    stubEntry(target.page, target.regionOff);
}

// Frees everything the external links of a region name.
void freeRegionRefs(Trie &trie, const BodyLoc &region, int depth) {
    uint16_t refs[256];
    int count = 0;
    forEachRegionNode(region, trie.valueLists(), [&](const BodyLoc &, const NodeView &n) {
        if (n.kind == kKindExternal && count < 256) refs[count++] = n.ref;
        return true;
    });
    for (int i = 0; i < count; ++i) freeExternal(trie, region.segment, refs[i], depth);
}

// Collects the external links inside the sub-bodies of closure.
int closureRefs(Trie &trie, const BodyLoc &region, const bool *closure, uint16_t *refs) {
    int count = 0;
    for (int t = 0; t < 256; ++t) {
        if (!closure[t]) continue;
        BodyLoc sub;
        if (trie.subBody(region, static_cast<uint8_t>(t), sub) != kFound) continue;
        const int end = sub.end();
        for (int p = sub.begin(); p < end;) {
            NodeView n;
            if (!parseNode(sub.page, static_cast<uint16_t>(p), static_cast<uint16_t>(end), trie.valueLists(), n))
                break;
            if (n.kind == kKindExternal && count < 256) refs[count++] = n.ref;
            p += n.size;
        }
    }
    return count;
}

}  // namespace

int opRemove(OpContext &op) {
    DictionaryEngine &e = op.engine;
    Trie &trie = op.trie;
    e.result.second[0] = 0;
    e.result.second[1] = 0;
    Located &L = e.located;
    const int r = trie.locate(op.segment, op.key, op.keyLength, L, e.words);
    if (r < 0) return kDamaged;
    if (r != kFound) return kFailed;

    // The topmost link under which the word is the only one.
    int cut = -1;
    NodeView links[kMaxCodes + 1];
    for (int i = 0; i < L.stepCount; ++i) {
        const PathStep &s = L.steps[i];
        if (!parseNode(s.body.page, s.nodePos, s.body.end(), trie.valueLists(), links[i])) return kDamaged;
        // The word lies below every link of its path.
        if ((links[i].countField & kCountMask) == 0) return kDamaged;
        if (links[i].kind == kKindExternal && links[i].ref >= kSegmentRef) {
            const uint8_t *segRoot =
                trie.cache().fetchExisting(static_cast<uint16_t>(links[i].ref - kSegmentRef), 0);
            if (segRoot == nullptr || get32(segRoot + kOffWordCount) == 0) return kDamaged;
        }
        if (cut < 0 && (links[i].countField & kCountMask) == 1) cut = i;
    }
    if (op.wordCount() == 0) return kDamaged;
    const int lowered = cut < 0 ? L.stepCount : cut;

    // Build the replacement bytes before anything changes.
    uint8_t *node = e.nodeBuffer;
    int newLength = 0;
    BodyLoc body;
    NodeView target;
    bool clearMark = false;
    if (cut >= 0) {
        body = L.steps[cut].body;
        target = links[cut];
        if (target.endsWord()) {
            // The link's own word stays, as a leaf.
            uint8_t codes[kMaxNodeCodes + 3];
            const int cc = nodeCodes(body.page, target, codes);
            if (cc < 0) return kDamaged;
            newLength = writeNodeHead(codes, cc, kKindLeaf, node);
            // Report the word that stays, before and after (value 0).
            int kp = 0;
            for (int i = 0; i <= cut; ++i) {
                uint8_t c[kMaxNodeCodes + 3];
                kp += nodeCodes(L.steps[i].body.page, links[i], c);
            }
            auto *second = reinterpret_cast<uint8_t *>(e.result.second);
            for (int copy = 0; copy < 2; ++copy) {
                uint8_t *w = second + copy * (kp + 2);
                std::memcpy(w, op.key, static_cast<std::size_t>(kp));
                w[kp] = 0x80;
                w[kp + 1] = 0;
            }
        }
    } else {
        body = L.body;
        target = L.node;
        if (target.isLink()) {
            clearMark = true;
        } else {
            WordSet &set = e.words;
            if (trie.nodeWords(body, target, set) != kFound) return kDamaged;
            const int at = L.position;
            for (int i = at; i + 1 < set.count; ++i) {
                std::memcpy(set.text[i], set.text[i + 1], set.length[i + 1]);
                set.length[i] = set.length[i + 1];
                set.value[i] = set.value[i + 1];
            }
            --set.count;
            if (set.count > 0) {
                newLength = encodeBodyNode(set, 0, set.count, 0, trie.valueLists(), node);
                if (newLength < 0) return kFailed;
            }
        }
    }
    if (!clearMark && usedLength(body.page) + newLength - target.size > kEditLimit) return kFailed;
    // The sub-bodies a cut internal link names, found before anything changes.
    bool closure[256] = {};
    const bool cutsInternal = cut >= 0 && target.kind == kKindInternal;
    if (cutsInternal && collectClosure(body, target.tag, closure, trie.valueLists()) != kFound)
        return kDamaged;

    uint8_t *root = op.root();
    put32(root + kOffWordCount, get32(root + kOffWordCount) - 1);
    for (int i = 0; i < lowered; ++i) {
        const PathStep &s = L.steps[i];
        put24(s.body.page + links[i].tailPos, links[i].countField - 1);
        if (links[i].kind == kKindExternal && links[i].ref >= kSegmentRef) {
            uint8_t *segRoot = trie.cache().fetchExisting(static_cast<uint16_t>(links[i].ref - kSegmentRef), 0);
            put32(segRoot + kOffWordCount, get32(segRoot + kOffWordCount) - 1);
        }
    }
    if (clearMark) {
        put24(body.page + target.tailPos, target.countField & ~kEndsWord);
        return kFound;
    }
    // A removal only shortens the body; a page whose edit fails is damaged.
    if (cut < 0) return replaceInBody(body, target.pos, target.size, node, newLength) ? kFound : kDamaged;
    // Cut the link first, then free what it named.
    if (cutsInternal) {
        uint16_t refs[256];
        const int count = closureRefs(trie, body, closure, refs);
        const uint16_t segment = body.segment;
        if (!replaceInBody(body, target.pos, target.size, node, newLength)) return kDamaged;
        if (dropSubBodies(body, closure, trie.valueLists(), op.engine.regionBuffer) != kFound) return kDamaged;
        for (int i = 0; i < count; ++i) freeExternal(trie, segment, refs[i], 1);
    } else {
        const uint16_t ref = target.ref;
        const uint16_t segment = body.segment;
        if (!replaceInBody(body, target.pos, target.size, node, newLength)) return kDamaged;
        freeExternal(trie, segment, ref, 0);
    }
    return kFound;
}

}  // namespace zul::pages

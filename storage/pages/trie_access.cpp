#include "storage/pages/trie_access.h"

#include <algorithm>
#include <cstring>

namespace zul::pages {

namespace {
// The largest used length a page buffer can hold.
constexpr int kMaxUsed = kWritablePageBuffer - 1;

bool sameBody(const BodyLoc &a, const BodyLoc &b) {
    return a.segment == b.segment && a.pageNo == b.pageNo && a.lenOff == b.lenOff;
}

bool validBody(const uint8_t *page, int lenOff, int regionEnd) {
    const int len = get16(page + lenOff);
    return len >= 2 && lenOff + len <= regionEnd;
}
}  // namespace

int Trie::rootBody(uint16_t segment, BodyLoc &out) {
    uint8_t *page = cache_.fetchExisting(segment, 0);
    if (page == nullptr) return kDamaged;
    const int used = usedLength(page);
    if (used < kOffRootBody || used > kMaxUsed || !validBody(page, kOffRootBodyLength, used))
        return kDamaged;
    out = BodyLoc{page, segment, 0, 0, kOffRootBodyLength, 0};
    return kFound;
}

int Trie::entryBody(uint16_t segment, uint16_t ref, BodyLoc &out) {
    const int pageNo = ref >> 3;
    const int entry = ref & 7;
    if (pageNo == 0) return kDamaged;
    uint8_t *page = cache_.fetchExisting(segment, static_cast<uint32_t>(pageNo));
    if (page == nullptr) return kDamaged;
    const int used = usedLength(page);
    if (used > kMaxUsed) return kDamaged;
    int off = 2;
    for (int i = 0; i < entry; ++i) {
        const int len = off + 2 <= used ? get16(page + off) : 0;
        if (len < 2 || off + len > used) return kDamaged;
        off += len;
    }
    if (off + kMinEntryLength > used) return kDamaged;
    const int len = get16(page + off);
    if (len < kMinEntryLength || off + len > used || !validBody(page, entryBodyOff(off), off + len))
        return kDamaged;
    out = BodyLoc{page, segment, static_cast<uint16_t>(pageNo), static_cast<uint16_t>(off),
                  static_cast<uint16_t>(entryBodyOff(off)), static_cast<uint8_t>(entry)};
    return kFound;
}

int Trie::subBody(const BodyLoc &in, uint8_t tag, BodyLoc &out) {
    const uint8_t *page = in.page;
    int pos = in.mainLenOff() + get16(page + in.mainLenOff());
    const int end = in.regionEnd();
    while (subBodyNodesOff(pos) <= end) {
        const int len = get16(page + subBodyLengthOff(pos));
        if (len < 2 || nextSubBody(pos, len) > end) return kDamaged;
        if (page[pos] == tag) {
            out = in;
            out.lenOff = static_cast<uint16_t>(subBodyLengthOff(pos));
            return kFound;
        }
        pos = nextSubBody(pos, len);
    }
    return kDamaged;
}

int Trie::follow(const BodyLoc &from, const NodeView &link, BodyLoc &out) {
    if (link.kind == kKindInternal) return subBody(from, link.tag, out);
    if (link.ref >= kSegmentRef) {
        const int seg = link.ref - kSegmentRef;
        if (seg >= cache_.set().segmentCount) return kDamaged;
        return rootBody(static_cast<uint16_t>(seg), out);
    }
    return entryBody(from.segment, link.ref, out);
}

namespace {

// The head of one inline node: its node byte and label.
struct InlineHead {
    uint8_t codes[kMaxNodeCodes + 3];
    int count = 0;   // codes of the node
    int next = 0;    // position after the head
    uint8_t kind = 0;
};

// Reads the head at pos (not a level's end) of a level whose path holds
// pathLength codes and whose previous sibling began with previousFirst (-1
// for the first). False when damaged: out of order, a label that runs past
// end or does not unpack, a path longer than a word. Without wantCodes the
// label is checked and counted but its codes are not written.
bool readInlineHead(const uint8_t *page, int pos, int end, int pathLength, int previousFirst, InlineHead &h,
                    bool wantCodes = true) {
    const uint8_t b = page[pos];
    h.count = 1;
    h.codes[0] = static_cast<uint8_t>(0x80 + (b & 0x1F));
    if (h.codes[0] <= previousFirst) return false;
    int p = pos + 1;
    if (b & kHasLabel) {
        if (p >= end) return false;
        const int ls = labelSize(page[p]);
        if (ls < 1 || p + ls > end) return false;
        const int n = wantCodes ? unpackLabel(page + p, ls, h.codes + 1) : labelCodeCount(page + p, ls);
        if (n < 0) return false;
        h.count += n;
        p += ls;
    }
    if (pathLength + h.count > kMaxCodes) return false;
    h.kind = b & 0x60;
    h.next = p;
    return true;
}

// Room of a path that readInlineLevel reads onto: the codes of a word and
// a whole label unpacked past them (the depth is checked after).
constexpr int kInlinePathRoom = kCodedRoom + kMaxNodeCodes + 3;

// Reads one level of inline nodes in preorder, adding every word to set
// (with oneNode, only the first node of the level and its children).
// Returns the position after them, or -1 when damaged. The first codes of
// the siblings of a level must rise strictly, so that the words come out in
// strict order: every rebuild of the node relies on it.
int readInlineLevel(const uint8_t *page, int pos, int end, uint8_t *path, int pathLength,
                    WordSet &set, int depthLeft, bool oneNode = false) {
    if (depthLeft <= 0) return -1;
    int previousFirst = -1;
    while (pos < end) {
        const uint8_t b = page[pos];
        if (b == 0) return pos + 1;
        // The node's codes are unpacked onto the path (kInlinePathRoom).
        uint8_t *codes = path + pathLength;
        int count = 1;
        codes[0] = static_cast<uint8_t>(0x80 + (b & 0x1F));
        if (codes[0] <= previousFirst) return -1;
        previousFirst = codes[0];
        int p = pos + 1;
        if (b & kHasLabel) {
            if (p >= end) return -1;
            const int ls = labelSize(page[p]);
            if (ls < 1 || p + ls > end) return -1;
            const int n = unpackLabel(page + p, ls, codes + 1);
            if (n < 0) return -1;
            count += n;
            p += ls;
        }
        if (pathLength + count > kMaxCodes) return -1;
        const int here = pathLength + count;
        const uint8_t kind = b & 0x60;
        if (kind != kKindLeaf) {
            if (set.count >= WordSet::kCapacity) return -1;
            std::memcpy(set.text[set.count], path, static_cast<std::size_t>(here));
            set.length[set.count] = static_cast<uint8_t>(here);
            set.value[set.count] = 0;
            ++set.count;
        }
        pos = p;
        if (kind == kKindLeaf || kind == kKindInline) {
            pos = readInlineLevel(page, pos, end, path, here, set, depthLeft - 1);
            if (pos < 0) return -1;
        } else if (kind == kKindExternal) {
            return pos;
        }
        if (oneNode) return pos;
    }
    return pos;
}

}  // namespace

int Trie::nodeWords(const BodyLoc &body, const NodeView &node, WordSet &set) {
    set.count = 0;
    uint8_t path[kInlinePathRoom];
    const int cc = nodeCodes(body.page, node, path);
    if (cc < 0) return kDamaged;
    if (node.kind == kKindLeaf) {
        std::memcpy(set.text[0], path, static_cast<std::size_t>(cc));
        set.length[0] = static_cast<uint8_t>(cc);
        set.value[0] = 0;
        set.count = 1;
        return kFound;
    }
    if (node.endsWord()) {
        std::memcpy(set.text[0], path, static_cast<std::size_t>(cc));
        set.length[0] = static_cast<uint8_t>(cc);
        set.value[0] = 0;
        set.count = 1;
    }
    if (readInlineLevel(body.page, node.inlineNodesPos(), node.inlineEnd(), path, cc, set,
                        kMaxCodes + 1) < 0)
        return kDamaged;
    if (set.count != (node.countByte & kInlineCountMask)) return kDamaged;
    if (valueLists_)
        for (int i = 0; i < set.count; ++i) set.value[i] = body.page[node.valuesPos + i];
    return kFound;
}

// Searches the words of a leaf or inline node for key (its codes from the
// node's first code on) in place, walking the inline levels, without
// decoding the words. index: the number of the node's words below the key
// (its position when found); lcp: the longest common prefix of the key with
// the words the ordered scan passes up to the first that is not below it, as
// searchWordSet gives it. The whole node is read and its structure checked
// as nodeWords checks it (sibling order, sizes, depth, the word count), so a
// damaged node gives kDamaged whatever the key; the codes of a label are
// unpacked and checked only where the key is compared with them.
namespace {

// kNote: note the place (the walk of a find that only counts does none of it).
template <bool kNote>
int searchInNode(const BodyLoc &body, const NodeView &node, const uint8_t *key, int keyLength, int &index, int &lcp,
                 bool &found, NodePlace *place) {
    if constexpr (kNote) {
        place->sound = false;
        place->top = -1;
    }
    index = 0;
    lcp = 0;
    found = false;
    uint8_t codes[kMaxNodeCodes + 3];
    const int cc = nodeCodes(body.page, node, codes);
    if (cc < 0) return kDamaged;
    int m = 0;
    while (m < cc && m < keyLength && codes[m] == key[m]) ++m;
    // Words below the key not yet counted, once the answer is decided.
    bool decided = false;
    int before = 0;
    int words = 0;
    const bool own = node.kind == kKindLeaf || node.endsWord();
    auto decide = [&](int common) {
        lcp = std::max(lcp, common);
        index = before;
        decided = true;
    };
    // How the first level of inline nodes relates to the key.
    bool compareFirst = false;
    bool belowFirst = false;
    if (m < cc) {
        if (m == keyLength || key[m] < codes[m])
            decide(m);
        else
            lcp = m, belowFirst = true;
    }
    if (own) {
        ++words;
        if (!decided) {
            if (belowFirst) {
                ++before;
            } else if (keyLength == cc) {
                found = true;
                decide(cc);
            } else {
                ++before;
                lcp = std::max(lcp, cc);
            }
        }
    }
    if (!decided && !belowFirst) {
        if (keyLength == cc)
            decide(keyLength);
        else
            compareFirst = true;
    }
    if (node.kind == kKindLeaf) {
        if (!decided) decide(lcp);
        if constexpr (kNote) place->sound = true;
        return kFound;
    }

    struct Level {
        int depth;       // codes of the path before this level's nodes
        bool compare;    // the path equals the key's codes before depth
        bool below;      // every word of the level lies below the key
        int previous;    // first code of the previous sibling
        int real;        // depth with the codes of the labels not unpacked
        int head;        // node byte of the level's current node
    };
    Level levels[kMaxCodes + 2];
    int top = 0;
    levels[0] = Level{cc, compareFirst, belowFirst, -1, cc, 0};
    // Whether the node also passes the checks of nodeWords that a search
    // leaves out (the labels off the key's path, the depth they give).
    [[maybe_unused]] bool sound = true;
    [[maybe_unused]] bool placed = false;
    const uint8_t *page = body.page;
    int pos = node.inlineNodesPos();
    const int end = node.inlineEnd();
    while (pos < end && top >= 0) {
        const uint8_t b = page[pos];
        if (b == 0) {
            ++pos;
            --top;
            continue;
        }
        Level &L = levels[top];
        uint8_t here[kMaxNodeCodes + 3];
        here[0] = static_cast<uint8_t>(0x80 + (b & 0x1F));
        if (here[0] <= L.previous) return kDamaged;
        L.previous = here[0];
        // Labels are unpacked only where the key is compared; elsewhere
        // their size is enough to step on.
        const bool compared = !decided && L.compare;
        if constexpr (kNote) L.head = pos;
        int count = 1;
        int realCount = 1;
        int p = pos + 1;
        if (b & kHasLabel) {
            if (p >= end) return kDamaged;
            const int ls = labelSize(page[p]);
            if (ls < 1 || p + ls > end) return kDamaged;
            if (compared) {
                const int n = unpackLabel(page + p, ls, here + 1);
                if (n < 0) return kDamaged;
                count += n;
                realCount = count;
            } else if constexpr (kNote) {
                const int n = labelCodeCount(page + p, ls);
                if (n < 0) sound = false;
                realCount += std::max(n, 0);
            }
            p += ls;
        }
        if (L.depth + count > kMaxCodes) return kDamaged;
        if constexpr (kNote)
            if (L.real + realCount > kMaxCodes) sound = false;
        pos = p;
        const uint8_t kind = b & 0x60;
        const bool word = kind != kKindLeaf;
        const bool children = kind == kKindLeaf || kind == kKindInline;
        if (word) ++words;
        bool childCompare = false;
        bool childBelow = L.below;
        if (!decided) {
            if (L.below) {
                if (word) ++before;
            } else if (L.compare) {
                const int d = L.depth;
                int j = 0;
                while (j < count && d + j < keyLength && here[j] == key[d + j]) ++j;
                if (j < count) {
                    if (d + j == keyLength || key[d + j] < here[j]) {
                        decide(d + j);
                    } else {
                        lcp = std::max(lcp, d + j);
                        if (word) ++before;
                        childBelow = true;
                    }
                } else if (d + count == keyLength) {
                    if (word) {
                        found = true;
                        decide(keyLength);
                    } else {
                        decide(keyLength);
                    }
                } else {
                    if (word) ++before;
                    lcp = std::max(lcp, d + count);
                    if (children)
                        childCompare = true;
                    else
                        decide(lcp);
                }
            } else {
                // A level after the key's path: its words are above the key.
                decide(lcp);
            }
        }
        if (kNote && decided && word && !placed && words - 1 == index) {
            // The word at index: the first word from where the answer was decided.
            placed = true;
            place->top = top;
            place->after = static_cast<uint16_t>(pos);
            for (int i = 0; i <= top; ++i) place->heads[i] = static_cast<uint16_t>(levels[i].head);
        }
        if (children) {
            if (top + 1 >= kMaxCodes + 2) return kDamaged;
            levels[top + 1] = Level{L.depth + count, childCompare, childBelow, -1, L.real + realCount, 0};
            ++top;
        } else if (kind == kKindExternal) {
            --top;  // the level ends after this word
        }
    }
    if (words > WordSet::kCapacity || words != (node.countByte & kInlineCountMask)) return kDamaged;
    if (!decided) decide(lcp);
    if constexpr (kNote) place->sound = sound;
    return kFound;
}

// The bytes of the head of an inline node at pos (of a checked page): its
// node byte and its label.
int headSize(const uint8_t *page, int pos) { return page[pos] & kHasLabel ? 1 + labelSize(page[pos + 1]) : 1; }

// Steps over the subtree of the inline node whose head (node byte head)
// ends at next, adding its words and those under it to words; returns the
// position after the subtree. Only for a node of a checked page.
int stepOverCheckedSubtree(const uint8_t *page, int next, int end, uint8_t head, int &words) {
    const uint8_t kind = head & 0x60;
    if (kind != kKindLeaf) ++words;
    int pos = next;
    if (kind != kKindLeaf && kind != kKindInline) return pos;
    int open = 1;  // levels of the subtree not yet ended
    while (open > 0 && pos < end) {
        const uint8_t b = page[pos];
        if (b == 0) {
            ++pos;
            --open;
            continue;
        }
        const uint8_t k = b & 0x60;
        if (k != kKindLeaf) ++words;
        pos += headSize(page, pos);
        if (k == kKindLeaf || k == kKindInline)
            ++open;
        else if (k == kKindExternal)
            --open;  // the level ends after this word
    }
    return pos;
}

// The node bytes of the levels down to a word of an inline node of a
// checked page, walking from pos, where heads[0, top) hold the heads of the
// levels above pos (top: pos's level): the word skip words on (0: the first
// word from pos). Only node bytes and label sizes are read. Returns the
// word's level, or -1 when the node has no such word.
int trustedHeadsFrom(const uint8_t *page, int pos, int end, int top, int skip, uint16_t *heads) {
    while (pos < end && top >= 0) {
        const uint8_t b = page[pos];
        if (b == 0) {
            ++pos;
            --top;
            continue;
        }
        heads[top] = static_cast<uint16_t>(pos);
        const uint8_t kind = b & 0x60;
        if (kind != kKindLeaf && skip-- == 0) return top;
        pos += headSize(page, pos);
        if (kind == kKindLeaf || kind == kKindInline)
            ++top;
        else if (kind == kKindExternal)
            --top;
    }
    return -1;
}

// searchInNode's answers for an inline node of a checked page (see
// Trie::checkedRoom): the walk follows the key and ends where the answer
// is decided, stepping over the subtrees of siblings below the key by their
// heads alone; the checks are left out, as the node is known to pass them.
// kNote: the place of the word at index is noted as searchInNode notes it,
// from where the walk ended.
template <bool kNote>
int searchCheckedNode(const uint8_t *page, const NodeView &node, const uint8_t *key, int keyLength, int &index,
                      int &lcp, bool &found, NodePlace *place) {
    found = false;
    index = 0;
    uint8_t codes[kMaxNodeCodes + 3];
    const int cc = nodeCodes(page, node, codes);
    if (cc < 0) return kDamaged;
    const int own = node.endsWord() ? 1 : 0;
    // The word at index is the first one in preorder from resume (-1: none),
    // under the heads [0, top) of the levels the walk went down.
    int resume = -1;
    int top = 0;
    [[maybe_unused]] uint16_t *heads = kNote ? place->heads : nullptr;
    const int end = node.inlineEnd();
    auto finish = [&] {
        if constexpr (kNote) {
            place->sound = true;
            place->top = index >= own && resume >= 0 ? trustedHeadsFrom(page, resume, end, top, 0, heads) : -1;
            if (place->top >= 0) {
                const int h = heads[place->top];
                place->after = static_cast<uint16_t>(h + headSize(page, h));
            }
        }
        return kFound;
    };
    int m = 0;
    while (m < cc && m < keyLength && codes[m] == key[m]) ++m;
    lcp = m;
    if (m < cc) {
        // The key leaves the node's own codes: below or above all its words.
        if (m < keyLength && key[m] > codes[m])
            index = static_cast<int>(node.words());
        else
            resume = node.inlineNodesPos();
        return finish();
    }
    if (keyLength == cc) {
        found = own != 0;
        resume = node.inlineNodesPos();
        return finish();
    }
    int before = own;
    int d = cc;  // key codes matched before the current level; the key is longer
    int pos = node.inlineNodesPos();
    while (pos < end) {
        const uint8_t b = page[pos];
        if (b == 0) {
            // The level ends below the key.
            resume = pos;
            break;
        }
        const uint8_t first = static_cast<uint8_t>(0x80 + (b & 0x1F));
        const uint8_t kind = b & 0x60;
        int p = pos + 1;
        if (first < key[d]) {
            // The sibling and its subtree lie below the key (lcp stays: the
            // key's codes before d are matched already).
            if (b & kHasLabel) p += labelSize(page[p]);
            if (kind == kKindLeaf || kind == kKindInline) {
                pos = stepOverCheckedSubtree(page, p, end, b, before);
                continue;
            }
            // A word without children.
            ++before;
            pos = p;
            if (kind == kKindExternal) {
                // The level ends after it.
                resume = pos;
                --top;
                break;
            }
            continue;
        }
        if (first > key[d]) {
            resume = pos;
            break;
        }
        int count = 1;
        uint8_t here[kMaxNodeCodes + 3];
        here[0] = first;
        if (b & kHasLabel) {
            const int ls = labelSize(page[p]);
            count += unpackLabel(page + p, ls, here + 1);
            p += ls;
        }
        int j = 1;
        while (j < count && d + j < keyLength && here[j] == key[d + j]) ++j;
        if (j < count && (d + j == keyLength || key[d + j] < here[j])) {
            lcp = std::max(lcp, d + j);
            resume = pos;
            break;
        }
        if (j < count) {
            // The sibling and its subtree lie below the key.
            lcp = std::max(lcp, d + j);
            pos = stepOverCheckedSubtree(page, p, end, b, before);
            if (kind == kKindExternal) {
                // The level ends after it.
                resume = pos;
                --top;
                break;
            }
            continue;
        }
        const bool word = kind != kKindLeaf;
        if (d + count == keyLength) {
            found = word;
            lcp = keyLength;
            resume = pos;
            break;
        }
        if (word) ++before;
        lcp = std::max(lcp, d + count);
        if (kind != kKindLeaf && kind != kKindInline) {
            // A word without children, below the key: on after it.
            resume = p;
            if (kind == kKindExternal) --top;
            break;
        }
        if constexpr (kNote) heads[top] = static_cast<uint16_t>(pos);
        ++top;
        d += count;  // on into the children
        pos = p;
    }
    index = before;
    return finish();
}

}  // namespace

namespace {

// One level of an in-place walk over the inline nodes of a node.
struct InlineLevel {
    int depth;     // codes of the path before this level's nodes
    int previous;  // first code of the previous sibling
    int head;      // node byte of the level's current node
};

// Where an in-place walk over the inline nodes of a node met a word: the
// heads of the levels down to it, and the position after its head.
struct InlineWordAt {
    InlineLevel levels[kMaxCodes + 2];
    int top = -1;  // levels[0, top] lead to the word; -1: not met
    int after = 0;
};

// Walks the inline nodes of node (its codes being depth codes of the path,
// words of its own counted as ownWords) in preorder, with the checks of
// readInlineLevel (sibling order, labels checked and counted, depth), up to
// the word index (from 0, the node's own words first), whose heads it notes
// in at. With whole the walk goes on to the node's end and checks its word
// count as nodeWords does. False when damaged; at.top stays -1 when the
// word is not met (or is the node's own). deepest (when given) is raised to
// the codes of the deepest word walked.
bool walkInlineNodes(const uint8_t *page, const NodeView &node, int depth, int ownWords, int index, bool whole,
                     InlineWordAt &at, int *deepest = nullptr) {
    int words = ownWords;
    bool met = index < ownWords;
    if (met && !whole) return true;
    InlineLevel copy[kMaxCodes + 2];
    // Once the word is met, at keeps the levels down to it (none for the
    // node's own word) and the walk goes on in a copy.
    InlineLevel *levels = met ? copy : at.levels;
    int top = 0;
    levels[0] = InlineLevel{depth, -1, 0};
    int pos = node.inlineNodesPos();
    const int end = node.inlineEnd();
    while (pos < end && top >= 0) {
        const uint8_t b = page[pos];
        if (b == 0) {
            ++pos;
            --top;
            continue;
        }
        InlineLevel &L = levels[top];
        const int first = 0x80 + (b & 0x1F);
        if (first <= L.previous) return false;
        L.previous = first;
        L.head = pos;
        int count = 1;
        int p = pos + 1;
        if (b & kHasLabel) {
            if (p >= end) return false;
            const int ls = labelSize(page[p]);
            if (ls < 1 || p + ls > end) return false;
            const int n = labelCodeCount(page + p, ls);
            if (n < 0) return false;
            count += n;
            p += ls;
        }
        if (L.depth + count > kMaxCodes) return false;
        if (deepest != nullptr) *deepest = std::max(*deepest, L.depth + count);
        pos = p;
        const uint8_t kind = b & 0x60;
        if (kind != kKindLeaf) {
            if (!met && words == index) {
                met = true;
                at.top = top;
                at.after = pos;
                // The nodes after the word are not read: a read by number stops here.
                if (!whole) return true;
                std::memcpy(copy, levels, sizeof(InlineLevel) * static_cast<std::size_t>(top + 1));
                levels = copy;
            }
            if (++words > WordSet::kCapacity && whole) return false;
        }
        if (kind == kKindLeaf || kind == kKindInline) {
            if (top + 1 >= kMaxCodes + 2) return false;
            levels[top + 1] = InlineLevel{L.depth + count, -1, 0};
            ++top;
        } else if (kind == kKindExternal) {
            --top;  // the level ends after this word
        }
    }
    if (whole && words != (node.countByte & kInlineCountMask)) return false;
    return met;
}

// The codes of the inline node whose head (checked) is at pos.
int headCodeCount(const uint8_t *page, int pos) {
    return page[pos] & kHasLabel ? 1 + labelCodeCount(page + pos + 1, labelSize(page[pos + 1])) : 1;
}

// Writes the codes of the heads levels[0, top] of an in-place walk into
// path (whose room holds them: the walk checked their depth and labels).
void unpackHeads(const uint8_t *page, const InlineLevel *levels, int top, uint8_t *path) {
    for (int i = 0; i <= top; ++i) {
        const int h = levels[i].head;
        path[levels[i].depth] = static_cast<uint8_t>(0x80 + (page[h] & 0x1F));
        if (page[h] & kHasLabel) unpackLabel(page + h + 1, labelSize(page[h + 1]), path + levels[i].depth + 1);
    }
}

// The node bytes of the levels down to the word index (from 0, the node's
// own words ownWords first) of a node of a checked page; -1 when the node
// has no such word.
int trustedWordHeads(const uint8_t *page, const NodeView &node, int ownWords, int index, uint16_t *heads) {
    if (index < ownWords) return -1;
    return trustedHeadsFrom(page, node.inlineNodesPos(), node.inlineEnd(), 0, index - ownWords, heads);
}

// Writes the codes of the heads [0, top] (of a checked walk) into path from
// depth on; returns the depth after them.
int unpackHeadsAt(const uint8_t *page, const uint16_t *heads, int top, uint8_t *path, int depth) {
    for (int i = 0; i <= top; ++i) {
        const int h = heads[i];
        path[depth++] = static_cast<uint8_t>(0x80 + (page[h] & 0x1F));
        if (page[h] & kHasLabel) depth += unpackLabel(page + h + 1, labelSize(page[h + 1]), path + depth);
    }
    return depth;
}

}  // namespace

int Trie::searchNode(const BodyLoc &body, const NodeView &node, const uint8_t *key, int keyLength, int &index,
                     int &lcp, bool &found, NodePlace *place) {
    if (checkMarks_ && node.kind == kKindInline && checkedRoom(body) >= 0) {
        if (place == nullptr) return searchCheckedNode<false>(body.page, node, key, keyLength, index, lcp, found, place);
        place->sound = false;
        place->top = -1;
        return searchCheckedNode<true>(body.page, node, key, keyLength, index, lcp, found, place);
    }
    return place != nullptr ? searchInNode<true>(body, node, key, keyLength, index, lcp, found, place)
                            : searchInNode<false>(body, node, key, keyLength, index, lcp, found, place);
}

namespace {

// Folds into room the room (Trie::checkedRoom) of the inline nodes of the
// body whose length field is at lenOff, in a region that ends at
// regionEnd. False when the body or one of its nodes fails a check.
bool foldBodyRoom(const uint8_t *page, int lenOff, int regionEnd, bool valueLists, int &room) {
    if (!validBody(page, lenOff, regionEnd)) return false;
    BodyLoc body{const_cast<uint8_t *>(page), 0, 0, 0, static_cast<uint16_t>(lenOff), 0};
    int pos = body.begin();
    const int end = body.end();
    while (pos < end) {
        NodeView n;
        if (!parseNode(page, static_cast<uint16_t>(pos), static_cast<uint16_t>(end), valueLists, n)) return false;
        pos += n.size;
        if (n.kind != kKindInline) continue;
        uint8_t codes[kMaxNodeCodes + 3];
        int deepest = nodeCodes(page, n, codes);
        if (deepest < 0) return false;
        // The node read whole as nodeWords reads it (no word of it is met).
        InlineWordAt at;
        if (!walkInlineNodes(page, n, deepest, n.endsWord() ? 1 : 0, -1, true, at, &deepest)) return false;
        room = std::min(room, kMaxCodes - deepest);
    }
    return true;
}

// The room of a page's inline nodes, or -1 when one of them, or one of its
// bodies as walks step to them, fails a check.
int pageRoom(const uint8_t *page, bool onRoot, bool valueLists) {
    const int used = usedLength(page);
    if (used > kMaxUsed) return -1;
    int room = kMaxCodes;
    auto region = [&](int mainLenOff, int regionEnd) {
        if (!foldBodyRoom(page, mainLenOff, regionEnd, valueLists, room)) return false;
        int pos = mainLenOff + get16(page + mainLenOff);
        while (subBodyNodesOff(pos) <= regionEnd) {
            const int len = get16(page + subBodyLengthOff(pos));
            if (len < 2 || nextSubBody(pos, len) > regionEnd ||
                !foldBodyRoom(page, subBodyLengthOff(pos), nextSubBody(pos, len), valueLists, room))
                return false;
            pos = nextSubBody(pos, len);
        }
        return true;
    };
    if (onRoot) return used >= kOffRootBody && region(kOffRootBodyLength, used) ? room : -1;
    for (int off = 2; off < used;) {
        const int len = off + 2 <= used ? get16(page + off) : 0;
        if (len < 2 || off + len > used) return -1;
        // A stub (a moved entry) holds no body.
        if (len >= kMinEntryLength && !region(entryBodyOff(off), off + len)) return -1;
        off += len;
    }
    return room;
}

}  // namespace

// The check mark of a page: 0 not met yet, 1 met once, kRefusedMark checked
// and refused, kRoomMark + room checked. A read-only page keeps it in the
// byte before it, which only a writable page uses (for its entry count). A
// writable page keeps it behind its room, after the change count of its set
// that it holds for (see page_format.h): a mark of an older count is void and
// begins again at 0. Every add and removal of the set begins with a new
// count and its walks neither make nor use marks, so no mark outlives a
// change of the bytes it was made from, wherever in the set's pages the
// change fell; a page buffer is zeroed when it is made (read from the file,
// loaded, or new), so a page read anew is met anew.
constexpr uint8_t kRefusedMark = 2;
constexpr uint8_t kRoomMark = 3;
static_assert(kRoomMark + kMaxCodes <= 255, "the room of a page fits its mark");

namespace {

// The mark byte of a writable page for the set's change count now.
uint8_t &writableMark(uint8_t *page, uint64_t changeCount) {
    uint8_t *at = page - 1 + kWritablePageBuffer;
    uint64_t madeAt = 0;
    std::memcpy(&madeAt, at, sizeof madeAt);
    if (madeAt != changeCount) {
        std::memcpy(at, &changeCount, sizeof changeCount);
        at[sizeof changeCount] = 0;
    }
    return at[sizeof changeCount];
}
static_assert(kWritableCheckMark == sizeof(uint64_t) + 1, "a writable page's mark: its change count and the mark");

}  // namespace

// Kept out of line: the walks that change pages never call it.
[[gnu::noinline]] int Trie::checkedRoom(const BodyLoc &body) {
    const PageSet &set = cache_.set();
    uint8_t &mark = set.readOnly ? body.page[-1] : writableMark(body.page, set.changeCount);
    if (mark >= kRoomMark) return mark - kRoomMark;
    if (mark == kRefusedMark) return -1;
    // A page met once (as by a single find after an open) is not checked.
    if (mark++ == 0) return -1;
    const int room = pageRoom(body.page, body.onRoot(), valueLists_);
    mark = static_cast<uint8_t>(room < 0 ? kRefusedMark : kRoomMark + room);
    return room;
}

int Trie::selectNode(const BodyLoc &body, const NodeView &node, int index, uint8_t *path, int pathLength,
                     int &length, uint8_t &value) {
    uint8_t codes[kMaxNodeCodes + 3];
    const int cc = nodeCodes(body.page, node, codes);
    if (cc < 0 || pathLength + cc > kMaxCodes) return kDamaged;
    std::memcpy(path + pathLength, codes, static_cast<std::size_t>(cc));
    value = 0;
    const int own = node.kind == kKindLeaf || node.endsWord() ? 1 : 0;
    if (index < own) {
        length = pathLength + cc;
        if (valueLists_ && node.kind == kKindInline) value = body.page[node.valuesPos];
        return kFound;
    }
    if (node.kind == kKindLeaf) return kDamaged;
    auto valueOf = [&] { return valueLists_ ? body.page[node.valuesPos + index] : uint8_t{0}; };
    if (checkMarks_ && checkedRoom(body) >= pathLength) {
        // A checked page: only node bytes and label sizes are read up to the word.
        uint16_t heads[kMaxCodes + 2];
        const int top = trustedWordHeads(body.page, node, own, index, heads);
        if (top < 0) return kDamaged;
        length = unpackHeadsAt(body.page, heads, top, path, pathLength + cc);
        value = valueOf();
        return kFound;
    }
    // The labels of the nodes passed are checked and counted; the word's
    // path is unpacked from the heads of its levels once it is found.
    InlineWordAt at;
    if (!walkInlineNodes(body.page, node, pathLength + cc, own, index, false, at)) return kDamaged;
    length = at.levels[at.top].depth + headCodeCount(body.page, at.levels[at.top].head);
    unpackHeads(body.page, at.levels, at.top, path);
    value = valueOf();
    return kFound;
}

int Trie::visitNode(const BodyLoc &body, const NodeView &node, int from, const uint8_t *path, int pathLength,
                    WordVisitor &visitor, uint32_t &delivered, const NodePlace *place) {
    const uint8_t *page = body.page;
    // The path, and room for the node's words (checked to be at most
    // kMaxCodes codes from the node on) behind it.
    uint8_t word[kCodedRoom + kMaxCodes + kMaxNodeCodes + 3];
    std::memcpy(word, path, static_cast<std::size_t>(pathLength));
    const int cc = nodeCodes(page, node, word + pathLength);
    if (cc < 0) return kDamaged;
    const int own = node.kind == kKindLeaf || node.endsWord() ? 1 : 0;
    InlineWordAt at;
    // The heads of the levels down to the word at from, when the node need
    // not be read and checked whole for them.
    const uint16_t *heads = nullptr;
    uint16_t trusted[kMaxCodes + 2];
    if (place != nullptr && place->sound) {
        // The search checked the node whole and noted the heads down to the word.
        at.top = place->top;
        at.after = place->after;
        heads = place->heads;
    } else if (node.kind == kKindInline && checkMarks_ && checkedRoom(body) >= pathLength) {
        // A checked page: only node bytes and label sizes are read up to the word.
        at.top = trustedWordHeads(page, node, own, from, trusted);
        if (at.top >= 0) {
            const int h = trusted[at.top];
            at.after = static_cast<uint16_t>(h + headSize(page, h));
        }
        heads = trusted;
    } else if (node.kind == kKindInline && !walkInlineNodes(page, node, cc, own, from, true, at)) {
        return kDamaged;
    }
    if (heads != nullptr) {
        if (from >= own && at.top < 0) return kDamaged;  // no word at from
        int depth = cc;
        for (int i = 0; i <= at.top; ++i) {
            at.levels[i] = InlineLevel{depth, -1, heads[i]};
            depth += headCodeCount(page, heads[i]);
        }
    }
    int index = from;
    auto emit = [&](int length) {
        if (pathLength + length > kMaxCodes) return kDamaged;
        ++delivered;
        const uint8_t value = valueLists_ && node.kind == kKindInline ? page[node.valuesPos + index] : 0;
        ++index;
        return visitor.visit(word, pathLength + length, value) ? 1 : 0;
    };
    if (from < own) {
        const int r = emit(cc);
        if (r != 1 || node.kind == kKindLeaf) return r;
    }
    // The rest of the node's words in preorder, from the word the check met
    // (or the first level); the node was checked whole above.
    InlineLevel levels[kMaxCodes + 2];
    int top = 0;
    int pos = node.inlineNodesPos();
    levels[0] = InlineLevel{cc, -1, 0};
    uint8_t *codes = word + pathLength;
    if (at.top >= 0) {
        top = at.top;
        std::memcpy(levels, at.levels, sizeof(InlineLevel) * static_cast<std::size_t>(top + 1));
        unpackHeads(page, levels, top, codes);
        pos = at.after;
        const InlineLevel &L = levels[top];
        const int here = L.depth + headCodeCount(page, L.head);
        const int r = emit(here);
        if (r != 1) return r;
        const uint8_t kind = page[L.head] & 0x60;
        if (kind == kKindInline)
            levels[++top] = InlineLevel{here, -1, 0};
        else if (kind == kKindExternal)
            --top;  // the level ends after this word
    }
    const int end = node.inlineEnd();
    while (pos < end && top >= 0) {
        const uint8_t b = page[pos];
        if (b == 0) {
            ++pos;
            --top;
            continue;
        }
        InlineLevel &L = levels[top];
        L.head = pos;
        codes[L.depth] = static_cast<uint8_t>(0x80 + (b & 0x1F));
        int count = 1;
        int p = pos + 1;
        if (b & kHasLabel) {
            const int ls = labelSize(page[p]);
            count += unpackLabel(page + p, ls, codes + L.depth + 1);
            p += ls;
        }
        pos = p;
        const uint8_t kind = b & 0x60;
        if (kind != kKindLeaf) {
            const int r = emit(L.depth + count);
            if (r != 1) return r;
        }
        if (kind == kKindLeaf || kind == kKindInline) {
            levels[top + 1] = InlineLevel{L.depth + count, -1, 0};
            ++top;
        } else if (kind == kKindExternal) {
            --top;
        }
    }
    return 1;
}

int searchWordSet(const WordSet &set, const uint8_t *key, int keyLength, bool &found, int &lcp) {
    auto common = [&](int i) {
        const int n = std::min<int>(set.length[i], keyLength);
        int j = 0;
        while (j < n && set.text[i][j] == key[j]) ++j;
        return j;
    };
    int i = 0;
    found = false;
    lcp = 0;
    for (; i < set.count; ++i) {
        const int j = common(i);
        lcp = std::max(lcp, j);
        const bool equal = j == set.length[i] && j == keyLength;
        if (equal) {
            found = true;
            break;
        }
        const bool below = (j == set.length[i]) || (j < keyLength && set.text[i][j] < key[j]);
        if (!below) break;
    }
    return i;
}

int Trie::locate(uint16_t segment, const uint8_t *key, int keyLength, Located &out, bool searchInNode,
                 bool notePlace) {
    out.result = kAbsent;
    out.before = 0;
    out.stepCount = 0;
    out.hasNode = false;
    out.position = 0;
    out.value = 0;
    out.place.sound = false;
    BodyLoc body;
    int r = rootBody(segment, body);
    if (r != kFound) return r;
    int kp = 0;
    uint32_t before = 0;
    for (;;) {
        int pos = body.begin();
        const int end = body.end();
        out.body = body;
        out.keyPos = kp;
        out.hasNode = false;
        NodeView n;
        bool equal = false;
        if (const BodyIndex::Entry *ix = indexOf(body, out.stepCount)) {
            // The siblings below the key, from the index.
            const int i = ix->firstNotBelow(kp < keyLength ? key[kp] : 0);
            before += ix->before[i];
            pos = i < ix->count ? ix->pos[i] : end;
        }
        while (pos < end) {
            // Siblings below the key are only stepped over.
            const int first = 0x80 + (body.page[pos] & 0x1F);
            if (kp < keyLength && first < key[kp]) {
                int size = 0;
                uint32_t words = 0;
                if (!nodeExtent(body.page, pos, end, valueLists_, size, words)) return kDamaged;
                before += words;
                pos += size;
                continue;
            }
            if (!parseNode(body.page, static_cast<uint16_t>(pos), static_cast<uint16_t>(end),
                           valueLists_, n))
                return kDamaged;
            equal = kp < keyLength && n.first == key[kp];
            break;
        }
        out.insertPos = static_cast<uint16_t>(pos);
        out.nodeBefore = before;
        if (!equal) {
            out.matched = static_cast<uint16_t>(kp);
            out.before = before;
            return out.result = kAbsent;
        }
        out.hasNode = true;
        out.node = n;
        if (!n.isLink()) {
            if (!searchInNode) {
                out.before = before;
                out.matched = static_cast<uint16_t>(kp);
                return out.result = kAbsent;
            }
            bool found = false;
            int lcp = 0;
            int i = 0;
            if (searchNode(body, n, key + kp, keyLength - kp, i, lcp, found, notePlace ? &out.place : nullptr) != kFound)
                return kDamaged;
            out.before = before + static_cast<uint32_t>(i);
            out.matched = static_cast<uint16_t>(kp + lcp);
            out.position = i;
            out.value = found && valueLists_ && n.kind == kKindInline ? body.page[n.valuesPos + i] : 0;
            return out.result = found ? kFound : kAbsent;
        }
        uint8_t codes[kMaxNodeCodes + 3];
        const int cc = nodeCodes(body.page, n, codes);
        if (cc < 0) return kDamaged;
        int j = 1;
        while (j < cc && kp + j < keyLength && codes[j] == key[kp + j]) ++j;
        if (j < cc) {
            out.matched = static_cast<uint16_t>(kp + j);
            if (kp + j < keyLength && key[kp + j] > codes[j]) before += n.words();
            out.before = before;
            return out.result = kAbsent;
        }
        kp += cc;
        out.matched = static_cast<uint16_t>(kp);
        if (kp == keyLength) {
            out.before = before;
            return out.result = n.endsWord() ? kFound : kAbsent;
        }
        if (n.endsWord()) ++before;
        if (out.stepCount > kMaxCodes) return kDamaged;
        out.steps[out.stepCount++] =
            PathStep{body, static_cast<uint16_t>(pos), static_cast<uint16_t>(out.keyPos), before};
        BodyLoc next;
        r = follow(body, n, next);
        if (r != kFound) return kDamaged;
        // A sound trie never enters a body twice on one path.
        for (int i = 0; i < out.stepCount; ++i)
            if (sameBody(out.steps[i].body, next)) return kDamaged;
        body = next;
    }
}

int Trie::visitWords(const BodyLoc &body, uint32_t &skip, uint8_t *path, int pathLength,
                     WordVisitor &visitor, WordSet &scratch) {
    uint32_t delivered = 0;
    return visitBody(body, skip, path, pathLength, visitor, scratch, delivered, 0);
}

// delivered counts the words of the body passed: skipped or visited. A
// child body that is walked to its end must deliver exactly the count of its
// link; otherwise the pages are damaged (and a damaged page could make a
// walk through shared or empty sub-bodies endless).
int Trie::visitBody(const BodyLoc &body, uint32_t &skip, uint8_t *path, int pathLength,
                    WordVisitor &visitor, WordSet &scratch, uint32_t &delivered, int level, int from) {
    int pos = from > 0 ? from : body.begin();
    const int end = body.end();
    NodeView n;
    if (from == 0 && skip > 0) {
        if (const BodyIndex::Entry *ix = indexOf(body, level)) {
            // The nodes of skipped words, from the index.
            const int i = ix->nodeOfWord(skip);
            skip -= ix->before[i];
            delivered += ix->before[i];
            pos = i < ix->count ? ix->pos[i] : end;
        }
    }
    while (pos < end) {
        if (skip > 0) {
            // Nodes of skipped words are only stepped over.
            int size = 0;
            uint32_t w = 0;
            if (!nodeExtent(body.page, pos, end, valueLists_, size, w)) return kDamaged;
            if (skip >= w) {
                skip -= w;
                delivered += w;
                pos += size;
                continue;
            }
        }
        // parseNode refuses what nodeExtent refuses.
        if (!parseNode(body.page, static_cast<uint16_t>(pos), static_cast<uint16_t>(end), valueLists_, n))
            return kDamaged;
        pos += n.size;
        const uint32_t w = n.words();
        if (skip >= w) {  // a node without words
            skip -= w;
            delivered += w;
            continue;
        }
        if (n.isLink()) {
            uint8_t codes[kMaxNodeCodes + 3];
            const int cc = nodeCodes(body.page, n, codes);
            if (cc < 0 || pathLength + cc > kMaxCodes) return kDamaged;
            std::memcpy(path + pathLength, codes, static_cast<std::size_t>(cc));
            if (n.endsWord()) {
                ++delivered;
                if (skip == 0) {
                    if (!visitor.visit(path, pathLength + cc, 0)) return 0;
                } else {
                    --skip;
                }
            }
            BodyLoc child;
            if (follow(body, n, child) != kFound) return kDamaged;
            uint32_t below = 0;
            const int r = visitBody(child, skip, path, pathLength + cc, visitor, scratch, below, level + 1);
            delivered += below;
            if (r != 1) return r;
            if (below != (n.countField & kCountMask)) return kDamaged;
        } else if (visitor.onlyFirst()) {
            int length = 0;
            uint8_t value = 0;
            if (selectNode(body, n, static_cast<int>(skip), path, pathLength, length, value) != kFound)
                return kDamaged;
            ++delivered;
            visitor.visit(path, length, value);
            return 0;
        } else if (skip > 0 || visitor.wanted() < w) {
            const int r = visitNode(body, n, static_cast<int>(skip), path, pathLength, visitor, delivered);
            if (r != 1) return r;
            delivered += skip;
            skip = 0;
        } else {
            if (nodeWords(body, n, scratch) != kFound) return kDamaged;
            for (int i = static_cast<int>(skip); i < scratch.count; ++i) {
                const int len = scratch.length[i];
                if (pathLength + len > kMaxCodes) return kDamaged;
                std::memcpy(path + pathLength, scratch.text[i], static_cast<std::size_t>(len));
                ++delivered;
                if (!visitor.visit(path, pathLength + len, scratch.value[i])) return 0;
            }
            delivered += static_cast<uint32_t>(skip);
            skip = 0;
        }
    }
    return 1;
}

// The walk from the root skipping at.before words steps over the nodes of
// each body before the link the locate followed (they hold the words the
// locate counted before it) and enters that link when the words left to skip
// are fewer than the link's; then it walks the located body with the words
// of that body before the place left to skip. When every link qualifies, the
// same walk is made here from the located body up: each body on the path
// goes on after its link once the body below is walked to its end, with the
// check of the link's count that the walk down makes there.
int Trie::visitFromPlace(uint16_t segment, const Located &at, const uint8_t *key, WordVisitor &visitor,
                         WordSet &scratch) {
    uint8_t path[kCodedRoom];
    uint32_t skip = at.before;
    for (int s = 0; s < at.stepCount; ++s) {
        const PathStep &step = at.steps[s];
        NodeView link;
        // The locate parsed these links: they parse again.
        if (!parseNode(step.body.page, step.nodePos, step.body.end(), valueLists_, link)) return kDamaged;
        const uint32_t nodeBefore = step.childBefore - (link.endsWord() ? 1u : 0u);
        if (at.before - nodeBefore >= link.words()) {
            BodyLoc root;
            if (rootBody(segment, root) != kFound) return kDamaged;
            return visitWords(root, skip, path, 0, visitor, scratch);
        }
    }
    std::memcpy(path, key, static_cast<std::size_t>(at.keyPos));
    const uint32_t innerBefore = at.stepCount > 0 ? at.steps[at.stepCount - 1].childBefore : 0;
    // The located body from the node the locate stopped at: the nodes
    // before it hold nodeBefore - innerBefore words, stepped over and
    // checked by the locate as the walk down steps over them.
    skip = at.before - at.nodeBefore;
    uint32_t delivered = at.nodeBefore - innerBefore;
    int from = at.insertPos;
    if (at.hasNode && !at.node.isLink() && at.place.sound && skip < at.node.words() && !visitor.onlyFirst()) {
        // The node the locate searched, from the word it found on.
        const int r = visitNode(at.body, at.node, static_cast<int>(skip), path, at.keyPos, visitor, delivered,
                                &at.place);
        if (r != 1) return r;
        delivered += skip;
        skip = 0;
        from = at.node.pos + at.node.size;
    }
    int r = visitBody(at.body, skip, path, at.keyPos, visitor, scratch, delivered, at.stepCount, from);
    for (int s = at.stepCount - 1; s >= 0 && r == 1; --s) {
        const PathStep &step = at.steps[s];
        NodeView link;
        if (!parseNode(step.body.page, step.nodePos, step.body.end(), valueLists_, link)) return kDamaged;
        if (delivered != (link.countField & kCountMask)) return kDamaged;
        const uint32_t bodyBefore = s > 0 ? at.steps[s - 1].childBefore : 0;
        // The words of this body up to the link's child, and the child's.
        delivered += step.childBefore - bodyBefore;
        r = visitBody(step.body, skip, path, step.keyPos, visitor, scratch, delivered, s,
                      step.nodePos + link.size);
    }
    return r;
}

// ---- encoding ------------------------------------------------------------------

int commonNodeEnd(const WordSet &set, int from, int to, int depth) {
    // The words are in order, so what all of them share is what the first
    // and the last share.
    const int last = to - 1;
    const int n = std::min<int>(set.length[from], set.length[last]);
    int j = depth;
    while (j < n && set.text[last][j] == set.text[from][j]) ++j;
    return std::min(j, depth + kMaxNodeCodes);
}

namespace {

// Encodes the words [from, to), all longer than depth, as one inline level;
// closes: the last of them ends the level (else more siblings follow).
int encodeInlineLevel(const WordSet &set, int from, int to, int depth, uint8_t *out, bool closes = true) {
    int o = 0;
    int a = from;
    while (a < to) {
        int b = a + 1;
        while (b < to && set.text[b][depth] == set.text[a][depth]) ++b;
        const int e = commonNodeEnd(set, a, b, depth);
        const bool own = set.length[a] == e;
        const bool children = (b - a) > (own ? 1 : 0);
        const bool last = closes && b == to;
        const uint8_t kind = children ? (own ? kKindInline : kKindLeaf)
                                      : (last ? kKindExternal : kKindInternal);
        const int head = writeNodeHead(set.text[a] + depth, e - depth, kind, out + o);
        if (head == 1 && out[o] == 0) {
            // A node byte 0 would read as the end of a level.
            out[o++] = kKindInternal;
            out[o++] = 0;
        } else {
            o += head;
        }
        if (children) {
            o += encodeInlineLevel(set, a + (own ? 1 : 0), b, e, out + o);
            if (last) out[o++] = 0;
        }
        if (o > kMaxInlineLength + kMaxNodeCodes) return o;  // caller refuses it
        a = b;
    }
    return o;
}

}  // namespace

int encodeBodyNode(const WordSet &set, int from, int to, int depth, bool valueLists, uint8_t *out) {
    const int n = to - from;
    const int e = commonNodeEnd(set, from, to, depth);
    const bool own = set.length[from] == e;
    if (n == 1 && own && (!valueLists || set.value[from] == 0))
        return writeNodeHead(set.text[from] + depth, e - depth, kKindLeaf, out);
    if (n > kMaxInlineWords) return -1;
    int o = writeNodeHead(set.text[from] + depth, e - depth, kKindInline, out);
    const int countAt = o;
    o += 2;
    o += encodeInlineLevel(set, from + (own ? 1 : 0), to, e, out + o);
    const int length = o - countAt;
    if (length > kMaxInlineLength) return -1;
    out[countAt] = static_cast<uint8_t>(n | (own ? kInlineEndsWord : 0) | (length >= 256 ? kInlineLong : 0));
    out[countAt + 1] = static_cast<uint8_t>(length & 0xFF);
    if (valueLists)
        for (int i = from; i < to; ++i) out[o++] = set.value[i];
    return o;
}

}  // namespace zul::pages

namespace zul::pages {

void insertWord(WordSet &set, int at, const uint8_t *codes, int length, uint8_t value) {
    for (int i = set.count; i > at; --i) {
        std::memcpy(set.text[i], set.text[i - 1], set.length[i - 1]);
        set.length[i] = set.length[i - 1];
        set.value[i] = set.value[i - 1];
    }
    std::memcpy(set.text[at], codes, static_cast<std::size_t>(length));
    set.length[at] = static_cast<uint8_t>(length);
    set.value[at] = value;
    ++set.count;
}

// ---- an add into an inline subtree in place ------------------------------------

namespace {

// Where an add changes an inline subtree: the bytes [at, at + removed) of the
// level at depth give way to the canonical nodes of the new word, alone or
// with the words of the sibling whose group it joins (group).
struct InlineChange {
    int at = -1;
    int removed = 0;
    int depth = 0;
    int group = -1;     // that sibling's node byte, or -1: the word alone
    bool closes = false;  // the new nodes end their level
    int flip = -1;      // a last childless sibling that the word follows
    bool placed = false;
    bool plain = true;  // false: a shape the change does not make
    bool present = false;  // the key is a word of the subtree
    int words = 0;
};

// Steps over one inline level and everything below it with the checks of
// readInlineLevel (sibling order, labels checked and counted, depth, the
// word capacity), counting its words into words. One loop with a stack of
// the open levels: the subtrees off the key's path are most of what an add
// walks. Returns the position after the level, or -1 when damaged.
int skipInlineLevel(const uint8_t *page, int pos, int end, int pathLength, int depthLeft, int &words) {
    if (depthLeft <= 0) return -1;
    struct Open {
        int pathLength;
        int previousFirst;
    };
    // A level adds at least one code to the path, so no more levels are open
    // than a word has codes.
    Open open[kMaxCodes + 1];
    int top = 0;
    open[0] = {pathLength, -1};
    int counted = words;
    while (pos < end) {
        const uint8_t b = page[pos];
        bool levelEnds = b == 0;
        if (levelEnds) {
            ++pos;
        } else {
            Open &level = open[top];
            const int first = 0x80 + (b & 0x1F);
            if (first <= level.previousFirst) return -1;
            level.previousFirst = first;
            int count = 1;
            int p = pos + 1;
            if (b & kHasLabel) {
                if (p >= end) return -1;
                const int ls = labelSize(page[p]);
                if (ls < 1 || p + ls > end) return -1;
                const int n = labelCodeCount(page + p, ls);
                if (n < 0) return -1;
                count += n;
                p += ls;
            }
            if (level.pathLength + count > kMaxCodes) return -1;
            const uint8_t kind = b & 0x60;
            if (kind != kKindLeaf) {
                if (counted >= WordSet::kCapacity) return -1;
                ++counted;
            }
            pos = p;
            if (kind == kKindLeaf || kind == kKindInline) {
                if (depthLeft - (top + 1) <= 0) return -1;
                const int here = level.pathLength + count;
                open[++top] = {here, -1};
                continue;
            }
            levelEnds = kind == kKindExternal;
        }
        if (levelEnds) {
            if (top == 0) {
                words = counted;
                return pos;
            }
            --top;
        }
    }
    // Levels that run to the end of the subtree end there.
    words = counted;
    return pos;
}

// Walks one inline level as readInlineLevel reads it, with its checks, and
// finds the change on the key's path (compare: the path equals the key's
// codes before pathLength, and the key is longer). Returns the position
// after the level, or -1 when damaged.
int walkForAdd(const uint8_t *page, int pos, int end, int pathLength, int depthLeft, bool compare,
               const uint8_t *key, int keyLength, InlineChange &c) {
    if (depthLeft <= 0) return -1;
    auto place = [&](int at, int removed, bool closes, int group) {
        c.at = at;
        c.removed = removed;
        c.depth = pathLength;
        c.closes = closes;
        c.group = group;
        c.placed = true;
        compare = false;
    };
    int previousFirst = -1;
    while (pos < end) {
        const uint8_t b = page[pos];
        if (b == 0) {
            // After the level's last sibling: the word becomes the last.
            if (compare) place(pos, 1, true, -1);
            return pos + 1;
        }
        InlineHead h;
        // Only the node on the key's path needs its codes.
        const bool onPath = compare && 0x80 + (b & 0x1F) == key[pathLength];
        if (!readInlineHead(page, pos, end, pathLength, previousFirst, h, onPath)) return -1;
        previousFirst = h.codes[0];
        const int here = pathLength + h.count;
        const bool children = h.kind == kKindLeaf || h.kind == kKindInline;
        if (h.kind != kKindLeaf) {
            if (c.words >= WordSet::kCapacity) return -1;
            ++c.words;
        }
        bool childCompare = false;
        bool joins = false;
        if (compare) {
            const uint8_t k = key[pathLength];
            if (h.codes[0] > k) {
                place(pos, 0, false, -1);
            } else if (h.codes[0] == k) {
                int j = 1;
                while (j < h.count && pathLength + j < keyLength && h.codes[j] == key[pathLength + j]) ++j;
                compare = false;
                if (j == h.count && keyLength > here && children)
                    childCompare = true;
                else if (j == h.count && keyLength == here && h.kind != kKindLeaf)
                    c.present = true;
                else
                    joins = true;
            }
        }
        const int start = pos;
        pos = h.next;
        if (children) {
            pos = childCompare ? walkForAdd(page, pos, end, here, depthLeft - 1, true, key, keyLength, c)
                               : skipInlineLevel(page, pos, end, here, depthLeft - 1, c.words);
            if (pos < 0) return -1;
        }
        if (joins) {
            // The group ends the level by its kind or by the end byte after it.
            bool closes = h.kind == kKindExternal;
            int stop = pos;
            if (!closes && pos < end && page[pos] == 0) {
                closes = true;
                ++stop;
            } else if (!closes && pos >= end) {
                c.plain = false;
            }
            place(start, stop - start, closes, start);
        }
        if (h.kind == kKindExternal) {
            if (compare) {
                // After the last sibling, which stops ending the level.
                place(pos, 0, true, -1);
                c.flip = start;
            }
            return pos;
        }
    }
    // A level that runs to the end of the subtree unclosed is not canonical.
    if (compare) c.plain = false;
    return pos;
}

}  // namespace

int addToInlineNode(const uint8_t *page, const NodeView &node, const uint8_t *key, int keyLength,
                    WordSet &scratch, uint8_t *out, bool &present) {
    present = false;
    if (node.kind != kKindInline) return -1;
    uint8_t path[kInlinePathRoom];
    const int cc = nodeCodes(page, node, path);
    if (cc < 0 || keyLength <= cc || std::memcmp(path, key, static_cast<std::size_t>(cc)) != 0) return -1;
    InlineChange c;
    const int begin = node.inlineNodesPos();
    const int end = node.inlineEnd();
    if (walkForAdd(page, begin, end, cc, kMaxCodes + 1, true, key, keyLength, c) < 0) return -1;
    const int count = node.countByte & kInlineCountMask;
    if (c.words + (node.endsWord() ? 1 : 0) != count) return -1;
    present = c.present;
    if (!c.placed || !c.plain) return -1;

    // The words of the group the key joins, and the key.
    scratch.count = 0;
    std::memcpy(path, key, static_cast<std::size_t>(c.depth));
    if (c.group >= 0 && readInlineLevel(page, c.group, end, path, c.depth, scratch, kMaxCodes + 1, true) < 0)
        return -1;
    bool found = false;
    int lcp = 0;
    const int at = searchWordSet(scratch, key, keyLength, found, lcp);
    if (found) return -1;
    insertWord(scratch, at, key, keyLength, 0);
    // Room for the group's nodes, also where an encoding passes the inline limit.
    uint8_t piece[kWritablePageBuffer];
    const int pieceLength = encodeInlineLevel(scratch, 0, scratch.count, c.depth, piece, c.closes);
    const int length = (end - node.tailPos) - c.removed + pieceLength;
    if (pieceLength > kMaxInlineLength || length > kMaxInlineLength) return -1;

    int o = node.tailPos - node.pos;
    std::memcpy(out, page + node.pos, static_cast<std::size_t>(o));
    out[o] = static_cast<uint8_t>((count + 1) | (node.countByte & kInlineEndsWord) |
                                  (length >= 256 ? kInlineLong : 0));
    out[o + 1] = static_cast<uint8_t>(length & 0xFF);
    o += 2;
    std::memcpy(out + o, page + begin, static_cast<std::size_t>(c.at - begin));
    if (c.flip >= 0) out[o + (c.flip - begin)] = static_cast<uint8_t>(out[o + (c.flip - begin)] | kKindInternal);
    o += c.at - begin;
    std::memcpy(out + o, piece, static_cast<std::size_t>(pieceLength));
    o += pieceLength;
    const int after = c.at + c.removed;
    std::memcpy(out + o, page + after, static_cast<std::size_t>(end - after));
    return o + (end - after);
}

}  // namespace zul::pages

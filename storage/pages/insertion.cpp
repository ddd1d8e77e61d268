// Insertion: the first word of an empty dictionary, and adds into a trie.
//
// An add first locates the word (every page on its path is fetched), builds
// the new bytes of the one node it changes, checks that they fit, and only
// then raises the counts on the path and changes the page; a failure leaves
// the dictionary as it was. Leaf and inline nodes are rebuilt from their
// word set in canonical form (path-compressed, every level closed). An
// inline subtree that grows too large becomes an internal link to a new
// tagged sub-body of its entry; a link whose label the word leaves is split.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "common/host_hooks.h"
#include "storage/base/messages.h"
#include "storage/pages/dictionary_ops.h"
#include "storage/pages/node_format.h"
#include "storage/pages/page_edit.h"

namespace zul::pages {

namespace {

// Conversion thresholds of an inline subtree.
constexpr int kConvertWords = 63;
constexpr int kLongInline = 256;
constexpr int kLongInlineLimit = 356;
constexpr int kLongWordCodes = 41;
constexpr int kLastValue = 255;
// Tags of one region run from 0 and are counted in 8 bits.
constexpr int kMaxTags = 255;

}  // namespace

// Sub-bodies made by one change, appended in tag order.
struct PendingSubBodies {
    int firstTag = 0;
    int count = 0;
    int length[32];
    uint8_t *bytes[32];
    uint8_t *store = nullptr;
    int used = 0;
    int capacity = 0;
};

namespace {

// Words [from, to) at depth as a node; as an internal link with sub-bodies
// when they do not fit an inline subtree or when forced.
int encodeNodeOrLink(const WordSet &set, int from, int to, int depth, bool valueLists, bool force,
                     uint8_t *out, PendingSubBodies &p) {
    if (!force) {
        const int r = encodeBodyNode(set, from, to, depth, valueLists, out);
        if (r >= 0) return r;
    }
    if (p.count >= 32) return -1;
    const int e = commonNodeEnd(set, from, to, depth);
    const bool own = set.length[from] == e;
    const int slot = p.count++;
    int o = writeNodeHead(set.text[from] + depth, e - depth, kKindInternal, out);
    const uint32_t below = static_cast<uint32_t>(to - from - (own ? 1 : 0));
    put24(out + o, below | (own ? kEndsWord : 0));
    out[o + 3] = static_cast<uint8_t>(p.firstTag + slot);
    o += 4;
    // The sub-body: one node per first code below the node. It is built
    // apart, since deeper sub-bodies take the store meanwhile.
    uint8_t body[16384];
    int b = 0;
    for (int a = from + (own ? 1 : 0); a < to;) {
        int z = a + 1;
        while (z < to && set.text[z][e] == set.text[a][e]) ++z;
        if (b > kPageBudget) return -1;
        const int r = encodeNodeOrLink(set, a, z, e, valueLists, false, body + b, p);
        if (r < 0) return -1;
        b += r;
        a = z;
    }
    if (p.used + b > p.capacity) return -1;
    p.bytes[slot] = p.store + p.used;
    std::memcpy(p.bytes[slot], body, static_cast<std::size_t>(b));
    p.length[slot] = b;
    p.used += b;
    return o;
}

int pendingBytes(const PendingSubBodies &p) {
    int n = 0;
    for (int i = 0; i < p.count; ++i) n += 3 + p.length[i];
    return n;
}

// The length of the inline part of a new node decides its conversion.
bool tooLongInline(int inlineLength, int keyLength, bool valueLists) {
    return valueLists ? inlineLength > kLongInlineLimit
                      : inlineLength >= kLongInline &&
                            (inlineLength > kLongInlineLimit || keyLength >= kLongWordCodes);
}

bool longInline(const uint8_t *node, int size, int keyLength, bool valueLists = false) {
    NodeView fresh;
    if (!parseNode(node, 0, static_cast<uint16_t>(size), valueLists, fresh) || fresh.kind != kKindInline)
        return false;
    return tooLongInline(fresh.inlineLength, keyLength, valueLists);
}

// The inline length of an inline subtree changed in place, whose head is
// that of the node it replaces.
int splicedInlineLength(const uint8_t *node, const NodeView &old) {
    const int at = old.tailPos - old.pos;
    return node[at + 1] + ((node[at] & kInlineLong) ? 256 : 0);
}

}  // namespace

TextMode firstWordMode(const char *text) {
    const auto first = static_cast<uint8_t>(text[0]);
    return first == 0x01 ? TextMode::Cp866 : first == 0x02 ? TextMode::Cp1251 : TextMode::Raw;
}

int layoutFirstWord(OpContext &op, uint8_t *root, const char *text, bool kind1, bool bulk) {
    const TextMode mode = firstWordMode(text);
    uint8_t codes[kCodedRoom];
    const int n = codeText(text, mode, codes);
    if (n <= 0) return kFailed;
    WordSet &set = op.engine.words;
    set.count = 1;
    std::memcpy(set.text[0], codes, static_cast<std::size_t>(n));
    set.length[0] = static_cast<uint8_t>(n);
    set.value[0] = 0;
    uint8_t *node = op.engine.nodeBuffer;
    const int size = encodeBodyNode(set, 0, 1, 0, kind1, node);
    if (size < 0) return kFailed;
    std::memset(root, 0, kNewHeaderUsed);
    put16(root + kOffUsed, static_cast<uint32_t>(kOffRootBody + size));
    put32(root + kOffWordCount, 1);
    root[kOffOne] = '1';
    root[kOffDot] = '.';
    root[kOffMode] = static_cast<uint8_t>(mode);
    root[kOffKind] = kind1 ? 1 : 0;
    put16(root + kOffBudget, kPageBudget);
    put16(root + kOffSegmentLimit, bulk ? 0 : kDefaultSegmentLimit);
    put16(root + kOffRootBodyLength, static_cast<uint32_t>(2 + size));
    std::memcpy(root + kOffRootBody, node, static_cast<std::size_t>(size));
    return kFound;
}

int opAdd(OpContext &op, int tagRetries) {
    DictionaryEngine &e = op.engine;
    Trie &trie = op.trie;
    if (op.keyLength == 0) return kFailed;
    Located &L = e.located;
    // The walk stops at a leaf or inline node, which is searched here.
    int r = trie.locate(op.segment, op.key, op.keyLength, L, false);
    if (r < 0) return kDamaged;
    const BodyLoc body = L.body;
    const int kp = L.keyPos;
    const uint8_t *rest = op.key + kp;
    const int restLength = op.keyLength - kp;
    uint8_t *node = e.nodeBuffer;
    WordSet &set = e.words;
    // A new word in an inline subtree changes its group in place; when it
    // cannot, or the subtree is converted, the node is rebuilt from its
    // words, which are read (and checked) first, as they are for a word
    // that is there.
    const bool inNode = L.hasNode && !L.node.isLink();
    int spliced = -1;
    bool present = false;
    if (inNode && !trie.valueLists() && L.node.words() + 1 < kConvertWords) {
        spliced = addToInlineNode(body.page, L.node, rest, restLength, e.words2, node, present);
        if (spliced >= 0 && tooLongInline(splicedInlineLength(node, L.node), op.keyLength, false)) spliced = -1;
    }
    int position = 0;
    if (present) {
        r = kFound;
    } else if (inNode && spliced < 0) {
        if (trie.nodeWords(body, L.node, set) != kFound) return kDamaged;
        bool found = false;
        int lcp = 0;
        position = searchWordSet(set, rest, restLength, found, lcp);
        if (found) r = kFound;
    }
    // The number reported is the word count before the add.
    e.result.workingNumber = op.wordCount();
    if (r == kFound) return kPresent;
    if (e.result.workingNumber >= kMaxWordCount) return kFailed;

    // Build the change: replace [pos, pos + oldLength) by node bytes, and
    // maybe append sub-bodies.
    PendingSubBodies pending;
    pending.firstTag = tagCount(body);
    pending.store = e.bodyBuffer;
    pending.capacity = static_cast<int>(sizeof(e.bodyBuffer));
    int pos = L.insertPos;
    int oldLength = 0;
    int newLength = 0;
    bool setMark = false;

    if (spliced >= 0) {
        pos = L.node.pos;
        oldLength = L.node.size;
        newLength = spliced;
    } else if (!L.hasNode) {
        set.count = 0;
        insertWord(set, 0, rest, restLength, 0);
        newLength = encodeNodeOrLink(set, 0, 1, 0, trie.valueLists(), false, node, pending);
    } else if (!L.node.isLink()) {
        const NodeView &n = L.node;
        pos = n.pos;
        oldLength = n.size;
        uint8_t value = 0;
        bool convert = false;
        if (trie.valueLists()) {
            if (n.kind == kKindLeaf) {
                const int shorter = std::min<int>(set.length[0], restLength);
                const bool prefix = std::memcmp(set.text[0], rest, static_cast<std::size_t>(shorter)) == 0;
                value = prefix ? 2 : 1;
                set.value[0] = prefix ? 1 : 2;
            } else {
                int top = 0;
                bool used[256] = {};
                for (int i = 0; i < set.count; ++i) {
                    top = std::max<int>(top, set.value[i]);
                    used[set.value[i]] = true;
                }
                if (top < kLastValue) {
                    value = static_cast<uint8_t>(top + 1);
                } else {
                    // Past the last value, take the lowest free one.
                    int v = 0;
                    while (used[v]) ++v;
                    value = static_cast<uint8_t>(v);
                }
                if (value == kLastValue || top == kLastValue) convert = true;
            }
        }
        insertWord(set, position, rest, restLength, value);
        if (set.count >= kConvertWords) convert = true;
        if (!convert) {
            newLength = encodeBodyNode(set, 0, set.count, 0, trie.valueLists(), node);
            if (newLength < 0 || longInline(node, newLength, op.keyLength, trie.valueLists())) convert = true;
        }
        if (convert)
            newLength = encodeNodeOrLink(set, 0, set.count, 0, trie.valueLists(), true, node, pending);
    } else {
        const NodeView &n = L.node;
        uint8_t codes[kMaxNodeCodes + 3];
        const int cc = nodeCodes(body.page, n, codes);
        if (cc < 0) return kDamaged;
        int j = 1;
        while (j < cc && j < restLength && codes[j] == rest[j]) ++j;
        if (j == cc) {
            // The word ends at the link: mark it.
            setMark = true;
            pos = n.pos;
        } else {
            const bool keyEnds = j == restLength;
            pos = n.pos;
            oldLength = n.size;
            int o = writeNodeHead(codes, j, kKindInternal, node);
            put24(node + o, (n.words() + (keyEnds ? 0 : 1)) | (keyEnds ? kEndsWord : 0));
            node[o + 3] = static_cast<uint8_t>(pending.firstTag);
            newLength = o + 4;
            // The sub-body: the old link with the rest of its label, and a
            // leaf of the rest of the word, in code order.
            uint8_t *sub = pending.store;
            int b = 0;
            uint8_t oldRest[kMaxNodeCodes + 8];
            int ol = writeNodeHead(codes + j, cc - j, n.kind, oldRest);
            const int tail = n.pos + n.size - n.tailPos;
            std::memcpy(oldRest + ol, body.page + n.tailPos, static_cast<std::size_t>(tail));
            ol += tail;
            uint8_t leaf[kCodedRoom * 2];
            int ll = 0;
            if (!keyEnds) {
                WordSet &one = e.words2;
                one.count = 0;
                insertWord(one, 0, rest + j, restLength - j, 0);
                ll = encodeBodyNode(one, 0, 1, 0, trie.valueLists(), leaf);
                if (ll < 0) return kFailed;
            }
            if (!keyEnds && rest[j] < codes[j]) {
                std::memcpy(sub + b, leaf, static_cast<std::size_t>(ll));
                b += ll;
                std::memcpy(sub + b, oldRest, static_cast<std::size_t>(ol));
                b += ol;
            } else {
                std::memcpy(sub + b, oldRest, static_cast<std::size_t>(ol));
                b += ol;
                std::memcpy(sub + b, leaf, static_cast<std::size_t>(ll));
                b += ll;
            }
            pending.count = 1;
            pending.bytes[0] = sub;
            pending.length[0] = b;
            pending.used = b;
        }
    }
    if (newLength < 0) return kFailed;

    // Room, tags and counts are checked before anything changes.
    const int growth = newLength - oldLength + pendingBytes(pending);
    if (usedLength(body.page) + growth > kEditLimit) {
        // The page is full because no split could find it a page.
        if (trie.cache().set().lastPage[body.segment] + 1 >= kMaxPagesPerSegment)
            dbe::showMessage(msg::kPageOverflow, msg::kPageOverflowCaption, dbe::kStylePlain);
        return kFailed;
    }
    if (pending.firstTag + pending.count > kMaxTags) {
        // The 8-bit tag counter is full: give the newest sub-body away first
        // (the words stay as they are), then add again.
        if (tagRetries > 0 && giveNewestSubBodyAway(op, body)) return opAdd(op, tagRetries - 1);
        return kFailed;
    }
    // The internal links the walk followed since its last external link
    // decide the split of a root page; a link this add makes is not one.
    // The links are parsed once (the walk parsed them) and raised below.
    int internalLinks = 0;
    NodeView *links = e.pathLinks;
    for (int i = 0; i < L.stepCount; ++i) {
        NodeView &link = links[i];
        const PathStep &s = L.steps[i];
        parseNode(s.body.page, s.nodePos, s.body.end(), trie.valueLists(), link);
        if ((link.countField & kCountMask) == kCountMask) return kFailed;
        internalLinks = link.kind == kKindExternal ? 0 : internalLinks + 1;
    }

    uint8_t *root = op.root();
    put32(root + kOffWordCount, get32(root + kOffWordCount) + 1);
    for (int i = 0; i < L.stepCount; ++i) {
        const NodeView &link = links[i];
        const PathStep &s = L.steps[i];
        put24(s.body.page + link.tailPos, link.countField + 1);
        if (link.kind == kKindExternal && link.ref >= kSegmentRef) {
            uint8_t *segRoot = trie.cache().fetchExisting(static_cast<uint16_t>(link.ref - kSegmentRef), 0);
            put32(segRoot + kOffWordCount, get32(segRoot + kOffWordCount) + 1);
        }
    }
    if (setMark) {
        const NodeView &n = L.node;
        put24(body.page + n.tailPos, n.countField | kEndsWord);
    } else {
        // The add was planned within the page's room and the region's tags.
        [[maybe_unused]] const bool replaced = replaceInBody(body, pos, oldLength, node, newLength);
        assert(replaced);
        for (int i = 0; i < pending.count; ++i) {
            [[maybe_unused]] const int tag = appendSubBody(body, pending.bytes[i], pending.length[i]);
            assert(tag >= 0);
        }
    }
    splitAfterAdd(op, internalLinks, body);
    return kFound;
}

}  // namespace zul::pages

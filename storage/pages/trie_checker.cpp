/*
 * Recounts the words of a page set from the nodes up and compares the sums with the counts stored
 * in links and segment roots. body() descends recursively through links and notes on the way which
 * regions it met and how often each tag, entry and segment was named. regions() then reads those
 * notes, so it has to run after the last root was walked. The first fault ends the check, and its
 * text is what checkTrie returns; an empty text means no fault.
 */
#include "storage/pages/trie_checker.h"

#include <cstring>
#include <map>
#include <memory>
#include <algorithm>
#include <vector>

#include "storage/pages/page_edit.h"
#include "storage/pages/trie_access.h"

namespace zul::pages {

namespace {

class Checker {
public:
    Checker(PageCache &cache, bool kind1) : trie_(cache, kind1), kind1_(kind1) {}

    std::string error;

    // Keeps only the first text. The false result is for the bool checks; body() drops it with a
    // comma expression and returns -1 instead.
    bool fail(const std::string &what, const BodyLoc &b) {
        if (error.empty())
            error = what + " (segment " + std::to_string(b.segment) + ", page " + std::to_string(b.pageNo) +
                    ", offset " + std::to_string(b.lenOff) + ")";
        return false;
    }

    // The entry checks apply to pages above 0 only, and the entry count byte is compared only in a
    // writable set.
    bool checkPage(const BodyLoc &b) {
        if (usedLength(b.page) > kPageBudget) return fail("page over budget", b);
        if (b.pageNo > 0) {
            const int n = countEntries(b.page);
            if (n < 0 || n > kMaxEntriesPerPage) return fail("entries do not add up", b);
            if (!trie_.cache().set().readOnly && n != entryCount(b.page)) return fail("entry count byte", b);
        }
        return true;
    }

    // Words below a body; -1 on a fault.
    long long body(const BodyLoc &b, int pathLength, int depth) {
        // Bounds the recursion, so links that form a circle end in a fault.
        if (depth > kMaxCodes + 1) return fail("too deep", b), -1;
        if (!checkPage(b)) return -1;
        // Bodies of one region share a key, so regions() goes over each region once however many
        // of its bodies were walked.
        regions_[key(b)] = b;
        long long words = 0;
        int previous = -1;
        const int end = b.end();
        for (int pos = b.begin(); pos < end;) {
            NodeView n;
            if (!parseNode(b.page, static_cast<uint16_t>(pos), static_cast<uint16_t>(end), kind1_, n))
                return fail("node does not parse", b), -1;
            if (n.first <= previous) return fail("nodes out of order", b), -1;
            previous = n.first;
            uint8_t codes[kMaxNodeCodes + 3];
            const int cc = nodeCodes(b.page, n, codes);
            if (cc < 0 || pathLength + cc > kMaxCodes) return fail("bad label", b), -1;
            if (n.isLink()) {
                BodyLoc child;
                if (trie_.follow(b, n, child) != kFound) return fail("link leads nowhere", b), -1;
                // A link names one of three things: a sub-body by tag within its region, a segment
                // root, or an entry of the same segment. Entries are counted under segment and ref
                // together: segment 2, ref 5 gives 2 * 65536 + 5 = 131077.
                if (n.kind == kKindInternal) {
                    if (++tagUses_[key(b)][n.tag] > 1) return fail("sub-body named twice", b), -1;
                } else if (n.ref >= kSegmentRef) {
                    if (++segmentUses_[n.ref - kSegmentRef] > 1) return fail("segment named twice", b), -1;
                } else if (++entryUses_[(static_cast<long long>(b.segment) << 16) | n.ref] > 1) {
                    return fail("entry named twice", b), -1;
                }
                const long long below = body(child, pathLength + cc, depth + 1);
                if (below < 0) return -1;
                if (below == 0) return fail("link to an empty body", b), -1;
                if (below != (n.countField & kCountMask))
                    return fail("link count " + std::to_string(n.countField & kCountMask) + " for " +
                                    std::to_string(below) + " words, kind " + std::to_string(n.kind),
                                b),
                           -1;
                if (n.kind == kKindExternal && n.ref >= kSegmentRef &&
                    get32(child.page + kOffWordCount) != below)
                    return fail("segment word count", child), -1;
                // The link's count leaves out a word ending at the link node itself: a count of 5
                // on a node that ends a word adds 6 here.
                words += below + (n.endsWord() ? 1 : 0);
            } else {
                // set_ is overwritten for each node. That is harmless because no recursion happens
                // while its words are in use.
                if (trie_.nodeWords(b, n, set_) != kFound) return fail("inline does not parse", b), -1;
                if (n.kind == kKindInline) {
                    if (set_.count > kMaxInlineWords) return fail("inline too big", b), -1;
                    for (int i = 1; i < set_.count; ++i) {
                        const int len = std::min(set_.length[i - 1], set_.length[i]);
                        const int c = std::memcmp(set_.text[i - 1], set_.text[i], static_cast<std::size_t>(len));
                        // With an equal common part the shorter word must come first: lengths 2
                        // then 3 pass, 3 then 2 fail, and equal lengths mean a duplicate.
                        if (c > 0 || (c == 0 && set_.length[i - 1] >= set_.length[i]))
                            return fail("inline words out of order", b), -1;
                    }
                    if (kind1_) {
                        bool seen[256] = {};
                        for (int i = 0; i < set_.count; ++i) {
                            if (seen[set_.value[i]]) return fail("values not distinct", b), -1;
                            seen[set_.value[i]] = true;
                        }
                    }
                    uint8_t again[16384];
                    const int len = encodeBodyNode(set_, 0, set_.count, 0, kind1_, again);
                    // The length is compared first, so a -1 from the encoder is reported as a
                    // fault and never reaches memcmp as a size.
                    if (len != n.size || std::memcmp(again, b.page + n.pos, static_cast<std::size_t>(len)) != 0)
                        return fail("inline not canonical", b), -1;
                }
                words += set_.count;
            }
            pos += n.size;
        }
        return words;
    }

    bool regions() {
        for (auto &[k, b] : regions_) {
            const int tags = tagCount(b);
            int seen = 0;
            // The stored length counts from its own length field, so the sum is where the
            // sub-bodies start.
            int pos = b.mainLenOff() + get16(b.page + b.mainLenOff());
            const int end = b.regionEnd();
            std::vector<bool> present(256, false);
            while (pos < end) {
                // Tested before the tag and length are read, so both lie inside the region.
                if (subBodyNodesOff(pos) > end) return fail("sub-body area", b);
                const int tag = b.page[pos];
                if (tag >= tags || present[static_cast<std::size_t>(tag)]) return fail("tag gap or duplicate", b);
                present[static_cast<std::size_t>(tag)] = true;
                ++seen;
                // A tag no link named reads as 0 here and fails too.
                if (tagUses_[k][tag] != 1) return fail("sub-body not named once", b);
                pos = nextSubBody(pos, get16(b.page + subBodyLengthOff(pos)));
            }
            // Distinct tags below the counter, as many as the counter says, must be 0 to tags - 1:
            // with 3 tags, 0, 2, 1 passes and 0, 1 fails. The position test catches a last
            // sub-body that runs past the region.
            if (seen != tags || pos != end) return fail("tag counter", b);
        }
        return true;
    }

    Trie trie_;

private:
    static long long key(const BodyLoc &b) {
        return (static_cast<long long>(b.segment) << 32) | (static_cast<long long>(b.pageNo) << 16) | b.regionOff;
    }
    bool kind1_;
    WordSet set_;
    std::map<long long, BodyLoc> regions_;
    std::map<long long, std::map<int, int>> tagUses_;
    std::map<long long, int> entryUses_;
    std::map<int, int> segmentUses_;
};

}  // namespace

std::string checkTrie(PageSet &set, PageStoreContext &context) {
    PageCache cache(set, context);
    if (set.segmentCount == 0) return {};
    uint8_t *header = cache.fetchExisting(0, 0);
    if (header == nullptr) return "no header page";
    if (usedLength(header) == 0) return {};
    const bool kind1 = header[kOffKind] != 0;
    auto checker = std::make_unique<Checker>(cache, kind1);
    // With a zero segment limit every segment is walked as a trie of its own; otherwise only
    // segment 0 is a root, and others are reached through links.
    const bool callerSegments = get16(header + kOffSegmentLimit) == 0;
    for (int s = 0; s < (callerSegments ? set.segmentCount : 1); ++s) {
        uint8_t *root = cache.fetchExisting(static_cast<uint16_t>(s), 0);
        if (root == nullptr || usedLength(root) == 0) continue;
        BodyLoc b;
        if (checker->trie_.rootBody(static_cast<uint16_t>(s), b) != kFound) return "root does not parse";
        const long long words = checker->body(b, 0, 0);
        if (words < 0) return checker->error;
        if (get32(root + kOffWordCount) != words) return "root word count of segment " + std::to_string(s);
    }
    if (!checker->regions()) return checker->error;
    return {};
}

}  // namespace zul::pages

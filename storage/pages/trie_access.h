// Walking the trie: bodies, links, the word sets of leaf and inline nodes,
// the locating walk of every word operation and the word enumeration.
#pragma once

#include <cstdint>

#include "storage/pages/body_index.h"
#include "storage/pages/body_loc.h"
#include "storage/pages/node_format.h"
#include "storage/pages/page_cache.h"
#include "storage/pages/word_coding.h"

namespace zul::pages {

// Result codes inside the page store.
inline constexpr int kFound = 1;
inline constexpr int kAbsent = 0;
inline constexpr int kFailed = -1;
inline constexpr int kDamaged = -2;

// Words of one leaf or inline node, with codes counted from the node's
// first code, in order, with their values (kind 1).
struct WordSet {
    static constexpr int kCapacity = kMaxInlineWords + 1;
    uint8_t text[kCapacity][kCodedRoom];
    uint8_t length[kCapacity];
    uint8_t value[kCapacity];
    int count = 0;
};

// What a search in place left of a leaf or inline node, for a read from
// the word it found on: whether the node passed every check of nodeWords,
// and the heads of the inline levels down to the word at the search's index.
struct NodePlace {
    bool sound = false;
    int top = -1;  // heads[0, top]; -1: not met (or the node's own word)
    uint16_t after = 0;  // position after the word's head
    uint16_t heads[kMaxCodes + 2];
};

// One link followed by a walk.
struct PathStep {
    BodyLoc body;       // the body holding the link
    uint16_t nodePos;   // the link's node byte
    uint16_t keyPos = 0;       // key codes before the body's nodes
    uint32_t childBefore = 0;  // words of the trie before the body the link names
};

// What the locating walk found.
struct Located {
    int result = kAbsent;
    uint32_t before = 0;      // words of the trie below the key
    uint16_t matched = 0;     // key codes matched
    BodyLoc body;             // where the key leaves the trie
    int keyPos = 0;           // key index of the first code of that body's node
    bool hasNode = false;     // a node with the key's code is there
    NodeView node;
    uint16_t insertPos = 0;   // where a new node goes when there is none
    uint32_t nodeBefore = 0;  // words of the trie before the node at insertPos
    int position = 0;         // index of the word in the node's word set
    uint8_t value = 0;        // kind 1: the value of the word found
    NodePlace place;          // the search's in the node, when it was searched
    PathStep steps[kMaxCodes + 1];
    int stepCount = 0;
};

// Receives words in order; returns false to stop.
class WordVisitor {
public:
    virtual ~WordVisitor() = default;
    virtual bool visit(const uint8_t *codes, int length, uint8_t value) = 0;
    // True when the visitor stops after its first word: the word is then
    // taken from its node in place, without decoding the node's others.
    virtual bool onlyFirst() const { return false; }
    // At most how many more words the visitor takes: a node holding more
    // than that is read in place, decoding only the words handed out.
    virtual uint32_t wanted() const { return UINT32_MAX; }
};

class Trie {
public:
    Trie(PageCache &cache, bool valueLists) : cache_(cache), valueLists_(valueLists) {}

    PageCache &cache() { return cache_; }
    bool valueLists() const { return valueLists_; }

    // Walks look nodes up in index, as the set's number there, instead of
    // stepping over siblings; only for a walk that changes no page (the
    // entries hold for the set's change count, see BodyIndex).
    void useIndex(BodyIndex *index, uint32_t setNumber) {
        index_ = index;
        indexSet_ = setNumber;
    }

    // Searches and selections in inline nodes use the check marks of the
    // pages (see checkedRoom): always in a read-only set; in a writable set
    // only once this is called, for a walk that changes no page (an add's
    // or a removal's walks are checked walks, as their pages change under
    // them).
    void useCheckMarks() { checkMarks_ = true; }

    // The root body of a segment.
    int rootBody(uint16_t segment, BodyLoc &out);
    // The body a link names.
    int follow(const BodyLoc &from, const NodeView &link, BodyLoc &out);
    // The body of an entry.
    int entryBody(uint16_t segment, uint16_t ref, BodyLoc &out);
    // The sub-body of the region of `in` with the tag.
    int subBody(const BodyLoc &in, uint8_t tag, BodyLoc &out);

    // Decodes the words of a leaf or inline node into set.
    int nodeWords(const BodyLoc &body, const NodeView &node, WordSet &set);

    // Searches the words of a leaf or inline node for key (counted from the
    // node's first code) in place, with the answers of searchWordSet over
    // the node's words: index, found and lcp. Reads and checks the whole
    // node as nodeWords does; kFound, or kDamaged.
    // place (when given) receives what a read from the word at index needs.
    int searchNode(const BodyLoc &body, const NodeView &node, const uint8_t *key, int keyLength, int &index,
                   int &lcp, bool &found, NodePlace *place = nullptr);

    // Word index (from 0) of a leaf or inline node, written after path[0,
    // pathLength) (room kCodedRoom); length: the whole path's. Reads the
    // node in place up to that word, checking what it reads as nodeWords
    // does; kFound, or kDamaged (also when the node has no such word).
    int selectNode(const BodyLoc &body, const NodeView &node, int index, uint8_t *path, int pathLength,
                   int &length, uint8_t &value);

    // Visits the words of a leaf or inline node from its word `from` (from
    // 0) on, written after path[0, pathLength), in place: the whole node is
    // read and checked first as nodeWords checks it, then only the words
    // handed out are unpacked. delivered counts the words visited. Returns
    // 1 when all were visited, 0 when the visitor stopped, kDamaged.
    // With a sound place of a search that gave from as its index, the node
    // is not read again up to that word; on a checked page (see checkedRoom)
    // only its node bytes and label sizes are read up to that word.
    int visitNode(const BodyLoc &body, const NodeView &node, int from, const uint8_t *path, int pathLength,
                  WordVisitor &visitor, uint32_t &delivered, const NodePlace *place = nullptr);

    // The walk of every word operation, from the root of the segment. The
    // words of the leaf or inline node where the key ends are searched in
    // place; without searchInNode the walk stops at that node (hasNode, a
    // node that is no link, result kAbsent), which the caller searches.
    // notePlace: the search in the node notes its place (Located::place)
    // for a read from the word found on.
    int locate(uint16_t segment, const uint8_t *key, int keyLength, Located &out, bool searchInNode = true,
               bool notePlace = false);

    // Visits the words of a segment's root body in order, skipping the
    // first `skip`. path holds pathLength codes of the body's node (room
    // kCodedRoom).
    // Returns 1 when all were visited, 0 when the visitor stopped, -2.
    int visitWords(const BodyLoc &body, uint32_t &skip, uint8_t *path, int pathLength,
                   WordVisitor &visitor, WordSet &scratch);

    // Visits the words of the segment from the place a locate of key left
    // in at (the word numbered at.before + 1 on), as visitWords from the
    // segment's root skipping at.before words does, with the same checks and
    // results, but from the located node up instead of walking down from the
    // root again (a node the locate searched with notePlace is not read
    // again up to its word). When that walk would not take the located path
    // (damaged counts), it walks from the root.
    int visitFromPlace(uint16_t segment, const Located &at, const uint8_t *key, WordVisitor &visitor,
                       WordSet &scratch);

private:
    // level: the links from the segment's root to body; from: the position
    // in body of the first node to visit (0: the first).
    int visitBody(const BodyLoc &body, uint32_t &skip, uint8_t *path, int pathLength, WordVisitor &visitor,
                  WordSet &scratch, uint32_t &delivered, int level, int from = 0);
    // The index entry of a body level links below the root; only the
    // bodies near the root are indexed (see BodyIndex).
    const BodyIndex::Entry *indexOf(const BodyLoc &body, int level) {
        return index_ != nullptr && level <= BodyIndex::kMaxLevel
                   ? index_->find(indexSet_, cache_.set().changeCount, body, valueLists_)
                   : nullptr;
    }
    // The check mark of a page: once walks have met the page twice
    // (since its set's last change, on a writable page), its inline nodes are read whole with every check of a decode
    // of their words (its bodies stepped as walks step them), and the mark
    // keeps the room this gives: the most codes of a path before any of its
    // nodes for which every node passes those checks. A later search or
    // selection in a node of the page after a path within that room leaves
    // the checks out and stops where its answer is decided: what it gives is
    // what the checked walk gives. -1: the nodes are read with their checks.
    int checkedRoom(const BodyLoc &body);
    PageCache &cache_;
    bool valueLists_;
    BodyIndex *index_ = nullptr;
    uint32_t indexSet_ = 0;
    bool checkMarks_ = cache_.set().readOnly != 0;
};

// Encodes the words [from, to) of set, which share their codes before depth
// and the code at depth, as one body node (a leaf, or an inline subtree with
// its value list). Returns the bytes written, or -1 when they do not fit an
// inline subtree (more than 63 words or 511 bytes).
int encodeBodyNode(const WordSet &set, int from, int to, int depth, bool valueLists, uint8_t *out);

// End of the codes that the words [from, to) of set (in order) share from
// depth on, at most one node's codes (kMaxNodeCodes) beyond depth.
int commonNodeEnd(const WordSet &set, int from, int to, int depth);

// Inserts a word at index at of set (room for it is the caller's).
void insertWord(WordSet &set, int at, const uint8_t *codes, int length, uint8_t value);

// Adds key (its codes from the node's first code on; absent from the node)
// to an inline subtree of a dictionary of kind 0 in place: only the nodes of
// the sibling group the key joins are encoded again, with the key, and the
// count byte and length follow. The node is read and checked as nodeWords
// checks it. Writes the new node into out and returns its size, or -1 when
// the node is damaged or the change is not one it makes (the key leaves the
// node's own codes, ends there, the subtree would pass its inline limit):
// the caller then rebuilds the node from its words. For a canonical node
// the bytes are those of that rebuild. present: the node was read whole
// and holds the key (-1; nothing to add).
int addToInlineNode(const uint8_t *page, const NodeView &node, const uint8_t *key, int keyLength,
                    WordSet &scratch, uint8_t *out, bool &present);

// Index of the first word of set that is not below key; found tells whether
// it equals the key; lcp the longest common prefix with its neighbours.
int searchWordSet(const WordSet &set, const uint8_t *key, int keyLength, bool &found, int &lcp);

}  // namespace zul::pages

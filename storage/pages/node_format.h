// Trie nodes inside a body: parsing, label packing and node encoding.
// The byte layout is described in page_format.h.
#pragma once

#include <cstdint>

#include "storage/pages/page_format.h"

namespace zul::pages {

// One node of a body, as parsed from page bytes. Positions are offsets from
// the start of the page (its used length).
struct NodeView {
    uint16_t pos = 0;        // node byte
    uint16_t size = 0;       // node byte, label, tail (and value list)
    uint8_t first = 0;       // first code, 0x80..0x9F
    uint8_t kind = 0;        // kKindExternal .. kKindInline
    uint16_t labelPos = 0;   // first label byte, when labelBytes > 0
    uint8_t labelBytes = 0;  // 0 without a label
    uint16_t tailPos = 0;    // first byte after the label
    uint32_t countField = 0; // links
    uint16_t ref = 0;        // external link
    uint8_t tag = 0;         // internal link
    uint8_t countByte = 0;   // inline subtree
    uint16_t inlineLength = 0;   // from the count byte to the end of the nodes
    uint16_t valuesPos = 0;      // kind 1: the value list of an inline subtree

    bool isLink() const { return kind == kKindExternal || kind == kKindInternal; }
    uint32_t words() const {
        if (isLink()) return countFieldWords(countField);
        if (kind == kKindLeaf) return 1;
        return countByte & kInlineCountMask;
    }
    // The node itself ends a word.
    bool endsWord() const {
        if (isLink()) return (countField & kEndsWord) != 0;
        if (kind == kKindLeaf) return true;
        return (countByte & kInlineEndsWord) != 0;
    }
    uint16_t inlineNodesPos() const { return static_cast<uint16_t>(tailPos + 2); }
    uint16_t inlineEnd() const { return static_cast<uint16_t>(tailPos + inlineLength); }
};

// Bytes a label takes, from its first byte.
inline int labelSize(uint8_t firstByte) {
    return firstByte < 0x80 ? 1 + ((firstByte >> 5) & 3) : firstByte - 128;
}

// Parses the node at pos of a body that ends at end. valueLists: the
// dictionary is of kind 1. Returns false when the node is damaged (runs past
// end, or a length that cannot be).
bool parseNode(const uint8_t *page, uint16_t pos, uint16_t end, bool valueLists, NodeView &out);

// The size and word count of the node at pos of a body that ends at end,
// as parseNode gives them, for a walk that steps over the node; false where
// parseNode refuses it.
inline bool nodeExtent(const uint8_t *page, int pos, int end, bool valueLists, int &size, uint32_t &words) {
    if (pos >= end) return false;
    const uint8_t b = page[pos];
    int p = pos + 1;
    if (b & kHasLabel) {
        if (p >= end) return false;
        const int ls = labelSize(page[p]);
        if (ls < 1 || p + ls > end) return false;
        p += ls;
    }
    const uint8_t kind = b & 0x60;
    if (kind < kKindLeaf) {
        // A link: its count field, and the reference or the tag.
        const int tail = kind == kKindExternal ? 5 : 4;
        if (p + tail > end) return false;
        words = countFieldWords(get24(page + p));
        p += tail;
    } else if (kind == kKindLeaf) {
        words = 1;
    } else {
        if (p + 2 > end) return false;
        const uint8_t countByte = page[p];
        const int inlineLength = page[p + 1] + ((countByte & kInlineLong) ? 256 : 0);
        words = countByte & kInlineCountMask;
        if (inlineLength < 2 || words == 0) return false;
        p += inlineLength;
        if (valueLists) p += static_cast<int>(words);
        if (p > end) return false;
    }
    size = p - pos;
    return true;
}

// Unpacks the label bytes into codes (room kMaxLabelCodes + 3). Returns the
// number of codes, or -1 when a unit does not hold codes 0x80..0x9F.
int unpackLabel(const uint8_t *bytes, int size, uint8_t *codes);

// The number of codes the label bytes hold, checked as unpackLabel checks
// them, without unpacking them; -1 where unpackLabel refuses them.
inline int labelCodeCount(const uint8_t *bytes, int size) {
    int n = bytes[0] < 0x80 ? 1 : 0;
    int i = 1;
    while (i < size) {
        if (size - i == 1) {
            if (bytes[i] < 0x80 || bytes[i] > 0x9F) return -1;
            n += 1;
            i += 1;
        } else if (bytes[i] >= 0x80) {
            n += 3;
            i += 2;
        } else {
            if (bytes[i] > 0x1F || bytes[i + 1] < 0x80 || bytes[i + 1] > 0x9F) return -1;
            n += 2;
            i += 2;
        }
    }
    return n;
}

// Packs 1..kMaxLabelCodes codes into a label (at most 127 bytes): the short
// form for up to 5 codes, the long form from 6. Returns the bytes written.
int packLabel(const uint8_t *codes, int count, uint8_t *out);

// The codes of a node (first code and label) into codes (room kMaxNodeCodes
// + 2). Returns the count, or -1 when the label is damaged.
int nodeCodes(const uint8_t *page, const NodeView &node, uint8_t *codes);

// Writes the node byte and label for codes[0..count) with the given kind;
// count is 1..kMaxNodeCodes. Returns the bytes written.
int writeNodeHead(const uint8_t *codes, int count, uint8_t kind, uint8_t *out);

}  // namespace zul::pages

/*
 * Turns the packed bytes of trie nodes into views and codes, and codes back into bytes. Reading
 * starts with parseNode, which checks lengths against the end of the body and records positions;
 * nodeCodes then uses these to unpack the label. Writing runs the other way, from writeNodeHead
 * through packLabel, and leaves the tail to the caller. A code is 0x80 plus a five-bit value.
 */
#include "storage/pages/node_format.h"

namespace zul::pages {

// Only the fields that the node's kind uses are set; the others keep what out held before. On
// false, out may be partly filled.
bool parseNode(const uint8_t *page, uint16_t pos, uint16_t end, bool valueLists, NodeView &out) {
    if (pos >= end) return false;
    const uint8_t b = page[pos];
    out.pos = pos;
    out.first = static_cast<uint8_t>(0x80 + (b & 0x1F));
    out.kind = static_cast<uint8_t>(b & 0x60);
    int p = pos + 1;
    out.labelBytes = 0;
    if (b & kHasLabel) {
        if (p >= end) return false;
        const int ls = labelSize(page[p]);
        if (ls < 1 || p + ls > end) return false;
        out.labelPos = static_cast<uint16_t>(p);
        out.labelBytes = static_cast<uint8_t>(ls);
        p += ls;
    }
    out.tailPos = static_cast<uint16_t>(p);
    switch (out.kind) {
        case kKindExternal:
            if (p + 5 > end) return false;
            out.countField = get24(page + p);
            out.ref = get16(page + p + 3);
            p += 5;
            break;
        case kKindInternal:
            if (p + 4 > end) return false;
            out.countField = get24(page + p);
            out.tag = page[p + 3];
            p += 4;
            break;
        case kKindLeaf:
            break;
        default: {
            if (p + 2 > end) return false;
            // The inline length starts at the count byte and includes its own two bytes, hence the
            // minimum of 2: a length byte of 10 with kInlineLong set means 266.
            out.countByte = page[p];
            out.inlineLength =
                static_cast<uint16_t>(page[p + 1] + ((out.countByte & kInlineLong) ? 256 : 0));
            const int words = out.countByte & kInlineCountMask;
            if (out.inlineLength < 2 || words == 0) return false;
            p += out.inlineLength;
            out.valuesPos = static_cast<uint16_t>(p);
            if (valueLists) p += words;
            if (p > end) return false;
            break;
        }
    }
    out.size = static_cast<uint16_t>(p - pos);
    return true;
}

int unpackLabel(const uint8_t *bytes, int size, uint8_t *codes) {
    int n = 0;
    int i = 1;
    if (bytes[0] < 0x80) codes[n++] = static_cast<uint8_t>(0x80 + (bytes[0] & 0x1F));
    while (i < size) {
        // A last single byte must be tested first: its high bit is set too, so it would pass for a
        // triple and the read would run past the label.
        if (size - i == 1) {
            if (bytes[i] < 0x80 || bytes[i] > 0x9F) return -1;
            codes[n++] = bytes[i];
            i += 1;
        } else if (bytes[i] >= 0x80) {
            // Three codes share 15 bits: 0x84 0x43 gives 0x81, 0x82, 0x83.
            const int v = ((bytes[i] << 8) | bytes[i + 1]) & 0x7FFF;
            codes[n++] = static_cast<uint8_t>(0x80 + (v >> 10));
            codes[n++] = static_cast<uint8_t>(0x80 + ((v >> 5) & 0x1F));
            codes[n++] = static_cast<uint8_t>(0x80 + (v & 0x1F));
            i += 2;
        } else {
            if (bytes[i] > 0x1F || bytes[i + 1] < 0x80 || bytes[i + 1] > 0x9F) return -1;
            codes[n++] = static_cast<uint8_t>(bytes[i] + 0x80);
            codes[n++] = bytes[i + 1];
            i += 2;
        }
    }
    return n;
}

namespace {
// Packs codes as triples, then a pair or a single code.
int packUnits(const uint8_t *c, int count, uint8_t *out) {
    int o = 0;
    int i = 0;
    for (; count - i >= 3; i += 3) {
        const int v = 0x8000 | ((c[i] - 0x80) << 10) | ((c[i + 1] - 0x80) << 5) | (c[i + 2] - 0x80);
        out[o++] = static_cast<uint8_t>(v >> 8);
        out[o++] = static_cast<uint8_t>(v);
    }
    if (count - i == 2) {
        // The first code loses its high bit so that unpackLabel can tell a pair from a triple.
        out[o++] = static_cast<uint8_t>(c[i] - 0x80);
        out[o++] = c[i + 1];
    } else if (count - i == 1) {
        out[o++] = c[i];
    }
    return o;
}
}  // namespace

int packLabel(const uint8_t *codes, int count, uint8_t *out) {
    if (count <= 5) {
        // Four further codes pack into at most 3 bytes, the most that the two size bits can hold.
        // Five codes starting with 0x81 give a first byte of 0x61 and a label of 4 bytes.
        const int rest = packUnits(codes + 1, count - 1, out + 1);
        out[0] = static_cast<uint8_t>((rest << 5) | (codes[0] - 0x80));
        return 1 + rest;
    }
    const int rest = packUnits(codes, count, out + 1);
    // Six codes pack into 4 bytes, so the first byte is 133 and labelSize reads back 5, itself
    // included.
    out[0] = static_cast<uint8_t>(128 + 1 + rest);
    return 1 + rest;
}

int nodeCodes(const uint8_t *page, const NodeView &node, uint8_t *codes) {
    codes[0] = node.first;
    if (node.labelBytes == 0) return 1;
    const int n = unpackLabel(page + node.labelPos, node.labelBytes, codes + 1);
    return n < 0 ? -1 : n + 1;
}

int writeNodeHead(const uint8_t *codes, int count, uint8_t kind, uint8_t *out) {
    out[0] = static_cast<uint8_t>(kind | (codes[0] - 0x80));
    if (count == 1) return 1;
    out[0] = static_cast<uint8_t>(out[0] | kHasLabel);
    return 1 + packLabel(codes + 1, count - 1, out + 1);
}

}  // namespace zul::pages

// Dictionary page format.
//
// A dictionary is a sorted set of coded words kept as a packed trie whose
// pieces lie in pages of at most 4094 bytes. All fields are little-endian and
// unpadded; they are read and written byte-wise.
//
// Page buffer in memory: one byte entry count, then the page: an unsigned
// 16-bit used length (counting its own two bytes) and the page's data. Page
// pointers point at the used length; the entry count is at pointer[-1]. The
// entries of a read-only page are never counted: there that byte holds the
// walks' check mark (Trie::checkedRoom), 0 when the page is read. A writable
// page buffer keeps its check mark behind the page's room (kWritablePageBuffer
// bytes from the buffer's start): the set's change count when the mark was
// made (u64, PageSet::changeCount) and the mark byte. A mark of another count
// than the set's is void: every add or removal begins with a new count, and a
// buffer made for a page is zeroed (a mark of count 0 that is "not met").
//
// Page 0 of segment 0, the header page (page 0 of every other segment has the
// same 35-byte head):
//    0  u16  used length (0: empty, never received a word)
//    2  u8   tag counter of the root body
//    3  u32  number of words in this segment's trie
//    7  u16  last entry page (where a split last put an entry)
//   12  u8   '1'         (reads by number refuse a page without it)
//   13  u8   '.'
//   14  u8   text mode: 0 raw codes, 1 CP866, 2 CP1251 (3 and up read as 0)
//   15  u8   kind: 0 plain words, 1 words with a value
//   18  u16  page budget, 4094
//   20  u16  segment limit: 399, or 0 when the caller chooses segments
//   22  u16  last segment created by a page split
//   35  i16  root body length, counting these two bytes
//   37  ...  root body, then the root's tagged sub-bodies
//
// Ordinary pages (1 and up): the used length, then at most 8 entries:
//   i16 entry length (counting itself), u8 tag counter, i16 body length
//   (counting itself) and the body's nodes, then the tagged sub-bodies:
//   u8 tag, i16 length (counting itself, not the tag), nodes.
// A moved entry leaves a 2-byte stub (entry length 2).
//
// Page reference (u16): below 0x8000 page * 8 + entry in the current
// segment; from 0x8000 the root body of segment (ref - 0x8000).
//
// A body lists the children of one trie node by ascending first code. Node:
//   node byte: bit 7 a label follows, bits 6-5 the kind, bits 4-0 first code
//              - 0x80;
//   label:     first byte < 0x80: one code in bits 4-0 and in bits 6-5 the
//              number of bytes that follow (0..3); first byte >= 0x80: 128 +
//              the label's total bytes. Following units: a byte >= 0x80 and
//              the next hold three codes as a 15-bit number with bit 15 set,
//              high byte first; a byte < 0x80 holds the code byte + 0x80 and
//              the next byte one code; a single last byte is one code;
//   tail:      0x00 external link: 24-bit count field, u16 page reference
//              0x20 internal link: 24-bit count field, u8 tag of a sub-body
//                   of the same entry
//              0x40 leaf: nothing
//              0x60 inline subtree: count byte (bits 0-5 words including the
//                   node's own, bit 6 adds 256 to the length, bit 7 the node
//                   ends a word), length byte (bytes from the count byte to
//                   the end of the inline nodes), inline nodes, and in
//                   dictionaries of kind 1 one value byte per word.
// Count field: bits 0-22 words below the node, bit 23 the node ends a word.
// Inline nodes, in preorder: node byte and label; kinds read 0x00 a word and
// the level ends after it, 0x20 a word and a sibling follows, 0x40 not a word
// with children, 0x60 a word with children; a zero byte ends one level.
#pragma once

#include <cstdint>
#include <cstring>

#include "common/little_endian.h"

namespace zul::pages {

// ---- sizes -----------------------------------------------------------------
// Page budget: the largest used length a page may have (header offset 18).
inline constexpr int kPageBudget = 4094;
// Bytes of a writable page buffer: the count byte, the used length and 4093
// data bytes.
inline constexpr int kWritablePageBuffer = 4096;
// Bytes of the check mark behind a writable page's room: the change count it
// holds for and the mark itself.
inline constexpr int kWritableCheckMark = 8 + 1;
// Bytes allocated for a writable page: its buffer and its check mark.
inline constexpr int kWritablePageAlloc = kWritablePageBuffer + kWritableCheckMark;
// The default segment limit of a new header page.
inline constexpr int kDefaultSegmentLimit = 399;
// Segment table capacity of a writable set: segments 0 to the limit.
inline constexpr int kWritableSegmentCapacity = kDefaultSegmentLimit + 1;
// Page numbers are 12 bits in a page reference.
inline constexpr int kMaxPagesPerSegment = 4096;
// Page table slots at first; grown once to kMaxPagesPerSegment.
inline constexpr int kInitialPageSlots = 128;
// An ordinary page holds at most 8 entries (3 bits of a page reference).
inline constexpr int kMaxEntriesPerPage = 8;
// A label's count byte holds at most 127 bytes: 63 triples of codes.
inline constexpr int kMaxLabelCodes = 189;
// A node's codes: its first code and its label.
inline constexpr int kMaxNodeCodes = kMaxLabelCodes + 1;
// An inline subtree counts at most 63 words in six bits.
inline constexpr int kMaxInlineWords = 63;
// The inline length is nine bits: the length byte and bit 6 of the count.
inline constexpr int kMaxInlineLength = 511;
// Page references from here up name a segment root.
inline constexpr uint16_t kSegmentRef = 0x8000;

// ---- header page offsets ----------------------------------------------------
inline constexpr int kOffUsed = 0;
inline constexpr int kOffTagCounter = 2;
inline constexpr int kOffWordCount = 3;
inline constexpr int kOffLastEntryPage = 7;
inline constexpr int kOffOne = 12;
inline constexpr int kOffDot = 13;
inline constexpr int kOffMode = 14;
inline constexpr int kOffKind = 15;
inline constexpr int kOffBudget = 18;
inline constexpr int kOffSegmentLimit = 20;
inline constexpr int kOffLastSegment = 22;
inline constexpr int kOffRootBodyLength = 35;
inline constexpr int kOffRootBody = 37;
// Word numbers are signed 32-bit, and the number one past the last word
// must be one too: a root page counting more words is damaged, and an add
// past this count is refused.
inline constexpr uint32_t kMaxWordCount = 0x7FFFFFFE;
// The head of a segment root page and of a new header page.
inline constexpr int kRootHead = 35;
inline constexpr int kNewHeaderUsed = 38;

// ---- entry and sub-body offsets ----------------------------------------------
// An entry of an ordinary page: its length (counting itself), its tag counter
// and its main body.
inline constexpr int kEntryOffTagCounter = 2;
inline constexpr int kEntryOffBody = 3;
// The smallest entry: the head and the length field of an empty main body.
inline constexpr int kMinEntryLength = kEntryOffBody + 2;
// A tagged sub-body: its tag byte, then its length (counting itself, not the
// tag), then its nodes.
inline constexpr int kSubBodyOffLength = 1;
inline constexpr int kSubBodyHead = kSubBodyOffLength + 2;

inline int entryTagCounterOff(int entry) { return entry + kEntryOffTagCounter; }
inline int entryBodyOff(int entry) { return entry + kEntryOffBody; }
inline int subBodyLengthOff(int subBody) { return subBody + kSubBodyOffLength; }
inline int subBodyNodesOff(int subBody) { return subBody + kSubBodyHead; }
// Where the next sub-body begins, given this one's length field's value.
inline int nextSubBody(int subBody, int length) { return subBodyLengthOff(subBody) + length; }

// ---- node kinds ---------------------------------------------------------------
inline constexpr uint8_t kKindExternal = 0x00;
inline constexpr uint8_t kKindInternal = 0x20;
inline constexpr uint8_t kKindLeaf = 0x40;
inline constexpr uint8_t kKindInline = 0x60;
inline constexpr uint8_t kHasLabel = 0x80;
inline constexpr uint32_t kEndsWord = 1u << 23;
inline constexpr uint32_t kCountMask = kEndsWord - 1;
inline constexpr uint8_t kInlineEndsWord = 0x80;
inline constexpr uint8_t kInlineLong = 0x40;
inline constexpr uint8_t kInlineCountMask = 0x3F;

// ---- little-endian fields -------------------------------------------------------
using dbe::get16;
using dbe::get24;
using dbe::get32;
using dbe::put16;
using dbe::put24;
using dbe::put32;

inline uint16_t usedLength(const uint8_t *page) { return get16(page); }
inline uint8_t &entryCount(uint8_t *page) { return page[-1]; }

// Words a count field stands for.
inline uint32_t countFieldWords(uint32_t field) {
    return (field & kCountMask) + ((field & kEndsWord) ? 1u : 0u);
}

}  // namespace zul::pages

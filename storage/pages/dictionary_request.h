// The dictionary operation dispatcher: one entry for every access of the
// dictionary services to the pages of a dictionary.
//
// A caller fills a request block, names the page set and calls dispatch();
// the results are left in the engine's result block. Result codes:
//    2  an add met a word that is already there (nothing changed)
//    1  done: found, added, removed or read
//    0  not found, nothing to do, or an operation code without an operation
//   -1  the text cannot be coded, the word to remove is absent, a block
//       restore outside the dictionary, or a change of a read-only set
//   -2  a page cannot be had or is damaged, the header lacks its "1" (reads
//       by number), or the operation does not fit the dictionary's kind/mode
//   -3  memory ran out (the arena showed its message)
// dispatch() gives them as the Results of storage/base/result.h.
//
// Operations: 200/201 find, 202 add, 203 remove, 210 prefix range, 211 text
// by number, 212 block restore; kind 1: 220 find with value, 221 text and
// suffix by number, 222 add, 223 remove, 224 text with suffix, 230 range,
// 231 text by number, 232 block restore, 234 word with value exists;
// 252 bulk add (a new dictionary made by it lets the caller choose segments).
#pragma once

#include <cstdint>
#include <memory>

#include "storage/base/result.h"
#include "storage/pages/page_set.h"
#include "storage/pages/trie_access.h"

namespace zul::pages {

enum DictOperation : uint16_t {
    kOpFind = 200,
    kOpFindToo = 201,
    kOpAdd = 202,
    kOpRemove = 203,
    kOpRange = 210,
    kOpTextByNumber = 211,
    kOpBlockRestore = 212,
    kOpFindValue = 220,
    kOpTextSuffixByNumber = 221,
    kOpAddValue = 222,
    kOpRemoveValue = 223,
    kOpTextWithSuffix = 224,
    kOpRangeValue = 230,
    kOpTextByNumberValue = 231,
    kOpBlockRestoreValue = 232,
    kOpWordValueExists = 234,
    kOpBulkAdd = 252,
};

// The add found the word present and changed nothing.
inline constexpr int kPresent = 2;

// Most words of a block restore whose request names no other limit.
inline constexpr uint32_t kDefaultBlockLimit = 10000;

// Request block.
struct DictRequest {
    uint16_t operation = 0;
    // In: for 211, 212, 221, 231 and 232 the address of the u32 word number.
    // Out: the result block.
    void *result = nullptr;
    const char *text = nullptr;
    // 212 and 232: a cell holding the address of the caller's block buffer,
    // whose first u16 is its capacity in bytes.
    uint8_t **blockCell = nullptr;
    int32_t reserved = 0;
    PageSet *pageSet = nullptr;
    // 212 and 232: most words the block restore writes (0 counts as 1).
    uint32_t blockLimit = kDefaultBlockLimit;
};

// Room of the result texts: a word of 219 codes with a 2-byte suffix and the
// terminator; the second text holds two of them.
inline constexpr int kResultTextRoom = 224;
inline constexpr int kSecondTextRoom = 2 * kResultTextRoom;

// Result block.
struct DictResult {
    uint32_t number = 0;
    uint32_t secondNumber = 0;
    uint16_t matchedLength = 0;
    char *resultText = nullptr;
    uint16_t page = 0;
    uint32_t workingNumber = 0;
    char text[kResultTextRoom] = {};
    char second[kSecondTextRoom] = {};
};

// Module-wide state of the page store: the result block, the settings and
// the walks' scratch space. One request at a time.
struct DictionaryEngine {
    DictResult result;
    // Segment chosen by the caller for dictionaries of segment limit 0.
    uint16_t segmentSelector = 0;
    bool bulk = false;
    // Scratch of the walks.
    WordSet words;
    WordSet words2;
    Located located;
    // The links of the located path, as an add raises their counts.
    NodeView pathLinks[kMaxCodes + 1];
    uint8_t nodeBuffer[16384];
    uint8_t bodyBuffer[16384];
    uint8_t entryBuffer[kWritablePageBuffer * 2];
    // Scratch of the page edits: the sub-body area a drop rebuilds, the page
    // a push-down may have to put back, and the entry images copied into a
    // new segment root (a sub-body's and a split entry's).
    uint8_t regionBuffer[kWritablePageBuffer];
    uint8_t pageCopy[kWritablePageBuffer];
    uint8_t subBodyImage[kWritablePageBuffer * 2];
    uint8_t splitEntryImage[kWritablePageBuffer];
    // The node index of the bodies of read-only sets, made on first use.
    std::unique_ptr<BodyIndex> bodyIndex;
};

// Runs one request: its code above as a Result. Never throws: a failed
// allocation gives NoMemory.
Result dispatch(DictionaryEngine &engine, DictRequest &request, PageStoreContext &context);

// The results of findAndRestoreBlock.
struct FindBlockResult {
    Result find = Result::Absent;  // the find's result
    uint32_t number = 0;           // the find's number
    // The find gave Found or Absent, and the block restore ran (block: its
    // result; the engine's result block holds its numbers).
    bool blockRead = false;
    Result block = Result::Absent;
};

// The find (200) of request.text and, when it gives Found or Absent, the
// block restore (212) from the number it gives into request.blockCell (with
// request.blockLimit): each with the result it gives as a request of its
// own, the words read from the place the find's walk reached (one walk
// from the root for both).
FindBlockResult findAndRestoreBlock(DictionaryEngine &engine, DictRequest &request, PageStoreContext &context);

// The code of a result (2, 1, 0, -1, -2, -3), for those that show or compare
// the codes themselves (tests, benchmarks).
constexpr int32_t dispatcherCode(Result r) {
    switch (r) {
        case Result::Present: return 2;
        case Result::Found: return 1;
        case Result::Absent: return 0;
        case Result::Refused: return -1;
        case Result::Damaged: return -2;
        case Result::NoMemory: break;
    }
    return -3;
}

}  // namespace zul::pages

/*
 * Runs the word operations of a memory dictionary by turning each into a request to the page
 * dispatcher. The outcome comes back as a Result, with texts and numbers left in the engine's
 * shared result, which callers read before running another request. Recoded variants pass the word
 * through the call's word buffer first. Enumeration keeps its position in the dictionary's cursor
 * between calls, so it must be started, drained or stopped on the same dictionary.
 */
#include "storage/dict/memory_dictionary.h"

#include <cstring>
#include <string>

#include "storage/dict/slot_dispatch.h"
#include "storage/dict/word_operation_support.h"
#include "storage/dict/word_recoding.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "storage/pages/page_format.h"

namespace zul {

namespace {

// A failed change shows the word with every byte raised by this much, so
// that its 5-bit codes become readable letters; the word keeps the change.
constexpr uint8_t kShowWordShift = 0x40;

// Changes the buffer itself: code 0x01 becomes 0x41, "A". Callers must not reuse the word
// afterwards as if it still held its codes.
void raiseAndShow(char *word, const char *caption) {
    for (char *c = word; *c != '\0'; ++c) *c = static_cast<char>(static_cast<uint8_t>(*c) + kShowWordShift);
    ErrorBox(word, caption);
}

Result run(DictionaryWork &work, MemoryDictionary &d, uint16_t operation, const char *text,
           uint32_t number = 0, uint8_t **blockCell = nullptr) {
    pages::DictRequest request;
    // The dispatcher gets the number through a pointer to this local, so the cell is valid only
    // until run returns; callers take their numbers from the engine's result instead.
    uint32_t start = number;
    request.operation = operation;
    request.result = &start;
    request.text = text;
    request.blockCell = blockCell;
    request.pageSet = &d.set;
    return pages::dispatch(work.engine, request, d.context);
}

// resultText takes precedence, and text serves when it is null. The pointer is not a copy, so the
// readers below copy the text out at once.
const char *resultOf(const DictionaryWork &work) {
    const pages::DictResult &result = work.engine.result;
    return result.resultText ? result.resultText : result.text;
}

// Recodes a CP1251 word strictly into the word buffer.
bool recodeShared(DictionaryWork &work, const char *word) {
    // A null word is refused before the string_view is built, since constructing one from a null
    // pointer is undefined.
    return word && recodeWord(std::string_view(word), true, work.sharedWord, kMaxWordBytes + 1).has_value();
}

// Find, then add: 2 present, 1 added, 0 failed.
int32_t findThenAdd(DictionaryWork &work, MemoryDictionary &d, const char *word) {
    if (run(work, d, pages::kOpFind, word) == Result::Found) return 2;
    // For an add, Found means the word was stored and Present that it was already there, unlike
    // the find above, where Found means present.
    const Result added = run(work, d, pages::kOpAdd, word);
    return added == Result::Found ? 1 : added == Result::Present ? 2 : 0;
}

}  // namespace

// The arena comes first because the page set's tables are carved from it. Segment 0 is set up by
// hand with a table of page slots and last page 0, and the cursor has no block until
// memoryNextWord allocates one.
void initMemoryDictionary(MemoryDictionary &d) {
    d.arena.init(kMemoryDictionaryArenaCapacity);
    pages::initPageSet(d.set, d.arena, pages::kWritableSegmentCapacity, false, pages::kMemoryOnly);
    d.set.pages[0] = d.arena.make<uint8_t *>(pages::kInitialPageSlots);
    d.set.pageSlots[0] = static_cast<uint16_t>(pages::kInitialPageSlots);
    d.set.lastPage[0] = 0;
    d.set.segmentCount = 1;
    d.context = pages::PageStoreContext{};
    d.enumerationBlock = nullptr;
    d.enumeration = pages::BlockRangeCursor(nullptr, kMemoryEnumerationCapacity, kMemoryEnumerationBlockWords);
}

void freeMemoryDictionary(MemoryDictionary &d) {
    d.arena.free();
    // The set and the block pointer refer to memory the arena has just released, so both are
    // cleared. The null block also makes the first enumeration after a new init allocate again.
    d.set = pages::PageSet{};
    d.enumerationBlock = nullptr;
    d.enumeration.stop();
}

int32_t memoryAdd(DictionaryWork work, MemoryDictionary &d, char *word) {
    if (!word) return -1;
    const int32_t r = findThenAdd(work, d, word);
    if (r > 0) return r;
    raiseAndShow(word, msg::kAddWordCaption);
    return -1;
}

int32_t memoryAddRecoded(DictionaryWork work, MemoryDictionary &d, const char *word) {
    if (!recodeShared(work, word)) return -1;
    const int32_t r = findThenAdd(work, d, work.sharedWord);
    if (r > 0) return r;
    // The word buffer is raised here, not the caller's word, which stays as it was.
    raiseAndShow(work.sharedWord, msg::kAddWordCaption);
    return 0;
}

int32_t memoryRemove(DictionaryWork work, MemoryDictionary &d, char *word) {
    if (!word) return -1;
    if (run(work, d, pages::kOpRemove, word) == Result::Found) return 1;
    raiseAndShow(word, msg::kRemoveWordCaption);
    return -1;
}

int32_t memoryRemoveRecoded(DictionaryWork work, MemoryDictionary &d, const char *word) {
    if (!recodeShared(work, word)) return -1;
    if (run(work, d, pages::kOpRemove, work.sharedWord) == Result::Found) return 1;
    raiseAndShow(work.sharedWord, msg::kRemoveWordCaption);
    return 0;
}

int32_t memoryRange(DictionaryWork work, MemoryDictionary &d, int32_t *first, int32_t *last,
                    const char *prefix) {
    if (!first || !last || !wordFits(prefix)) return -1;
    // Only a found range is a range: a result of 0 (no word begins with the
    // prefix, or no word at all) and every failure leave both outputs as
    // they were.
    if (run(work, d, pages::kOpRange, prefix) != Result::Found) return -1;
    const pages::DictResult &result = work.engine.result;
    // An empty prefix takes its range from the header page's word count: 250 words give 1 to 250.
    // The Found test must come first, because a dictionary without a word has no header page to
    // read.
    if (prefix[0] == '\0') {
        const uint8_t *header = d.set.pages[0][0];
        *first = 1;
        *last = static_cast<int32_t>(pages::get32(header + pages::kOffWordCount));
    } else {
        *first = static_cast<int32_t>(result.number);
        *last = static_cast<int32_t>(result.secondNumber);
    }
    return 0;
}

void memoryReadByNumber(DictionaryWork work, MemoryDictionary &d, int32_t number, char *output) {
    if (!output) return;
    if (run(work, d, pages::kOpTextByNumber, nullptr, static_cast<uint32_t>(number)) == Result::Found) {
        const char *text = resultOf(work);
        // Copies the whole text with its terminator and no length limit, so output must have room
        // for the longest word.
        std::memcpy(output, text, std::strlen(text) + 1);
        return;
    }
    reportNumber(number);
}

void memoryReadDecoded(DictionaryWork work, MemoryDictionary &d, int32_t number, char *output) {
    if (!output) return;
    if (run(work, d, pages::kOpTextByNumber, nullptr, static_cast<uint32_t>(number)) == Result::Found) {
        const char *text = resultOf(work);
        // Cuts the text to leave room for the terminator in the word buffer, which decodeInto then
        // reads.
        const std::size_t n = ::strnlen(text, kWordBufferSize - 1);
        std::memcpy(work.sharedWord, text, n);
        work.sharedWord[n] = '\0';
    } else {
        reportNumber(number);
        work.sharedWord[0] = '\0';
    }
    decodeInto(work.sharedWord, output);
}

// The buffer carries the prefix in and the word out. While the cursor is active its contents are
// ignored except for a leading 0x01, so the word left by the previous call does no harm.
int32_t memoryNextWord(DictionaryWork work, MemoryDictionary &d, char *buffer) {
    if (!buffer) return 0;
    pages::BlockRangeCursor &cursor = d.enumeration;
    if (static_cast<uint8_t>(buffer[0]) == 0x01) {
        cursor.stop();
        return 0;
    }
    if (!cursor.active()) {
        int32_t first = 1;
        int32_t last = 0;
        if (memoryRange(work, d, &first, &last, buffer) != 0 || last < first) return 0;
        // The block is allocated once and reused by later enumerations; it lives until the arena
        // is freed. The cursor has to be rebuilt over it before start, as the one from init points
        // to no block.
        if (!d.enumerationBlock) {
            d.enumerationBlock = static_cast<uint8_t *>(d.arena.allocZeroed(2 + kMemoryEnumerationCapacity));
            cursor = pages::BlockRangeCursor(d.enumerationBlock, kMemoryEnumerationCapacity,
                                             kMemoryEnumerationBlockWords);
        }
        cursor.start(static_cast<uint32_t>(first), static_cast<uint32_t>(last));
    }
    // Reads on until a text is available or the range is used up, since a block may yield no text
    // while words remain. A failed restore shows a message and then ends the enumeration below
    // like a normal end.
    while (!cursor.hasText() && cursor.remaining() > 0) {
        if (!cursor.readBlock(work.engine, d.set, d.context, pages::kOpBlockRestore)) {
            ErrorBox(msg::kRestoreBlock, msg::kRestoreBlockCaption);
            break;
        }
    }
    if (!cursor.hasText()) {
        // Stopping makes the next call read the buffer as a new prefix. For a range 5 to 7, three
        // calls return 1 and the fourth 0; the buffer then still holds the last word, so the
        // caller must set a prefix before starting again.
        cursor.stop();
        return 0;
    }
    decodeInto(cursor.take(), buffer);
    return 1;
}

}  // namespace zul

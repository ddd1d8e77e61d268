// The words of a range of word numbers, read a block at a time.
//
// The caller finds the range (first..last) its own way; the cursor then asks
// the page store for one block restore after the other into the caller's
// buffer and hands the texts out one by one. The buffer and the most words
// one restore may write belong to the cursor and travel in each request, so
// cursors of different sizes (an enumeration of 10,240 bytes, a dictionary
// set's 30,000 bytes, one per nesting level of a plan) work side by side.
//
// The buffer starts with its capacity (u16), as the block restore wants it;
// the texts follow, each zero-terminated, the block ended by an empty text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/pages/dictionary_request.h"

namespace zul::pages {

class BlockRangeCursor {
public:
    // buffer holds 2 + capacity bytes; blockWords is the most words asked of
    // one block restore.
    BlockRangeCursor(uint8_t *buffer, uint16_t capacity, uint32_t blockWords)
        : buffer_(buffer), capacity_(capacity), blockWords_(blockWords) {}

    // Starts on first..last (an empty range when last < first).
    void start(uint32_t first, uint32_t last);
    // Ends the range: nothing is in progress afterwards.
    void stop() { count_ = -1; }

    // A range is in progress.
    bool active() const { return count_ >= 0; }
    // Words of the range not yet read into a block.
    uint32_t remaining() const { return remaining_; }
    // A text of the current block is still to be handed out.
    bool hasText() const { return count_ > index_ && text_ != nullptr && *text_ != '\0'; }
    // The next text of the current block (hasText() must hold), and its
    // length.
    const char *take();
    const char *take(std::size_t &length);

    // Reads the next block of the range from set with the block restore
    // operation (212 or 232). False when the restore failed or delivered
    // nothing; the cursor then holds no text.
    bool readBlock(DictionaryEngine &engine, PageSet &set, PageStoreContext &context, uint16_t operation);

    // Finds key's place in set (200) and, when the find gives a word
    // number, starts on number..last and reads its first block (212) in the
    // same walk, as a find, start(number, last) and readBlock would. The
    // find's result; number: its number; read: what readBlock would give
    // (false also when the block was not read).
    Result startAtKey(DictionaryEngine &engine, PageSet &set, PageStoreContext &context, const char *key,
                      uint32_t last, uint32_t &number, bool &read);

private:
    // Takes the block a restore left in the buffer (its result, the number
    // of the last word written, the most words asked for).
    bool takeBlock(Result result, uint32_t lastNumber, uint32_t words);

    uint8_t *buffer_;
    uint16_t capacity_;
    uint32_t blockWords_;
    int32_t count_ = -1;         // texts in the block; -1: no range in progress
    int32_t index_ = 0;          // texts of the block already handed out
    const char *text_ = nullptr; // the next text of the block
    uint32_t next_ = 0;          // number of the first word of the next block
    uint32_t remaining_ = 0;
};

}  // namespace zul::pages

// Enumeration of a range of word numbers, one word per call, through block
// restores into a block of the enumeration's own.
//
// The block starts with its capacity (u16, the bytes after that field); the
// block restore writes the texts behind it, each zero-terminated, the list
// ended by an empty text. A block holds at most 32,000 words. The memory
// dictionaries and the dictionary sets each keep one enumeration; the
// caller finds the range and says how a block is read.
#pragma once

#include <cstdint>

namespace zul {

// Most words asked of one block restore.
inline constexpr int32_t kBlockEnumerationWords = 32000;

struct BlockEnumeration {
    uint8_t *block = nullptr;   // capacity field, then the texts
    int32_t capacity = 0;       // bytes of the block after its capacity field
    int32_t index = 0;          // texts of the current block already delivered
    const char *cursor = nullptr;
    int32_t count = -1;         // texts in the current block; -1: idle
    int32_t next = 0;           // number of the first word of the next block
    int32_t remaining = 0;      // words of the range not yet fetched

    bool running() const { return count != -1; }
    void end() { count = -1; }
    // Starts on first..last (an empty range leaves the enumeration idle).
    void start(int32_t first, int32_t last);

    // The next text of the range, or null at its end (the enumeration is
    // then idle). read(first, words) runs the block restore of at most words
    // words from number first into block and returns the number of the last
    // word delivered, or 0 or less when it failed; a failed or empty block
    // ends the enumeration.
    template <class ReadBlock>
    const char *nextText(ReadBlock &&read) {
        if (!running()) return nullptr;
        if (count > index && cursor && *cursor != '\0') return deliver();
        while (remaining > 0) {
            const int32_t words = remaining < kBlockEnumerationWords ? remaining : kBlockEnumerationWords;
            prepareBlock();
            const int32_t last = read(next, words);
            const int32_t got = last - next + 1;
            if (last <= 0 || got <= 0) break;
            // Never more than asked for: texts past the range are not handed out.
            count = got < words ? got : words;
            remaining -= count;
            next += count;
            if (*cursor != '\0') return deliver();
        }
        end();
        return nullptr;
    }

private:
    void prepareBlock();
    const char *deliver();
};

}  // namespace zul

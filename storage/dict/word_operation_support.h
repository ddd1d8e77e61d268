// What the word operation families share: finding the open slot of a call,
// the bounds of word texts, the report of a failed add or removal, and the
// recoding of a word into a word buffer of the call.
#pragma once

#include <cstdint>

#include "storage/base/limits.h"
#include "storage/base/result.h"
#include "storage/dict/dictionary_table.h"

namespace zul {

struct SlotCall {
    DictTable *table = nullptr;
    DictSlot *slot = nullptr;
    int32_t handle = -1;
    explicit operator bool() const { return slot != nullptr; }
};

// The open slot of handle in the state's table; empty when there is none.
SlotCall slotCall(void *dictionaryState, int32_t handle);

// True when text is not null and shorter than 220 bytes.
bool wordFits(const char *text);

// Converts the caller's CP866 word to CP1251 in its own buffer (it keeps the
// converted text) and shows it with the caption.
void reportWord(char *word, const char *caption);

// A word buffer of a call: the word handed to the page store by the
// operations that copy or recode it first.
struct WordBuffer {
    char text[kWordBufferSize] = {};
};

// Recodes a CP1251 word (the caller's text is not changed) strictly into
// out. False when a character has no code or the coded word would not fit a
// page-store word.
bool recodeInto(const char *word, WordBuffer &out);

// The text the last read left in the result block.
const char *resultText();

// Shows "N <number>" with the caption of a failed read by number.
void reportNumber(int32_t number);

// The reads shared by the families of both kinds.

// Find with the given operation: the page store's result; number and matched
// length are set when it is found or absent. A word of 220 bytes or more is
// refused.
Result findWord(void *state, int32_t handle, const char *word, int32_t *number, int32_t *length,
                uint16_t operation);

// Prefix range: 0 with first and last set, -1 with both untouched (no word
// begins with the prefix, or the range could not be had). Without kind1 an
// empty prefix is the whole working root.
int32_t prefixRange(void *state, int32_t *first, int32_t *last, const char *prefix, int32_t handle,
                    bool kind1);

// The prefix range of the dictionary's own kind: a dictionary of words with
// values gives its kind-1 range also when asked without kind1.
int32_t wordRange(void *state, int32_t *first, int32_t *last, const char *prefix, int32_t handle, bool kind1);

// Read by number into buffer; a failure leaves the buffer as it is and shows
// the number.
void readByNumber(void *state, int32_t number, char *buffer, int32_t handle, uint16_t operation);

// Read by number of the dictionary's own kind (kind1, or a dictionary of
// words with values) through a word buffer of the call, decoded from 5-bit
// codes when its type is that of raw codes of its kind.
void readRecoded(void *state, int32_t number, char *buffer, int32_t handle, bool kind1);

// Read by number through a word buffer of the call, decoded from 5-bit codes
// when the dictionary's type is decodeType, else copied. A failure shows the
// number and leaves an empty text.
void readRecodedByNumber(void *state, int32_t number, char *buffer, int32_t handle, uint16_t operation,
                         int32_t decodeType);

}  // namespace zul

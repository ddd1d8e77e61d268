#include "storage/dict/word_operation_support.h"

#include <cstring>

#include "common/code_pages.h"
#include "storage/dict/slot_dispatch.h"
#include "storage/dict/word_recoding.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"

namespace zul {

SlotCall slotCall(void *dictionaryState, int32_t handle) {
    SlotCall call;
    call.table = tableOf(dictionaryState);
    call.slot = openSlot(call.table, handle);
    call.handle = handle;
    return call;
}

bool wordFits(const char *text) { return text && ::strnlen(text, kMaxWordBytes + 1) <= kMaxWordBytes; }

void reportWord(char *word, const char *caption) {
    dbe::cp866ToCp1251InPlace(word);
    ErrorBox(word, caption);
}

bool recodeInto(const char *word, WordBuffer &out) {
    if (!word) return false;
    const std::size_t length = std::strlen(word);
    return recodeWord(std::string_view(word, length), true, out.text, kMaxWordBytes + 1).has_value();
}

const char *resultText() {
    const pages::DictResult &result = dictResult();
    return result.resultText ? result.resultText : result.text;
}

void reportNumber(int32_t number) {
    ErrorBox(formatMessage(msg::kWordNumber, static_cast<long>(number)), msg::kRestoreWordCaption);
}

// Find of a word with the given find operation: the result of the page
// store; the number and the matched length are set when it gave a result of
// 0 or more.
Result findWord(void *state, int32_t handle, const char *word, int32_t *number, int32_t *length,
                uint16_t operation) {
    SlotCall call = slotCall(state, handle);
    if (!call || !wordFits(word)) return Result::Refused;
    WordBuffer copy;
    char *shared = copy.text;
    std::memcpy(shared, word, std::strlen(word) + 1);
    const Result result = runOnSlot(*call.table, handle, operation, shared);
    if (result == Result::Found || result == Result::Absent) {
        if (number) *number = static_cast<int32_t>(dictResult().number);
        if (length) *length = static_cast<int16_t>(dictResult().matchedLength);
    }
    return result;
}

// Prefix range: 0 with first and last set; -1 with both untouched.
int32_t prefixRange(void *state, int32_t *first, int32_t *last, const char *prefix, int32_t handle,
                    bool kind1) {
    SlotCall call = slotCall(state, handle);
    if (!call || !first || !last || !wordFits(prefix)) return -1;
    if (call.slot->pageSet.segmentCount <= 0) {
        *first = 1;
        *last = 0;
        return 0;
    }
    if (!kind1 && prefix[0] == '\0') {
        *first = 1;
        *last = static_cast<int32_t>(workingRootWordCount(*call.table, handle));
        return 0;
    }
    const Result result = runOnSlot(*call.table, handle, kind1 ? pages::kOpRangeValue : pages::kOpRange, prefix);
    if (result != Result::Found) return -1;
    *first = static_cast<int32_t>(dictResult().number);
    *last = static_cast<int32_t>(dictResult().secondNumber);
    return 0;
}

int32_t wordRange(void *state, int32_t *first, int32_t *last, const char *prefix, int32_t handle, bool kind1) {
    SlotCall call = slotCall(state, handle);
    const bool valueWords = kind1 || (call && dictionaryType(*call.slot) >= 10);
    return prefixRange(state, first, last, prefix, handle, valueWords);
}

// Read by number into buffer; on failure the buffer is left as it is and
// the number is reported.
void readByNumber(void *state, int32_t number, char *buffer, int32_t handle, uint16_t operation) {
    SlotCall call = slotCall(state, handle);
    if (!call || !buffer) return;
    if (runOnSlot(*call.table, handle, operation, nullptr, static_cast<uint32_t>(number)) == Result::Found) {
        const char *text = resultText();
        std::memmove(buffer, text, std::strlen(text) + 1);
        return;
    }
    reportNumber(number);
}

// Read by number through a word buffer of the call, decoded from 5-bit codes
// when the dictionary's type is decodeType. A failed read leaves an empty
// text rather than another word's.
void readRecodedByNumber(void *state, int32_t number, char *buffer, int32_t handle, uint16_t operation,
                         int32_t decodeType) {
    SlotCall call = slotCall(state, handle);
    if (!call || !buffer) return;
    WordBuffer copy;
    char *shared = copy.text;
    if (runOnSlot(*call.table, handle, operation, nullptr, static_cast<uint32_t>(number)) == Result::Found) {
        const char *text = resultText();
        std::memmove(shared, text, std::strlen(text) + 1);
    } else {
        reportNumber(number);
        buffer[0] = '\0';
        return;
    }
    if (dictionaryType(*call.slot) == decodeType)
        decodeInto(shared, buffer);
    else
        std::memcpy(buffer, shared, std::strlen(shared) + 1);
}

void readRecoded(void *state, int32_t number, char *buffer, int32_t handle, bool kind1) {
    SlotCall call = slotCall(state, handle);
    if (kind1 || (call && dictionaryType(*call.slot) >= 10))
        readRecodedByNumber(state, number, buffer, handle, pages::kOpTextByNumberValue, 10);
    else
        readRecodedByNumber(state, number, buffer, handle, pages::kOpTextByNumber, 0);
}

}  // namespace zul

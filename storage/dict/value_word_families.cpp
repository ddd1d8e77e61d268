// The word operations of single dictionaries of kind 1, whose words carry a
// value 0..255 (a word may be there several times, once per value). The
// members that change a word store, through their out argument, the address
// of the text the page store left in its result block, whatever the result.
#include <cstring>

#include "storage/dict/word_families.h"

#include "storage/dict/dictionary_journal.h"
#include "storage/dict/slot_dispatch.h"
#include "storage/dict/word_operation_support.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"

namespace zul {

namespace {

using pages::kOpAddValue;
using pages::kOpFindValue;
using pages::kOpRemoveValue;

void storeResultText(char **out) {
    if (out) *out = dictResult().resultText;
}

// The coded word that 234 takes carries the suffix of its value, one or two
// bytes behind the longest word.
constexpr std::size_t kMaxSuffixBytes = 2;

// Operations 234 and 224 on a copy of the caller's word (of at most
// maxBytes); on success the result text replaces the caller's word.
int32_t textOfWord(void *state, char *word, int32_t handle, uint16_t operation, std::size_t maxBytes,
                   const char *caption) {
    SlotCall call = slotCall(state, handle);
    if (!call || !word || ::strnlen(word, maxBytes + 1) > maxBytes) return -1;
    WordBuffer copy;
    char *shared = copy.text;
    std::memcpy(shared, word, std::strlen(word) + 1);
    dictResult().number = 0;
    if (runOnSlot(*call.table, handle, operation, shared) == Result::Found) {
        const char *text = resultText();
        std::memmove(word, text, std::strlen(text) + 1);
        return 1;
    }
    ErrorBox(shared, caption);
    return -1;
}

}  // namespace

// Find 220, then add 222, of word preceded by the member's byte (none: as
// given).
Result addValueWord(void *state, char *word, int32_t handle, char **out, ValueAdd add) {
    const char *tag = add == ValueAdd::Cp866 ? "ADDC1" : add == ValueAdd::Cp1251 ? "ADDC2" : "ADDC ";
    const char modeByte = add == ValueAdd::Cp866 ? 0x01 : add == ValueAdd::Cp1251 ? 0x02 : 0;
    const bool report = add == ValueAdd::Asked;
    SlotCall call = slotCall(state, handle);
    if (!call || !word) return Result::Refused;
    if (modeByte != 0 && !wordFits(word)) return Result::Refused;
    journalRequest(*call.table, *call.slot, tag, word);
    if (runOnSlot(*call.table, handle, kOpFindValue, word) == Result::Found) {
        storeResultText(out);
        return Result::Present;
    }
    Result added;
    if (modeByte != 0) {
        char prefixed[kMaxWordBytes + 2];
        prefixed[0] = modeByte;
        std::memcpy(prefixed + 1, word, std::strlen(word) + 1);
        added = runOnSlot(*call.table, handle, kOpAddValue, prefixed);
    } else {
        added = runOnSlot(*call.table, handle, kOpAddValue, word);
    }
    storeResultText(out);
    if (succeeded(added)) return Result::Found;
    if (report) reportWord(word, msg::kAddWordCaption);
    return added;
}

Result removeValueWord(void *state, char *word, int32_t handle, char **out) {
    SlotCall call = slotCall(state, handle);
    if (!call || !word) return Result::Refused;
    journalRequest(*call.table, *call.slot, "MINC ", word);
    const Result removed = runOnSlot(*call.table, handle, kOpRemoveValue, word);
    storeResultText(out);
    if (removed != Result::Found) reportWord(word, msg::kRemoveWordCaption);
    return removed;
}

int32_t addRecodedValueWord(void *state, const char *word, int32_t handle, char **out) {
    SlotCall call = slotCall(state, handle);
    WordBuffer recoded;
    if (!call || !recodeInto(word, recoded)) return -1;
    char *shared = recoded.text;
    journalRequest(*call.table, *call.slot, "ADDCP", shared);
    if (runOnSlot(*call.table, handle, kOpFindValue, shared) == Result::Found) {
        storeResultText(out);
        return 2;
    }
    const Result added = runOnSlot(*call.table, handle, kOpAddValue, shared);
    storeResultText(out);
    if (succeeded(added)) return 1;
    reportWord(shared, msg::kAddWordCaption);
    return -1;
}

int32_t removeRecodedValueWord(void *state, const char *word, int32_t handle, char **out) {
    SlotCall call = slotCall(state, handle);
    WordBuffer recoded;
    if (!call || !recodeInto(word, recoded)) return -1;
    char *shared = recoded.text;
    journalRequest(*call.table, *call.slot, "MINCP", shared);
    const Result removed = runOnSlot(*call.table, handle, kOpRemoveValue, shared);
    storeResultText(out);
    if (removed == Result::Found) return 1;
    reportWord(shared, msg::kRemoveWordCaption);
    return 0;
}

int32_t valueWordExists(void *state, char *word, int32_t handle) {
    return textOfWord(state, word, handle, pages::kOpWordValueExists, kMaxWordBytes + kMaxSuffixBytes,
                      msg::kWordValueExistsCaption);
}

int32_t textWithSuffix(void *state, char *word, int32_t handle) {
    return textOfWord(state, word, handle, pages::kOpTextWithSuffix, kMaxWordBytes, msg::kTextWithSuffixCaption);
}

}  // namespace zul

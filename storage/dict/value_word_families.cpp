// The word operations of single dictionaries of kind 1, whose words carry a
// value 0..255 (a word may be there several times, once per value). The
// members that change a word store, through their out argument, the address
// of the text the page store left in its result block, whatever the result.
#include <cstring>

#include "storage/dict/dictionary_journal.h"
#include "storage/dict/slot_dispatch.h"
#include "storage/dict/word_operation_support.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "zul1.h"

namespace zul {

namespace {

using pages::kOpAddValue;
using pages::kOpFindValue;
using pages::kOpRemoveValue;

void storeResultText(char **out) {
    if (out) *out = dictResult().resultText;
}

// Find 220, then add 222, of word preceded by modeByte (0: as given).
int32_t addValueWord(void *state, char *word, int32_t handle, char **out, const char *tag, char modeByte,
                     bool report) {
    SlotCall call = slotCall(state, handle);
    if (!call || !word) return -1;
    if (modeByte != 0 && !wordFits(word)) return -1;
    journalRequest(*call.table, *call.slot, tag, word);
    const int32_t found = runOnSlot(*call.table, handle, kOpFindValue, word);
    if (found == 1) {
        storeResultText(out);
        return 2;
    }
    int32_t added;
    if (modeByte != 0) {
        char prefixed[kMaxWordBytes + 2];
        prefixed[0] = modeByte;
        std::memcpy(prefixed + 1, word, std::strlen(word) + 1);
        added = runOnSlot(*call.table, handle, kOpAddValue, prefixed);
    } else {
        added = runOnSlot(*call.table, handle, kOpAddValue, word);
    }
    storeResultText(out);
    if (added == 1 || added == pages::kPresent) return 1;
    if (report) reportWord(word, msg::kAddWordCaption);
    return -1;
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
    char *shared = sharedWordBuffer();
    std::memcpy(shared, word, std::strlen(word) + 1);
    dictResult().number = 0;
    if (runOnSlot(*call.table, handle, operation, shared) == 1) {
        const char *text = resultText();
        std::memmove(word, text, std::strlen(text) + 1);
        return 1;
    }
    ErrorBox(shared, caption);
    return -1;
}

}  // namespace
}  // namespace zul

ZUL_API int32_t _CT_DWSLVadd(char *word, int32_t h, char **out, void *state) {
    try {
        return zul::addValueWord(state, word, h, out, "ADDC ", 0, true);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _CT_DWSLVadd1(const char *word, int32_t h, char **out, void *state) {
    try {
        return zul::addValueWord(state, const_cast<char *>(word), h, out, "ADDC1", 0x01, false);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _CT_DWSLVadd2(const char *word, int32_t h, char **out, void *state) {
    try {
        return zul::addValueWord(state, const_cast<char *>(word), h, out, "ADDC2", 0x02, false);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _CT_DWSLVmin(char *word, int32_t h, char **out, void *state) {
    try {
        zul::SlotCall call = zul::slotCall(state, h);
        if (!call || !word) return -1;
        zul::journalRequest(*call.table, *call.slot, "MINC ", word);
        const int32_t removed = zul::runOnSlot(*call.table, h, zul::kOpRemoveValue, word);
        zul::storeResultText(out);
        if (removed == 1) return 1;
        zul::reportWord(word, zul::msg::kRemoveWordCaption);
        return -1;
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _CT_DWAddSLVP(const char *word, int32_t h, char **out, void *state) {
    try {
        zul::SlotCall call = zul::slotCall(state, h);
        if (!call || !zul::recodeIntoShared(word)) return -1;
        char *shared = zul::sharedWordBuffer();
        zul::journalRequest(*call.table, *call.slot, "ADDCP", shared);
        if (zul::runOnSlot(*call.table, h, zul::kOpFindValue, shared) == 1) {
            zul::storeResultText(out);
            return 2;
        }
        const int32_t added = zul::runOnSlot(*call.table, h, zul::kOpAddValue, shared);
        zul::storeResultText(out);
        if (added == 1 || added == zul::pages::kPresent) return 1;
        zul::reportWord(shared, zul::msg::kAddWordCaption);
        return -1;
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _CT_DWMinSLVP(const char *word, int32_t h, char **out, void *state) {
    try {
        zul::SlotCall call = zul::slotCall(state, h);
        if (!call || !zul::recodeIntoShared(word)) return -1;
        char *shared = zul::sharedWordBuffer();
        zul::journalRequest(*call.table, *call.slot, "MINCP", shared);
        const int32_t removed = zul::runOnSlot(*call.table, h, zul::kOpRemoveValue, shared);
        zul::storeResultText(out);
        if (removed == 1) return 1;
        zul::reportWord(shared, zul::msg::kRemoveWordCaption);
        return 0;
    } catch (...) {
        return 0;
    }
}

ZUL_API int32_t _CT_DWYesWord(void *state, int32_t h, const char *word, int32_t *number, int32_t *length) {
    try {
        return zul::findWord(state, h, word, number, length, zul::kOpFindValue);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _CT_DWSLVrestNumb(int32_t *first, int32_t *last, const char *prefix, int32_t h, void *state) {
    try {
        return zul::prefixRange(state, first, last, prefix, h, true);
    } catch (...) {
        return -1;
    }
}

ZUL_API void _CT_DWSLVrestW(int32_t number, char *buffer, int32_t h, void *state) {
    try {
        zul::readByNumber(state, number, buffer, h, zul::pages::kOpTextByNumberValue);
    } catch (...) {
    }
}

ZUL_API void _CT_DWSLVrestWV(int32_t number, char *buffer, int32_t h, void *state) {
    try {
        zul::readByNumber(state, number, buffer, h, zul::pages::kOpTextSuffixByNumber);
    } catch (...) {
    }
}

ZUL_API void _CT_DWSLVrestWP(int32_t number, char *buffer, int32_t h, void *state) {
    try {
        zul::readRecodedByNumber(state, number, buffer, h, zul::pages::kOpTextByNumberValue, 10);
    } catch (...) {
    }
}

ZUL_API int32_t _CT_DWGetWrd(char *word, int32_t h, void *state) {
    try {
        return zul::textOfWord(state, word, h, zul::pages::kOpWordValueExists,
                               zul::kMaxWordBytes + zul::kMaxSuffixBytes, zul::msg::kWordValueExistsCaption);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _CT_DWGetWrdV(char *word, int32_t h, void *state) {
    try {
        return zul::textOfWord(state, word, h, zul::pages::kOpTextWithSuffix, zul::kMaxWordBytes,
                               zul::msg::kTextWithSuffixCaption);
    } catch (...) {
        return -1;
    }
}

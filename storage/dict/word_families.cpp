// The word operations of single dictionaries of kind 0 (plain words).
//
// Members differ in whether they ask first (find, then add), which add they
// use (202, or the bulk add 252 that lets a new dictionary's segments be
// chosen by the caller), whether the word is preceded by a byte 0x01 or 0x02
// (which makes an empty dictionary take the CP866 or the CP1251 coding),
// whether the word is recoded into 5-bit codes first (the P members, for
// dictionaries of raw codes), and in the journal tag of the changing ones.
// The journal line is written before the page store is asked, so the
// journal is a log of requests.
#include <cstring>

#include "storage/dict/dictionary_journal.h"
#include "storage/dict/slot_dispatch.h"
#include "storage/dict/word_operation_support.h"
#include "storage/base/messages.h"
#include "storage/pages/page_format.h"
#include "zul1.h"

namespace zul {

namespace {

using pages::kOpAdd;
using pages::kOpBulkAdd;
using pages::kOpFind;

struct AddMember {
    const char *tag;
    bool askFirst;
    uint16_t addOperation;
    char modeByte;   // 0: the word as given
    bool report;     // message on failure
};

constexpr AddMember kAdd{"ADD0 ", true, kOpAdd, 0, true};
constexpr AddMember kAddBulk{"ADD0 ", true, kOpBulkAdd, 0, true};
constexpr AddMember kAddBulkUnasked{"ADD0 ", false, kOpBulkAdd, 0, true};
constexpr AddMember kAdd866{"ADD1 ", true, kOpAdd, 0x01, false};
constexpr AddMember kAdd1251{"ADD2 ", true, kOpAdd, 0x02, false};
constexpr AddMember kAddBulk866{"ADD1 ", true, kOpBulkAdd, 0x01, false};

// The common sequence of the adds. The word is converted in place only for
// the message of a failed add.
int32_t addWord(void *state, char *word, int32_t handle, const AddMember &member) {
    SlotCall call = slotCall(state, handle);
    if (!call || !word) return -1;
    // A prefixed word must fit its local buffer; a longer one cannot be
    // coded anyway.
    if (member.modeByte != 0 && !wordFits(word)) return -1;
    journalRequest(*call.table, *call.slot, member.tag, word);
    if (member.askFirst) {
        const int32_t found = runOnSlot(*call.table, handle, kOpFind, word);
        if (found == 1) return 2;
        if (found == -1 && member.modeByte != 0) return -1;
    }
    int32_t added;
    if (member.modeByte != 0) {
        char prefixed[kMaxWordBytes + 2];
        prefixed[0] = member.modeByte;
        std::memcpy(prefixed + 1, word, std::strlen(word) + 1);
        added = runOnSlot(*call.table, handle, member.addOperation, prefixed);
    } else {
        added = runOnSlot(*call.table, handle, member.addOperation, word);
    }
    // An add that met the word already there changed nothing and succeeded.
    if (added == 1 || added == pages::kPresent) return 1;
    if (member.report) reportWord(word, msg::kAddWordCaption);
    return -1;
}

int32_t removeWord(void *state, char *word, int32_t handle) {
    SlotCall call = slotCall(state, handle);
    if (!call || !word) return -1;
    journalRequest(*call.table, *call.slot, "MIN0 ", word);
    if (runOnSlot(*call.table, handle, pages::kOpRemove, word) == 1) return 1;
    reportWord(word, msg::kRemoveWordCaption);
    return -1;
}

}  // namespace

}  // namespace zul

ZUL_API int32_t _DWSLVadd(char *word, int32_t h, void *state) {
    try {
        return zul::addWord(state, word, h, zul::kAdd);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _DWSLVaddM(char *word, int32_t h, void *state) {
    try {
        return zul::addWord(state, word, h, zul::kAddBulk);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _DWSLVaddM2(char *word, int32_t h, void *state) {
    try {
        return zul::addWord(state, word, h, zul::kAddBulkUnasked);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _DWSLVadd1(const char *word, int32_t h, void *state) {
    try {
        return zul::addWord(state, const_cast<char *>(word), h, zul::kAdd866);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _DWSLVadd2(const char *word, int32_t h, void *state) {
    try {
        return zul::addWord(state, const_cast<char *>(word), h, zul::kAdd1251);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _DWSLVaddM1(const char *word, int32_t h, void *state) {
    try {
        return zul::addWord(state, const_cast<char *>(word), h, zul::kAddBulk866);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _DWSLVmin(char *word, int32_t h, void *state) {
    try {
        return zul::removeWord(state, word, h);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _DWAddSLVP(const char *word, int32_t h, void *state) {
    try {
        zul::SlotCall call = zul::slotCall(state, h);
        if (!call || !zul::recodeIntoShared(word)) return -1;
        char *shared = zul::sharedWordBuffer();
        zul::journalRequest(*call.table, *call.slot, "ADDP ", shared);
        if (zul::runOnSlot(*call.table, h, zul::pages::kOpFind, shared) == 1) return 2;
        const int32_t added = zul::runOnSlot(*call.table, h, zul::pages::kOpAdd, shared);
        if (added == 1 || added == zul::pages::kPresent) return 1;
        zul::reportWord(shared, zul::msg::kAddWordCaption);
        return 0;
    } catch (...) {
        return 0;
    }
}

ZUL_API int32_t _DWMinSLVP(const char *word, int32_t h, void *state) {
    try {
        zul::SlotCall call = zul::slotCall(state, h);
        if (!call || !zul::recodeIntoShared(word)) return -1;
        char *shared = zul::sharedWordBuffer();
        zul::journalRequest(*call.table, *call.slot, "MINP ", shared);
        if (zul::runOnSlot(*call.table, h, zul::pages::kOpRemove, shared) == 1) return 1;
        zul::reportWord(shared, zul::msg::kRemoveWordCaption);
        return 0;
    } catch (...) {
        return 0;
    }
}

ZUL_API int32_t _DWYesWord(void *state, int32_t h, const char *word, int32_t *number, int32_t *length) {
    try {
        return zul::findWord(state, h, word, number, length, zul::pages::kOpFind);
    } catch (...) {
        return -1;
    }
}

ZUL_API int32_t _DWSLVrestNumb(int32_t *first, int32_t *last, const char *prefix, int32_t h, void *state) {
    try {
        zul::SlotCall call = zul::slotCall(state, h);
        if (call && zul::dictionaryType(*call.slot) >= 10) return _CT_DWSLVrestNumb(first, last, prefix, h, state);
        return zul::prefixRange(state, first, last, prefix, h, false);
    } catch (...) {
        return -1;
    }
}

ZUL_API void _DWSLVrestW(int32_t number, char *buffer, int32_t h, void *state) {
    try {
        zul::readByNumber(state, number, buffer, h, zul::pages::kOpTextByNumber);
    } catch (...) {
    }
}

ZUL_API void _DWSLVrestWP(int32_t number, char *buffer, int32_t h, void *state) {
    try {
        zul::SlotCall call = zul::slotCall(state, h);
        if (call && zul::dictionaryType(*call.slot) >= 10) {
            _CT_DWSLVrestWP(number, buffer, h, state);
            return;
        }
        zul::readRecodedByNumber(state, number, buffer, h, zul::pages::kOpTextByNumber, 0);
    } catch (...) {
    }
}

ZUL_API int32_t _DWGetTypSLV(int32_t h, void *state) {
    zul::SlotCall call = zul::slotCall(state, h);
    return call ? zul::dictionaryType(*call.slot) : -1;
}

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

#include "storage/dict/word_families.h"

#include "storage/dict/dictionary_journal.h"
#include "storage/dict/slot_dispatch.h"
#include "storage/dict/word_operation_support.h"
#include "storage/base/messages.h"
#include "storage/pages/page_format.h"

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

const AddMember &memberOf(PlainAdd add) {
    switch (add) {
        case PlainAdd::Bulk: return kAddBulk;
        case PlainAdd::BulkUnasked: return kAddBulkUnasked;
        case PlainAdd::Cp866: return kAdd866;
        case PlainAdd::Cp1251: return kAdd1251;
        case PlainAdd::Bulk866: return kAddBulk866;
        case PlainAdd::Asked: break;
    }
    return kAdd;
}

}  // namespace

// The common sequence of the adds. The word is converted in place only for
// the message of a failed add.
Result addPlainWord(void *state, char *word, int32_t handle, PlainAdd add) {
    const AddMember &member = memberOf(add);
    SlotCall call = slotCall(state, handle);
    if (!call || !word) return Result::Refused;
    // A prefixed word must fit its local buffer; a longer one cannot be
    // coded anyway.
    if (member.modeByte != 0 && !wordFits(word)) return Result::Refused;
    journalRequest(*call.table, *call.slot, member.tag, word);
    if (member.askFirst) {
        const Result found = runOnSlot(*call.table, handle, kOpFind, word);
        if (found == Result::Found) return Result::Present;
        if (found == Result::Refused && member.modeByte != 0) return Result::Refused;
    }
    Result added;
    if (member.modeByte != 0) {
        char prefixed[kMaxWordBytes + 2];
        prefixed[0] = member.modeByte;
        std::memcpy(prefixed + 1, word, std::strlen(word) + 1);
        added = runOnSlot(*call.table, handle, member.addOperation, prefixed);
    } else {
        added = runOnSlot(*call.table, handle, member.addOperation, word);
    }
    // An add that met the word already there changed nothing and succeeded.
    if (succeeded(added)) return Result::Found;
    if (member.report) reportWord(word, msg::kAddWordCaption);
    return added;
}

Result removePlainWord(void *state, char *word, int32_t handle) {
    SlotCall call = slotCall(state, handle);
    if (!call || !word) return Result::Refused;
    journalRequest(*call.table, *call.slot, "MIN0 ", word);
    const Result removed = runOnSlot(*call.table, handle, pages::kOpRemove, word);
    if (removed == Result::Found) return removed;
    reportWord(word, msg::kRemoveWordCaption);
    return removed;
}

int32_t addRecodedWord(void *state, const char *word, int32_t handle) {
    SlotCall call = slotCall(state, handle);
    WordBuffer recoded;
    if (!call || !recodeInto(word, recoded)) return -1;
    char *shared = recoded.text;
    journalRequest(*call.table, *call.slot, "ADDP ", shared);
    if (runOnSlot(*call.table, handle, kOpFind, shared) == Result::Found) return 2;
    if (succeeded(runOnSlot(*call.table, handle, kOpAdd, shared))) return 1;
    reportWord(shared, msg::kAddWordCaption);
    return 0;
}

int32_t removeRecodedWord(void *state, const char *word, int32_t handle) {
    SlotCall call = slotCall(state, handle);
    WordBuffer recoded;
    if (!call || !recodeInto(word, recoded)) return -1;
    char *shared = recoded.text;
    journalRequest(*call.table, *call.slot, "MINP ", shared);
    if (runOnSlot(*call.table, handle, pages::kOpRemove, shared) == Result::Found) return 1;
    reportWord(shared, msg::kRemoveWordCaption);
    return 0;
}

int32_t dictionaryTypeOf(void *state, int32_t handle) {
    SlotCall call = slotCall(state, handle);
    return call ? dictionaryType(*call.slot) : -1;
}

}  // namespace zul

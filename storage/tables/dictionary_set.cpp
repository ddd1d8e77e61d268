// Word operations on the dictionaries of the open set, by set index. They
// run on the engine state's page sets through the table dictionary
// services; every page they add comes from the set arena that owns the set.
#include "storage/tables/dictionary_set.h"

#include <cstring>
#include <string>

#include "common/code_pages.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "storage/dict/word_recoding.h"
#include "storage/engine/engine_state.h"
#include "storage/pages/page_format.h"
#include "storage/tables/table_descriptor.h"
#include "storage/tables/table_dictionary.h"

namespace zul {

namespace {

// Recodes word strictly into the word buffer: 1, -1 a character has
// no code, -2 the coded form is longer than a set takes.
int32_t recodeForSet(const char *word, char *sharedWord) {
    if (!word) return -1;
    const auto coded = recodeWord(std::string_view(word), true);
    if (!coded) return -1;
    // The limit is on the coded form, not on the word as given. With its terminator a word takes
    // at most 221 bytes of the buffer.
    if (coded->size() > kMaxSetWordBytes) return -2;
    std::memcpy(sharedWord, coded->c_str(), coded->size() + 1);
    return 1;
}

}  // namespace

// With firstPageSet 100, set index 3 is page set 103.
int32_t setPageSet(const DictionarySet &set, int32_t d) { return set.firstPageSet + d; }

// The request holds pointers to locals, so it serves this one dispatch only. The last number
// delivered comes back in the engine's shared result, which is set to 0 on failure so that no
// older number stays there.
int32_t restoreSetBlock(EngineState &state, int32_t pageSet, uint8_t *buffer, int32_t first, int32_t words) {
    TableDictionaries &t = tableDictionaries();
    uint32_t number = static_cast<uint32_t>(first);
    uint8_t *cell = buffer;
    pages::DictRequest request;
    request.operation = pages::kOpBlockRestore;
    request.result = &number;
    request.blockCell = &cell;
    request.blockLimit = static_cast<uint32_t>(words);
    request.pageSet = &state.pageSets[pageSet];
    if (pages::dispatch(t.engine, request, t.context) == Result::Found)
        return static_cast<int32_t>(t.engine.result.workingNumber);
    t.engine.result.workingNumber = 0;
    ErrorBox(msg::kRestoreBlock, msg::kRestoreBlockCaption);
    return 0;
}

// Gives 1 for a word added, 0 for a bad index, a null word or an add that did not take place, and
// the negative codes of recodeForSet. With convert, the caller's own word is changed in place.
int32_t setAdd(EngineState &state, DictionarySet &set, bool convert, int32_t d, char *word, char *sharedWord) {
    if (!validSetIndex(set, &state, d) || !word) return 0;
    if (convert) dbe::cp866ToCp1251InPlace(word);
    // Any add marks the dictionary changed, whatever follows.
    set.saved[d] = -1;
    const int32_t coded = recodeForSet(word, sharedWord);
    if (coded != 1) return coded;
    // The dictionary add in its mode that gives 0 for a present word; the
    // record count it keeps is the set's word count.
    Table counter{};
    counter.recordCount = set.counts[d];
    if (addW(state, setPageSet(set, d), counter, 4, sharedWord) != 1) return 0;
    // The local counter is dropped at return, so the set's own count is raised here, and only for
    // a word really added.
    ++set.counts[d];
    return 1;
}

// A bad index or null word gives -1 here, where setAdd gives 0. The count goes down only after the
// page set reports the word found and removed.
int32_t setRemove(EngineState &state, DictionarySet &set, bool convert, int32_t d, char *word, char *sharedWord) {
    if (!validSetIndex(set, &state, d) || !word) return -1;
    if (convert) dbe::cp866ToCp1251InPlace(word);
    // Set before the recoding and the read-only test, so a removal refused by either still marks
    // the dictionary changed.
    set.saved[d] = -1;
    const int32_t coded = recodeForSet(word, sharedWord);
    if (coded != 1) return coded;
    const int32_t pageSet = setPageSet(set, d);
    if (state.pageSets[pageSet].readOnly) {
        ErrorBox(msg::kReadOnlyDictionary, msg::kSetRemoveCaption);
        return -1;
    }
    if (tableDispatch(state, pageSet, pages::kOpRemove, sharedWord) == Result::Found) {
        --set.counts[d];
        return 1;
    }
    dbe::cp866ToCp1251InPlace(sharedWord);
    char caption[80];
    std::snprintf(caption, sizeof caption, msg::kSetRemoveFailedCaption, static_cast<int>(pageSet));
    ErrorBox(sharedWord, caption);
    return -1;
}

// 1 means present, 0 absent, and -1 that the question could not be answered; a word too long once
// coded also ends as -1. Nothing is marked changed.
int32_t setContains(EngineState &state, DictionarySet &set, int32_t d, char *word, bool convert, char *sharedWord) {
    if (!validSetIndex(set, &state, d) || !word) return -1;
    if (convert) dbe::cp866ToCp1251InPlace(word);
    if (recodeForSet(word, sharedWord) != 1) return -1;
    const Result r = tableDispatch(state, setPageSet(set, d), pages::kOpFind, sharedWord);
    return r == Result::Found ? 1 : r == Result::Refused ? -1 : 0;
}

// Gives 1 for a range with words, 2 for an empty one, 0 for an empty dictionary, bad arguments or
// a failed search, and -1 for a prefix that is too long or has no code.
int32_t setRange(EngineState &state, DictionarySet &set, bool convert, int32_t d, const char *prefix,
                 int32_t *first, int32_t *last) {
    if (!validSetIndex(set, &state, d) || !prefix || !first || !last) return 0;
    // The range 1..1 set here does not mean one word: the result 0 must be looked at before the
    // numbers.
    if (set.counts[d] <= 0) {
        *first = 1;
        *last = 1;
        return 0;
    }
    if (prefix[0] == '\0') {
        *first = 1;
        *last = set.counts[d];
        return 1;
    }
    // Tested before the copy, whose array holds 220 bytes and a terminator. The copy is needed
    // because the conversion works in place and prefix is the caller's constant text.
    if (::strnlen(prefix, kMaxSetWordBytes + 1) > kMaxSetWordBytes) return -1;
    char copy[kMaxSetWordBytes + 1];
    std::memcpy(copy, prefix, std::strlen(prefix) + 1);
    if (convert) dbe::cp866ToCp1251InPlace(copy);
    char coded[2 * kMaxSetWordBytes + 1];
    if (recodeForSet(copy, coded) != 1) return -1;
    uint32_t f = 0;
    uint32_t l = 0;
    // A prefix that no word begins with is an empty range; a failure none.
    const Result r = prefixRange(state, setPageSet(set, d), coded, f, l);
    // On a failure first and last keep what the caller had in them.
    if (r != Result::Found && r != Result::Absent) return 0;
    *first = static_cast<int32_t>(f);
    *last = static_cast<int32_t>(l);
    // First 5 with last 4 gives 2, first 5 with last 5 gives 1.
    return *first > *last ? 2 : 1;
}

void setReadWord(EngineState &state, DictionarySet &set, int32_t d, int32_t number, char *output, bool toCp866,
                 char *sharedWord) {
    if (!output) return;
    // Emptied before the checks, so each later early return leaves an empty text.
    output[0] = '\0';
    if (!validSetIndex(set, &state, d) || set.counts[d] <= 0) return;
    if (!readWordByNumber(state, setPageSet(set, d), static_cast<uint32_t>(number), sharedWord)) return;
    decodeInto(sharedWord, output);
    if (toCp866) dbe::cp1251ToCp866InPlace(output);
}

int32_t setReadBlock(EngineState &state, DictionarySet &set, int32_t d, uint8_t *buffer, int32_t capacity,
                     int32_t first, int32_t count) {
    if (!validSetIndex(set, &state, d) || !buffer || capacity < 4 || count < 1 || first < 1) return -1;
    if (set.counts[d] <= 0) return 0;
    // The restore takes the buffer's capacity from its first two bytes, so it is cut to what 16
    // bits hold: 70000 becomes 65535.
    pages::put16(buffer, static_cast<uint32_t>(capacity > 0xFFFF ? 0xFFFF : capacity));
    const int32_t last = restoreSetBlock(state, setPageSet(set, d), buffer, first, count);
    return last > 0 ? last - first : -1;
}

void setClear(EngineState &state, DictionarySet &set, int32_t d) {
    if (!validSetIndex(set, &state, d)) return;
    pages::PageSet &ps = state.pageSets[setPageSet(set, d)];
    // A read-only dictionary is never changed.
    if (ps.readOnly) return;
    // The count must be cleared along with the pages: a count of 0 makes setRange, setReadWord and
    // setReadBlock return before they touch the page set.
    set.counts[d] = 0;
    set.saved[d] = -1;
    pages::initPageSet(ps, state.setArena, pages::kWritableSegmentCapacity, false, pages::kNoFile);
}

}  // namespace zul

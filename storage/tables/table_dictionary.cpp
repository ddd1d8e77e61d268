/*
 * Runs the table layer's dictionary requests through one shared engine and builds the word add,
 * the read by number and the range services on it. A request first has its page set checked, then
 * goes to the page store's dispatcher, and is answered by a result code together with the engine's
 * result block. That block is shared by all engine states, so whatever is needed from it must be
 * copied out before the next request.
 */
#include "storage/tables/table_dictionary.h"

#include <cstdio>
#include <cstring>

#include "common/system_files.h"
#include "storage/engine/engine_state.h"
#include "storage/base/error_box.h"
#include "storage/tables/value_text.h"
#include "storage/base/messages.h"

namespace zul {
namespace {

// A failed add shows the word with every byte raised by this much, so that
// its codes become readable letters.
constexpr uint8_t kShowWordShift = 0x40;

}  // namespace

bool TablePageContext::readPageData(const pages::PageSet &set, uint16_t, uint32_t offset, uint8_t *destination,
                                    uint32_t size) {
    if (!set.hasFile()) return false;
    // A positioned read leaves the file's stream position alone, so a pool
    // file that is being read through its stream meanwhile is not disturbed.
    return dbe::readFileAt(reinterpret_cast<std::FILE *>(set.file), offset, destination, size);
}

TableDictionaries &tableDictionaries() {
    static TableDictionaries services;
    return services;
}

namespace {
bool hasPageSet(const EngineState &state, int32_t pageSet) {
    return state.pageSets && pageSet >= 0 && pageSet < state.pageSetCount;
}
}  // namespace

Result tableDispatch(EngineState &state, int32_t pageSet, uint16_t operation, const char *text,
                     uint32_t number) {
    TableDictionaries &t = tableDictionaries();
    // A refused request never reaches the dispatcher, so the result block still holds what an
    // earlier request left there.
    if (!hasPageSet(state, pageSet)) return Result::Refused;
    pages::DictRequest request;
    request.operation = operation;
    request.text = text;
    // For a read by number this field carries the input. It points at the by-value parameter, so
    // the pointer is good only until this call returns.
    request.result = &number;
    request.pageSet = &state.pageSets[pageSet];
    return pages::dispatch(t.engine, request, t.context);
}

const pages::DictResult &tableResult() { return tableDictionaries().engine.result; }

bool readRangeBlock(EngineState &state, int32_t pageSet, pages::BlockRangeCursor &cursor) {
    if (!hasPageSet(state, pageSet)) return false;
    TableDictionaries &t = tableDictionaries();
    return cursor.readBlock(t.engine, state.pageSets[pageSet], t.context, pages::kOpBlockRestore);
}

Result startRangeAtKey(EngineState &state, int32_t pageSet, const char *key, uint32_t last,
                       pages::BlockRangeCursor &cursor, uint32_t &number, bool &read) {
    // Both outputs are set before the page set check, so a refused call leaves them defined.
    number = 0;
    read = false;
    if (!hasPageSet(state, pageSet)) return Result::Refused;
    TableDictionaries &t = tableDictionaries();
    return cursor.startAtKey(t.engine, state.pageSets[pageSet], t.context, key, last, number, read);
}

int32_t addW(EngineState &state, int32_t pageSet, Table &table, int32_t mode, char *word) {
    const int32_t d = pageSet;
    if (!hasPageSet(state, d) || !word) return -1;
    if (state.pageSets[d].readOnly) {
        ErrorBox(msg::kReadOnlyDictionary, msg::kAddWCaption);
        return -1;
    }
    // Mode 1 skips the find, so a word already there is noticed only by the add itself, which
    // answers Present.
    if (mode != 1) {
        const Result found = tableDispatch(state, d, pages::kOpFind, word);
        if (found == Result::Found) return mode == 4 ? 0 : 1;
        if (found == Result::Damaged || found == Result::NoMemory) return -2;
        if (mode == 3) {
            char text[kValueTextSize];
            // The value's characters start after the two key bytes. Without a current field, or
            // when decoding fails, the word is not added.
            if (!state.currentField ||
                !GetZNPZN(reinterpret_cast<const uint8_t *>(word + 2), text, sizeof text, *state.currentField))
                return 0;
            ErrorBox(formatMessage(msg::kNewFieldValue, state.currentFieldName, text), msg::kAddWCaption);
        }
    }
    // The record counter is a signed 32-bit number: a full one takes no
    // further word.
    if (table.recordCount == INT32_MAX) {
        // Checked after the find, so in the other modes a word already present still succeeds when
        // the counter is full.
        ErrorBox(formatMessage(msg::kRecordCounterFull, table.name), msg::kAddWCaption);
        return -1;
    }
    const Result added = tableDispatch(state, d, pages::kOpAdd, word);
    // From the add, Found means a new word was stored, and only then does the record count grow.
    // Present leaves it alone.
    if (added == Result::Found) {
        ++table.recordCount;
        return 1;
    }
    if (added == Result::Present) return 1;
    // The caller's buffer is changed in place, so the word cannot be used again after this
    // failure. A byte 0x01 becomes 0x41, shown as "A".
    for (char *c = word; *c != '\0' && c < word + kSharedWordSize - 1; ++c)
        *c = static_cast<char>(static_cast<uint8_t>(*c) + kShowWordShift);
    char caption[64];
    std::snprintf(caption, sizeof caption, msg::kAddWordFailedCaption, static_cast<int>(d));
    ErrorBox(word, caption);
    return -1;
}

bool readWordByNumber(EngineState &state, int32_t pageSet, uint32_t number, char *word) {
    // A null buffer counts as a refusal and ends in the same message as a missing number.
    const Result r = word ? tableDispatch(state, pageSet, pages::kOpTextByNumber, nullptr, number) : Result::Refused;
    if (r == Result::Found) {
        const char *text = tableResult().resultText;
        const std::size_t n = ::strnlen(text, kSharedWordSize - 1);
        std::memcpy(word, text, n);
        word[n] = '\0';
        return true;
    }
    ErrorBox(formatMessage(msg::kTableWordNumber, static_cast<long>(number)), msg::kTableRestoreWordCaption);
    return false;
}

Result prefixRange(EngineState &state, int32_t pageSet, const char *prefix, uint32_t &first, uint32_t &last) {
    const Result r = tableDispatch(state, pageSet, pages::kOpRange, prefix);
    // Both bounds are copied out at once, so the caller can make further requests while using
    // them.
    first = tableResult().number;
    last = tableResult().secondNumber;
    return r;
}

}  // namespace zul

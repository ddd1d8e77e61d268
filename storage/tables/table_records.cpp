/*
 * Appends records to block tables, finds tables and fields by short name prefixes, and turns
 * stored field values into text. A single value is looked up through its field's entry in the
 * pool's value list, or decoded directly from its 32 bits. Listing the values of a field is spread
 * over many calls: the position and the block cursor live in the engine state, so one state
 * carries one listing at a time. Decoding needs a codec scope that names the slot, and for some
 * calls the pool file, while the codec runs.
 */
#include "storage/tables/table_records.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "storage/base/character_digits.h"
#include "storage/tables/codec_context.h"
#include "storage/engine/engine_state.h"
#include "storage/base/error_box.h"
#include "storage/tables/pool_store.h"
#include "storage/tables/table_dictionary.h"
#include "storage/tables/value_text.h"
#include "storage/base/messages.h"
#include "zul1.h"

namespace zul {
namespace {

// The key of a pool-value-list entry: its number in two character digits.
constexpr int32_t kKeyLength = 2;
// Characters of a table's name that identify it.
constexpr std::size_t kTableNameCompared = 3;
constexpr std::size_t kFieldNameCompared = 4;

// The value iteration: offset of the next value, last offset, first word
// number, table index and field index.
enum IterationSlot { kOffset, kLastOffset, kFirstNumber, kTableIndex, kFieldIndex };

// Offset zero is what marks a new iteration, so clearing the slots makes the next call look up the
// field and its range again. The cursor is stopped with them so that no words of the old range are
// left to deliver.
void resetIteration(EngineState &state) {
    for (int32_t &v : state.valueIteration) v = 0;
    state.valueCursor.stop();
}

void copyOut(const char *text, char *out, std::size_t size) {
    const std::size_t n = ::strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

bool pagedKind(FieldKind kind) {
    // Kinds whose packed form is a value of at most 32 bits.
    return kind == FieldKind::Short || kind == FieldKind::Long || kind == FieldKind::Bin ||
           kind == FieldKind::Date || kind == FieldKind::Time || kind == FieldKind::Charc;
}

}  // namespace

uint8_t *AddRecord(EngineState &state, Table &table) {
    const int32_t pool = table.pool;
    if (pool < 0 || pool >= kPoolCount || state.poolEmpty[pool]) {
        ErrorBox(msg::kPoolNotInitialised, msg::kAddRecordCaption);
        return nullptr;
    }
    if (!table.recordBlocks) return nullptr;
    const int32_t n = table.recordCount;
    const int32_t block = n / kRecordsPerBlock;
    const int32_t slot = n % kRecordsPerBlock;
    // The capacity is checked before anything is taken.
    if (n == INT32_MAX || (slot == 0 && block >= table.capacity)) {
        ErrorBox(msg::kTableRecordOverflow, msg::kAddRecordCaption);
        return nullptr;
    }
    // The pointers start as null, so slots of the block that are not yet filled read as absent
    // records.
    if (slot == 0)
        table.recordBlocks[block] = static_cast<uint8_t **>(
            state.poolArenas[pool].allocZeroed(static_cast<int32_t>(sizeof(uint8_t *)) * kRecordsPerBlock));
    // A table with no record length still takes one byte per record, so the allocation is never
    // asked for zero bytes.
    const int32_t length = table.recordLength > 0 ? table.recordLength : 1;
    auto *record = static_cast<uint8_t *>(PoolAlloc(state, pool, length));
    std::memset(record, 0, static_cast<std::size_t>(length));
    table.recordBlocks[block][slot] = record;
    // The count is raised last, after the pointer is in its slot, because tableRecord trusts it as
    // the bound of valid records.
    table.recordCount = n + 1;
    return record;
}

Table *findTable(EngineState &state, const char *name) {
    if (!name || !state.tables) return nullptr;
    const int32_t total = state.poolFirstTable[kPoolCount];
    // The end mark of the last pool gives the number of tables, and the table limit bounds the
    // walk as well. The first match wins when several names share three characters.
    for (int32_t t = 0; t < total && t < state.tableLimit; ++t) {
        Table *table = state.tables[t];
        if (table && knownPool(state, table->pool) && std::strncmp(table->name, name, kTableNameCompared) == 0)
            return table;
    }
    return nullptr;
}

int32_t findField(const Table &table, const char *name) {
    if (!name || !table.fieldText) return -1;
    for (int32_t f = 0; f < table.fieldCount; ++f)
        if (std::strncmp(table.fieldText + f * kFieldTextStep, name, kFieldNameCompared) == 0) return f;
    return -1;
}

namespace {

// Resets the value iteration at the end of the scope unless keep() was
// called: an iteration that ends, fails or runs out of memory starts again
// at the next call.
class IterationReset {
public:
    explicit IterationReset(EngineState &state) : state_(state) {}
    // Runs on every return path, including refused arguments, so a bad call in the middle of a
    // listing also abandons it.
    ~IterationReset() {
        if (!kept_) resetIteration(state_);
    }
    IterationReset(const IterationReset &) = delete;
    IterationReset &operator=(const IterationReset &) = delete;
    void keep() { kept_ = true; }

private:
    EngineState &state_;
    bool kept_ = false;
};

}  // namespace

bool tableFieldNames(EngineState &state, const char *tableName, char *out) {
    if (!out) return false;
    const Table *table = findTable(state, tableName);
    if (!table) return false;
    copyOut(table->fieldText, out, ZUL_FIELD_TEXT_SIZE);
    return true;
}

bool fieldValueText(EngineState &state, int32_t value, const char *fieldName, char *out, const char *tableName) {
    if (!out) return false;
    out[0] = '\0';
    Table *table = findTable(state, tableName);
    if (!table) return false;
    const int32_t f = findField(*table, fieldName);
    if (f < 0) return false;
    const TableField &field = *table->fields[f];
    const int32_t pool = table->pool;
    CodecScope codec(nullptr, state.poolFiles[pool], table->charcCount);

    // A reference is given as its plain number, and no dictionary is consulted.
    if (field.isReference) {
        std::snprintf(out, ZUL_VALUE_TEXT_SIZE, "%ld", static_cast<long>(value));
        return true;
    }
    const PoolValueList *list = state.poolValueLists[pool];
    const int16_t entry = table->valueIndexes ? table->valueIndexes[f] : kNoValueEntry;
    if (list && entry >= 0 && entry < list->count) {
        // A value index: the value is a word of the pool's value
        // dictionary, under the entry's key.
        if (state.poolEmpty[pool] || value < 0) return false;
        // The stored value counts from the entry's first word: with first number 500, value 3 is
        // word 503. The sum is unsigned, so it cannot overflow as a signed one could.
        const auto number = static_cast<uint32_t>(list->firstNumbers[entry]) + static_cast<uint32_t>(value);
        const int32_t d = poolFirstPageSet(state, pool);
        if (tableDispatch(state, d, pages::kOpTextByNumber, nullptr, number) != Result::Found) return false;
        char key[3];
        valueEntryKey(entry, key);
        const char *word = tableResult().resultText;
        // A value past the end of the entry's words lands on a word with another key, and this
        // comparison turns it away.
        if (std::strncmp(word, key, kKeyLength) != 0) return false;
        uint8_t coded[kCodecSlotSize] = {};
        copyOut(word + kKeyLength, reinterpret_cast<char *>(coded), sizeof coded);
        return decodeFieldText(field.codecs.decodeCharacters, field, coded, out, ZUL_VALUE_TEXT_SIZE) == 1;
    }
    if (!pagedKind(field.kind)) return false;
    uint8_t packed[kCodecSlotSize] = {};
    const auto bits = static_cast<uint32_t>(value);
    // The value is laid out lowest byte first, as 258 becomes 2, 1, 0, 0. The rest of the slot
    // stays zero.
    for (int i = 0; i < 4; ++i) packed[i] = static_cast<uint8_t>(bits >> (8 * i));
    return decodeFieldText(field.codecs.decodePacked, field, packed, out, ZUL_VALUE_TEXT_SIZE) == 1;
}

bool nextFieldValue(EngineState &state, int32_t pool, const char *fieldName, char *out, const char *prefix) {
    int32_t *it = state.valueIteration;
    IterationReset reset(state);
    if (!out || !fieldName || !*fieldName || !knownPool(state, pool) || state.poolEmpty[pool]) return false;
    // Field name and prefix choose the range only here. Later calls go on with the stored table
    // and field, even if other names are passed.
    if (it[kOffset] == 0) {
        // A new iteration: the first table of the pool with the field.
        const PoolValueList *list = state.poolValueLists[pool];
        int32_t tableIndex = -1;
        int32_t f = -1;
        for (int32_t t = poolFirstTableIndex(state, pool); t < poolEndTableIndex(state, pool) && f < 0; ++t) {
            f = findField(*state.tables[t], fieldName);
            if (f >= 0) tableIndex = t;
        }
        if (f < 0 || !list) return false;
        const Table &table = *state.tables[tableIndex];
        const int16_t entry = table.valueIndexes ? table.valueIndexes[f] : kNoValueEntry;
        if (entry < 0 || entry >= list->count) return false;
        // Zero-filled, so without a prefix the text is the key alone and the range covers all
        // values of the entry.
        char text[kDispatcherTextSize + kCodecSlotSize] = {};
        valueEntryKey(entry, text);
        const TableField &field = *table.fields[f];
        if (field.kind == FieldKind::Txt && prefix && *prefix) {
            // Only values that begin with the prefix: it is coded as the
            // field's values are (trailing blanks dropped, cut to the
            // field's maximum), goes after the key, and must leave room for
            // the key.
            std::string start(prefix, ::strnlen(prefix, kValueTextSize - 1));
            // The prefix is encoded from a copy because the codec takes a writable pointer.
            uint8_t coded[kCodecSlotSize] = {};
            int32_t done = 0;
            {
                CodecScope codec(coded);
                done = field.codecs.encodeCharacters(start.data(), field.a, field.b);
            }
            const std::size_t n = ::strnlen(reinterpret_cast<const char *>(coded), sizeof coded);
            if (done != 1 || static_cast<int32_t>(n) + kKeyLength > kDispatcherTextSize - 1) return false;
            std::memcpy(text + kKeyLength, coded, n);
        }
        if (tableDispatch(state, poolFirstPageSet(state, pool), pages::kOpRange, text) != Result::Found) return false;
        const pages::DictResult &range = tableResult();
        it[kFirstNumber] = static_cast<int32_t>(range.number);
        // An offset, not a count: words 50 to 52 give 2. The calls then run at offsets 0, 1 and 2,
        // and the fourth finds 3 above 2 and ends the listing.
        it[kLastOffset] = static_cast<int32_t>(range.secondNumber - range.number);
        it[kTableIndex] = tableIndex;
        it[kFieldIndex] = f;
        state.valueCursor.start(range.number, range.secondNumber);
    }
    const Table &table = *state.tables[it[kTableIndex]];
    const int32_t iterationPool = table.pool;
    if (it[kOffset] > it[kLastOffset] || state.poolEmpty[iterationPool]) return false;
    ++it[kOffset];
    // The range's words come a block at a time.
    pages::BlockRangeCursor &cursor = state.valueCursor;
    // A block is read only when the cursor has no word left, so most calls on a long range need no
    // dictionary request.
    if (!cursor.hasText() && !readRangeBlock(state, poolFirstPageSet(state, iterationPool), cursor)) return false;
    uint8_t coded[kCodecSlotSize] = {};
    copyOut(cursor.take() + kKeyLength, reinterpret_cast<char *>(coded), sizeof coded);
    const TableField &field = *table.fields[it[kFieldIndex]];
    CodecScope codec(nullptr, state.poolFiles[iterationPool], table.charcCount);
    if (!GetZNPZN(coded, out, ZUL_VALUE_TEXT_SIZE, field)) return false;
    // Reached only after a value was delivered. A failed read or decode leaves the reset armed,
    // and the next call starts from the first value.
    reset.keep();
    return true;
}

int32_t doubleCharacters(double value, char *out) {
    if (!out) return 0;
    // The caller's buffer itself serves as the codec slot, so the characters are written straight
    // into it.
    CodecScope codec(reinterpret_cast<uint8_t *>(out));
    return codecsOf(FieldKind::Double).encodeCharacters(&value, 0, 0);
}

int32_t doubleFromCharacters(double *out, const char *text) {
    if (!out || !text) return 0;
    CodecScope codec(reinterpret_cast<uint8_t *>(const_cast<char *>(text)));
    return codecsOf(FieldKind::Double).decodeCharacters(out, 0, 0);
}

}  // namespace zul

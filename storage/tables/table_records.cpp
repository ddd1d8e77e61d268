#include "storage/tables/table_records.h"

#include <cstdio>
#include <cstring>
#include <string>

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

// The key of a pool-value-list entry: its number in two characters.
constexpr uint8_t kKeyBase = 0x80;
constexpr int32_t kKeyDigit = 32;
constexpr int32_t kKeyLength = 2;
// A word given to the dispatcher has fewer bytes than this.
constexpr int32_t kDispatcherTextSize = 220;
// Characters of a table's name that identify it.
constexpr std::size_t kTableNameCompared = 3;
constexpr std::size_t kFieldNameCompared = 4;

// The value iteration: offset of the next value, last offset, first word
// number, table index and field index.
enum IterationSlot { kOffset, kLastOffset, kFirstNumber, kTableIndex, kFieldIndex };

void entryKey(int32_t entry, char *key) {
    key[0] = static_cast<char>(kKeyBase + entry / kKeyDigit);
    key[1] = static_cast<char>(kKeyBase + entry % kKeyDigit);
    key[2] = '\0';
}

void resetIteration(EngineState &state) {
    for (int32_t &v : state.valueIteration) v = 0;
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
    if (slot == 0)
        table.recordBlocks[block] = static_cast<uint8_t **>(
            state.poolArenas[pool].allocZeroed(static_cast<int32_t>(sizeof(uint8_t *)) * kRecordsPerBlock));
    const int32_t length = table.recordLength > 0 ? table.recordLength : 1;
    auto *record = static_cast<uint8_t *>(PoolAlloc(state, pool, length));
    std::memset(record, 0, static_cast<std::size_t>(length));
    table.recordBlocks[block][slot] = record;
    table.recordCount = n + 1;
    return record;
}

uint8_t *tableRecord(const Table &table, int32_t r) {
    if (!table.recordBlocks || r < 0 || r >= table.recordCount) return nullptr;
    uint8_t **block = table.recordBlocks[r / kRecordsPerBlock];
    return block ? block[r % kRecordsPerBlock] : nullptr;
}

Table *findTable(EngineState &state, const char *name) {
    if (!name || !state.tables) return nullptr;
    const int32_t total = state.poolFirstTable[kPoolCount];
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

}  // namespace zul

using zul::EngineState;

ZUL_API int32_t _GetFieldsTbl(const char *tableName, char *out) {
    EngineState *state = zul::engineGlobals().currentState;
    if (!state || !out) return 0;
    const zul::Table *table = zul::findTable(*state, tableName);
    if (!table) return 0;
    zul::copyOut(table->fieldText, out, ZUL_FIELD_TEXT_SIZE);
    return 1;
}

ZUL_API int32_t _GetZnField(int32_t value, const char *fieldName, char *out, const char *tableName) {
    EngineState *state = zul::engineGlobals().currentState;
    if (!out) return 0;
    out[0] = '\0';
    if (!state) return 0;
    zul::Table *table = zul::findTable(*state, tableName);
    if (!table) return 0;
    const int32_t f = zul::findField(*table, fieldName);
    if (f < 0) return 0;
    const zul::TableField &field = *table->fields[f];
    const int32_t pool = table->pool;
    zul::CodecScope codec(nullptr, state->poolFiles[pool], table->charcCount);

    if (field.isReference) {
        std::snprintf(out, ZUL_VALUE_TEXT_SIZE, "%ld", static_cast<long>(value));
        return 1;
    }
    try {
        const zul::PoolValueList *list = state->poolValueLists[pool];
        const int16_t entry = table->valueIndexes ? table->valueIndexes[f] : zul::kNoValueEntry;
        if (list && entry >= 0 && entry < list->count) {
            // A value index: the value is a word of the pool's value
            // dictionary, under the entry's key.
            if (state->poolEmpty[pool] || value < 0) return 0;
            const auto number = static_cast<uint32_t>(list->firstNumbers[entry]) + static_cast<uint32_t>(value);
            if (zul::tableDispatch(*state, zul::poolFirstPageSet(*state, pool), zul::pages::kOpTextByNumber,
                                   nullptr, number) <= 0)
                return 0;
            char key[3];
            zul::entryKey(entry, key);
            const char *word = zul::tableResult().resultText;
            if (std::strncmp(word, key, zul::kKeyLength) != 0) return 0;
            uint8_t coded[zul::kCodecSlotSize] = {};
            zul::copyOut(word + zul::kKeyLength, reinterpret_cast<char *>(coded), sizeof coded);
            return zul::decodeFieldText(field.codecs.decodeCharacters, field, coded, out, ZUL_VALUE_TEXT_SIZE);
        }
        if (!zul::pagedKind(field.kind)) return 0;
        uint8_t packed[zul::kCodecSlotSize] = {};
        const auto bits = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) packed[i] = static_cast<uint8_t>(bits >> (8 * i));
        return zul::decodeFieldText(field.codecs.decodePacked, field, packed, out, ZUL_VALUE_TEXT_SIZE);
    } catch (const zul::OutOfMemory &) {
        return 0;
    }
}

ZUL_API int32_t _GetZNpzn(int32_t pool, const char *fieldName, char *out, const char *prefix) {
    EngineState *state = zul::engineGlobals().currentState;
    if (!state) return 0;
    int32_t *it = state->valueIteration;
    if (!out || !fieldName || !*fieldName || !zul::knownPool(*state, pool) || state->poolEmpty[pool]) {
        zul::resetIteration(*state);
        return 0;
    }
    try {
        if (it[zul::kOffset] == 0) {
            // A new iteration: the first table of the pool with the field.
            const zul::PoolValueList *list = state->poolValueLists[pool];
            int32_t tableIndex = -1;
            int32_t f = -1;
            for (int32_t t = zul::poolFirstTableIndex(*state, pool); t < zul::poolEndTableIndex(*state, pool) && f < 0;
                 ++t) {
                f = zul::findField(*state->tables[t], fieldName);
                if (f >= 0) tableIndex = t;
            }
            if (f < 0 || !list) {
                zul::resetIteration(*state);
                return 0;
            }
            const zul::Table &table = *state->tables[tableIndex];
            const int16_t entry = table.valueIndexes ? table.valueIndexes[f] : zul::kNoValueEntry;
            if (entry < 0 || entry >= list->count) {
                zul::resetIteration(*state);
                return 0;
            }
            char text[zul::kDispatcherTextSize + zul::kCodecSlotSize] = {};
            zul::entryKey(entry, text);
            const zul::TableField &field = *table.fields[f];
            if (field.kind == zul::FieldKind::Txt && prefix && *prefix) {
                // Only values that begin with the prefix: it is coded as the
                // field's values are (trailing blanks dropped, cut to the
                // field's maximum), goes after the key, and must leave room
                // for the key.
                std::string start(prefix, ::strnlen(prefix, zul::kValueTextSize - 1));
                uint8_t coded[zul::kCodecSlotSize] = {};
                int32_t done = 0;
                {
                    zul::CodecScope codec(coded);
                    done = field.codecs.encodeCharacters(start.data(), field.a, field.b);
                }
                const std::size_t n = ::strnlen(reinterpret_cast<const char *>(coded), sizeof coded);
                if (done != 1 || static_cast<int32_t>(n) + zul::kKeyLength > zul::kDispatcherTextSize - 1) {
                    zul::resetIteration(*state);
                    return 0;
                }
                std::memcpy(text + zul::kKeyLength, coded, n);
            }
            if (zul::tableDispatch(*state, zul::poolFirstPageSet(*state, pool), zul::pages::kOpRange, text) != 1) {
                zul::resetIteration(*state);
                return 0;
            }
            const zul::pages::DictResult &range = zul::tableResult();
            it[zul::kFirstNumber] = static_cast<int32_t>(range.number);
            it[zul::kLastOffset] = static_cast<int32_t>(range.secondNumber - range.number);
            it[zul::kTableIndex] = tableIndex;
            it[zul::kFieldIndex] = f;
        }
        const zul::Table &table = *state->tables[it[zul::kTableIndex]];
        const int32_t iterationPool = table.pool;
        if (it[zul::kOffset] > it[zul::kLastOffset] || state->poolEmpty[iterationPool]) {
            zul::resetIteration(*state);
            return 0;
        }
        const auto number = static_cast<uint32_t>(it[zul::kFirstNumber] + it[zul::kOffset]);
        ++it[zul::kOffset];
        if (zul::tableDispatch(*state, zul::poolFirstPageSet(*state, iterationPool),
                               zul::pages::kOpTextByNumber, nullptr, number) <= 0) {
            zul::resetIteration(*state);
            return 0;
        }
        uint8_t coded[zul::kCodecSlotSize] = {};
        zul::copyOut(zul::tableResult().resultText + zul::kKeyLength, reinterpret_cast<char *>(coded), sizeof coded);
        const zul::TableField &field = *table.fields[it[zul::kFieldIndex]];
        zul::CodecScope codec(nullptr, state->poolFiles[iterationPool], table.charcCount);
        if (!zul::GetZNPZN(coded, out, ZUL_VALUE_TEXT_SIZE, field)) {
            zul::resetIteration(*state);
            return 0;
        }
        return 1;
    } catch (const zul::OutOfMemory &) {
        zul::resetIteration(*state);
        return 0;
    }
}

ZUL_API int32_t _KodrDouble(double value, char *out) {
    if (!out) return 0;
    zul::CodecScope codec(reinterpret_cast<uint8_t *>(out));
    return zul::codecsOf(zul::FieldKind::Double).encodeCharacters(&value, 0, 0);
}

ZUL_API int32_t _UncdrDouble(double *out, const char *text) {
    if (!out || !text) return 0;
    zul::CodecScope codec(reinterpret_cast<uint8_t *>(const_cast<char *>(text)));
    return zul::codecsOf(zul::FieldKind::Double).decodeCharacters(out, 0, 0);
}

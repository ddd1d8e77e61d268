#include "storage/statements/small_model_records.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "storage/base/character_digits.h"
#include "storage/base/limits.h"
#include "storage/engine/engine_state.h"
#include "storage/pages/dictionary_request.h"
#include "storage/statements/statement_store.h"
#include "storage/statements/statement_values.h"
#include "storage/tables/codec_context.h"
#include "storage/tables/pool_store.h"
#include "storage/tables/table_dictionary.h"
#include "storage/tables/value_text.h"

namespace zul {
namespace {

// The two characters of a value entry's key before each value.
constexpr std::size_t kEntryKeyLength = 2;
// Bytes of the block buffer that reads slot 0 to map its record numbers,
// and the most words one block read asks for: the buffer's room is the
// limit.
constexpr uint16_t kMapBlockBytes = 32000;
constexpr uint32_t kMapBlockWords = kMapBlockBytes;

// Characters of the codes in a word of key slot k.
int32_t codesLength(const KeySlot &key) {
    int32_t n = 0;
    for (int32_t i = 0; key.fieldIndexes && key.fieldIndexes[i] != 0; ++i) n += key.fieldWidths[i];
    return n;
}

// The record number a word of slot 0 ends in, or -1 when the word has not
// the length of one.
int32_t recordNumberOf(const Table &table, const char *word) {
    const auto length = static_cast<int32_t>(std::strlen(word));
    const int32_t width = table.recordNumberWidth;
    if (length != codesLength(table.keys[0]) + width) return -1;
    return static_cast<int32_t>(readDigits(word + length - width, width));
}

// Reads slot 0 once: the word number of every record number.
bool mapRecordWords(EngineState &state, const Table &table, std::vector<uint32_t> &numbers) {
    numbers.assign(static_cast<std::size_t>(table.recordCount), 0);
    if (table.recordCount == 0) return true;
    std::vector<uint8_t> block(2u + kMapBlockBytes, 0);
    pages::BlockRangeCursor range(block.data(), kMapBlockBytes, kMapBlockWords);
    range.start(1, static_cast<uint32_t>(table.recordCount));
    uint32_t n = 1;
    while (range.remaining() > 0 || range.hasText()) {
        if (!range.hasText()) {
            if (!readRangeBlock(state, table.firstDictionary, range)) return false;
            continue;
        }
        const int32_t r = recordNumberOf(table, range.take());
        if (r >= 0 && r < table.recordCount) numbers[static_cast<std::size_t>(r)] = n;
        ++n;
    }
    return true;
}

// The word of slot 0 with number n, when it is record r's.
bool wordOfRecord(EngineState &state, const Table &table, uint32_t n, int32_t r, std::string &word) {
    if (n == 0 || tableDispatch(state, table.firstDictionary, pages::kOpTextByNumber, nullptr, n) != Result::Found)
        return false;
    const char *text = tableResult().resultText;
    if (!text || recordNumberOf(table, text) != r) return false;
    word = text;
    return true;
}

}  // namespace

bool codePlace(const Table &table, int32_t slot, int32_t field, CodePlace &place) {
    if (slot < 0 || slot >= table.keyCount) return false;
    const KeySlot &key = table.keys[slot];
    int32_t offset = 0;
    for (int32_t i = 0; key.fieldIndexes && key.fieldIndexes[i] != 0; ++i) {
        if (key.fieldIndexes[i] - 1 == field) {
            place = {offset, key.fieldWidths[i]};
            return true;
        }
        offset += key.fieldWidths[i];
    }
    return false;
}

int32_t valueEntryOf(const EngineState &state, const Table &table, int32_t field) {
    const PoolValueList *list = state.poolValueLists[table.pool];
    if (!list || !table.valueIndexes || field < 0 || field >= table.fieldCount) return -1;
    const int16_t entry = table.valueIndexes[field];
    return entry >= 0 && entry < list->count ? entry : -1;
}

namespace {

// The place of a value text of a value entry's field in the entry's
// values: its value index when present, else the number of values before
// it. False when the text is no value of the field.
bool valuePlace(EngineState &state, const Table &table, int32_t field, int32_t entry, const char *text,
                uint32_t &place, bool &present) {
    const TableField &f = *table.fields[field];
    FieldValue value;
    if (!valueFromText(f, text, value)) return false;
    uint8_t form[kCodecSlotSize] = {};
    {
        // A CHARC text is not written anywhere: its character form is only
        // looked up.
        CodecScope scope(form, nullptr, table.charcCount);
        if (f.codecs.encodeCharacters(value.address(), f.a, f.b) != 1) return false;
    }
    char word[kSharedWordSize] = {};
    valueEntryKey(entry, word);
    const std::size_t n = ::strnlen(reinterpret_cast<const char *>(form), sizeof form);
    if (kEntryKeyLength + n >= static_cast<std::size_t>(kDispatcherTextSize)) return false;
    std::memcpy(word + kEntryKeyLength, form, n);
    const Result found = tableDispatch(state, poolFirstPageSet(state, table.pool), pages::kOpFind, word);
    if (found != Result::Found && found != Result::Absent) return false;
    present = found == Result::Found;
    const PoolValueList &list = *state.poolValueLists[table.pool];
    // An entry without values has the first number 0 (word numbers count
    // from 1); every value text lies at its place 0.
    const auto first = static_cast<uint32_t>(list.firstNumbers[entry]);
    const uint32_t number = tableResult().number;
    place = first != 0 && number >= first ? number - first : 0;
    return true;
}

}  // namespace

bool smallKeyCode(EngineState &state, const Table &table, int32_t field, int32_t width, const char *text,
                  std::string &code, const int64_t *number) {
    const int32_t entry = valueEntryOf(state, table, field);
    if (entry >= 0) {
        uint32_t place = 0;
        bool present = false;
        if (!valuePlace(state, table, field, entry, text, place, present) || !present) return false;
        uint8_t digits[kCodecSlotSize];
        writeCharacterDigits(digits, place, width);
        code.append(reinterpret_cast<const char *>(digits), static_cast<std::size_t>(width));
        return true;
    }
    return appendKeyDigits(code, *table.fields[field], text, width, number);
}

void smallComparisonValue(EngineState &state, const Table &table, int32_t field, const char *text,
                          ResidualValue &value) {
    const int32_t entry = valueEntryOf(state, table, field);
    if (entry < 0) {
        value.valid = codeFromText(*table.fields[field], text, value.packed.data());
        value.code = signedCode(value.packed.data());
        return;
    }
    uint32_t place = 0;
    bool present = false;
    value.ranked = true;
    value.valid = valuePlace(state, table, field, entry, text, place, present);
    value.rank = present ? storedRank(place) : storedRank(place) - 1;
}

bool smallFieldText(EngineState &state, const Table &table, int32_t field, const char *code, int32_t width,
                    char *out) {
    const TableField &f = *table.fields[field];
    char text[kValueTextSize] = "";
    const int32_t entry = valueEntryOf(state, table, field);
    if (entry >= 0) {
        const PoolValueList &list = *state.poolValueLists[table.pool];
        const uint32_t number = static_cast<uint32_t>(list.firstNumbers[entry]) + readDigits(code, width);
        if (tableDispatch(state, poolFirstPageSet(state, table.pool), pages::kOpTextByNumber, nullptr, number) !=
            Result::Found)
            return false;
        const char *word = tableResult().resultText;
        char key[3];
        valueEntryKey(entry, key);
        if (!word || std::strncmp(word, key, kEntryKeyLength) != 0) return false;
        uint8_t coded[kCodecSlotSize] = {};
        std::memcpy(coded, word + kEntryKeyLength, ::strnlen(word + kEntryKeyLength, sizeof coded - 1));
        CodecScope scope(nullptr, state.poolFiles[table.pool], table.charcCount);
        if (GetZNPZN(coded, text, sizeof text, f) != 1) return false;
    } else {
        uint8_t packed[kCodecSlotSize];
        packedFromDigits(code, width, packed);
        CodecScope scope(nullptr, state.poolFiles[table.pool], table.charcCount);
        if (decodeFieldText(f.codecs.decodePacked, f, packed, text, sizeof text) != 1) return false;
    }
    const std::size_t n = ::strnlen(text, kValueSlotSize - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
    return true;
}

bool smallRecordWord(EngineState &state, StatementStore &store, const Table &table, int32_t r, std::string &word) {
    if (r < 0 || r >= table.recordCount || table.keyCount < 1) return false;
    std::vector<uint32_t> &numbers = store.recordWords[&table];
    if (numbers.size() == static_cast<std::size_t>(table.recordCount) &&
        wordOfRecord(state, table, numbers[static_cast<std::size_t>(r)], r, word))
        return true;
    // The map is made anew: the pool changed since it was made.
    if (!mapRecordWords(state, table, numbers)) {
        numbers.clear();
        return false;
    }
    return wordOfRecord(state, table, numbers[static_cast<std::size_t>(r)], r, word);
}

}  // namespace zul

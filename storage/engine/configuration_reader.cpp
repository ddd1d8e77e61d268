/*
 * Builds the field types, pools, tables and keys of an EngineState from the configuration text, in
 * one forward pass. The order is fixed, because later steps use earlier ones: tables look up their
 * fields among the types read first, and the limits size the table array before a pool is stored.
 * The steps share one line buffer, and what outlives a line is copied into the state's main arena.
 * A failing step shows a message and returns false or null up to run, which stops there and keeps
 * the pools already completed.
 */
#include "storage/engine/configuration_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/engine/config_lines.h"
#include "storage/engine/engine_state.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"

namespace zul {
namespace {

// Capacity of a model "L" table, in record blocks: its record count is a
// signed 32-bit number.
constexpr int64_t kMaxTableCapacity = INT32_MAX / kRecordsPerBlock;
// A key's text goes to the dictionary dispatcher with the record number
// (up to 4 characters) and the 2-character key: together below
// kDispatcherTextSize (220) bytes.
constexpr int32_t kRecordNumberCharacters = 4;
constexpr int32_t kKeyCharacters = 2;
// Size hints of keys: the largest, and the bytes added to a computed one.
constexpr int32_t kMaxSizeHint = 20000;
constexpr int32_t kSizeHintExtra = 242;

// Empty items are kept: "A,,B" gives three items and an empty text gives one, so callers check
// both the count and the emptiness of what they need. The items are views into text and are valid
// only while it stays unchanged.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        items.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return items;
        start = at + 1;
    }
}

// A decimal number within [low, high]. Tabs around it are allowed (blanks
// are gone already); anything else makes it no number.
std::optional<int64_t> parseNumber(std::string_view text, int64_t low, int64_t high) {
    while (!text.empty() && text.front() == '\t') text.remove_prefix(1);
    while (!text.empty() && text.back() == '\t') text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A sign with nothing after it is no number.
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so that the next multiplication by ten cannot overflow 64 bits
        // however long the digits run.
        if (value > 1'000'000'000'000LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// One reading of the configuration. line_ is overwritten by the next line read, so views split
// from it must be used up or copied before then.
class ConfigurationReader {
public:
    ConfigurationReader(EngineState &state, std::FILE *file)
        : state_(state), arena_(state.mainArena), lines_(file) {}

    void run();

private:
    // Reports text (a format with one %s for item) under caption; always
    // false, so that a failing step can return it.
    bool fail(const char *caption, const char *format, std::string_view item = {});
    bool nextLine(const char *caption);

    bool readFieldTypes();
    bool readDateLine();
    bool readDataFolder();
    bool readPoolCounts(int32_t &n, int32_t &m);
    bool readLimits();
    void allocateArrays();
    bool readPool(int32_t pool);
    bool readPoolModel(int32_t pool);
    bool readCount(int32_t &count);
    Table *readTable(int32_t pool, PoolModel model);
    bool parseTableFields(Table &table, PoolModel model, std::string_view line);
    bool parseKey(Table &table, PoolModel model, std::string_view item, int32_t slot);
    TableField *spField(std::string_view name, Table &table, PoolModel model);
    int16_t valueEntryOf(PoolValueList *list, const TableField &field);
    void markReferences();

    char *copyText(std::string_view text);

    EngineState &state_;
    Arena &arena_;
    ConfigLines lines_;
    std::string line_;
};

// The item is copied first because a view need not end in a zero byte, which %s requires.
bool ConfigurationReader::fail(const char *caption, const char *format, std::string_view item) {
    std::string text(item);
    ErrorBox(formatMessage(format, text.c_str()), caption);
    return false;
}

bool ConfigurationReader::nextLine(const char *caption) {
    if (lines_.next(line_)) return true;
    return fail(caption, msg::kConfigEndsEarly);
}

char *ConfigurationReader::copyText(std::string_view text) {
    auto *copy = static_cast<char *>(arena_.alloc(static_cast<int32_t>(text.size() + 1)));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// The arrays are set up even when the head of the file fails, with the limits as they stand by
// then; only after that does a failure end the reading. groupSizes counts completed pools: if pool
// 2 of group one fails, the count is 2, pools 0 and 1 stay, and group two and the marking of
// references are left out.
void ConfigurationReader::run() {
    int32_t n = 0;
    int32_t m = 0;
    bool ok = readFieldTypes() && readDateLine() && readDataFolder() && readPoolCounts(n, m) && readLimits();
    allocateArrays();
    if (!ok) return;

    for (int32_t p = 0; p < n; ++p) {
        if (!readPool(p)) {
            state_.groupSizes[0] = static_cast<int8_t>(p);
            return;
        }
        state_.groupSizes[0] = static_cast<int8_t>(p + 1);
    }
    // Group two continues the numbering where group one ended.
    state_.poolFirstTable[kGroupTwoFirstPool] = state_.poolFirstTable[kPoolCount];
    state_.poolFirstDictionary[kGroupTwoFirstPool] = state_.poolFirstDictionary[kPoolCount];
    for (int32_t q = 0; q < m; ++q) {
        if (!readPool(kGroupTwoFirstPool + q)) {
            state_.groupSizes[1] = static_cast<int8_t>(q);
            return;
        }
        state_.groupSizes[1] = static_cast<int8_t>(q + 1);
    }
    markReferences();
}

// Reads lines of four items (name, kind, and the numbers a and b) until one begins with a dot.
// Testing line_[0] is sound because nextLine succeeds only with a line that has text.
bool ConfigurationReader::readFieldTypes() {
    const char *caption = msg::kReadFieldTypesCaption;
    while (true) {
        if (!nextLine(caption)) return false;
        if (line_[0] == '.') return true;
        if (state_.typeCount >= kMaxFieldTypes) return fail(caption, msg::kTooManyFieldTypes);
        auto items = split(line_, ',');
        if (items.size() != 4 || items[0].empty()) return fail(caption, msg::kConfigBadLine, line_);
        if (items[0].size() >= static_cast<std::size_t>(kFieldTypeNameSize))
            return fail(caption, msg::kConfigNameTooLong, items[0]);
        auto a = parseNumber(items[2], INT16_MIN, INT16_MAX);
        auto b = parseNumber(items[3], INT16_MIN, INT16_MAX);
        if (!a || !b) return fail(caption, msg::kConfigBadLine, line_);
        KindLayout layout = kindLayout(items[1], static_cast<int16_t>(*a));
        // SHORT packs into 16 bits; LONG's bias exists for four widths only;
        // a TXT text needs room for at least one character.
        bool goodA = true;
        if (layout.kind == FieldKind::Short) goodA = *a >= 1 && *a <= 16;
        if (layout.kind == FieldKind::Long) goodA = *a == 15 || *a == 20 || *a == 25 || *a == 30;
        if (layout.kind == FieldKind::Txt) goodA = *a >= 1;
        if (!goodA) return fail(caption, msg::kBadFieldParameter, items[0]);

        auto *def = arena_.make<FieldDefinition>();
        // Only the characters are copied. The length check above leaves at least one byte of the
        // name free, and that byte has to be zero already in the new object, since names are later
        // compared as terminated texts.
        std::memcpy(def->name, items[0].data(), items[0].size());
        def->packedWidth = layout.packedWidth;
        def->characterWidth = layout.characterWidth;
        def->a = static_cast<int16_t>(*a);
        def->b = static_cast<int16_t>(*b);
        def->codecs = codecsOf(layout.kind);
        def->kindCode = layout.kindCode;
        def->kind = layout.kind;
        // Stored only after the checks have passed, so a refused line leaves no half-filled type
        // in the list.
        state_.fieldTypes[state_.typeCount++] = def;
    }
}

// A line that begins with a dot means there is no date type, and dateTypeIndex keeps its value.
// Otherwise the whole line is the name of one more field type, which joins the same list and
// counts against the same limit.
bool ConfigurationReader::readDateLine() {
    if (!nextLine(msg::kInitZulCaption)) return false;
    if (line_[0] == '.') return true;
    if (line_.size() >= static_cast<std::size_t>(kFieldTypeNameSize))
        return fail(msg::kInitZulCaption, msg::kConfigNameTooLong, line_);
    if (state_.typeCount >= kMaxFieldTypes) return fail(msg::kReadFieldTypesCaption, msg::kTooManyFieldTypes);
    auto *def = arena_.make<FieldDefinition>();
    std::memcpy(def->name, line_.data(), line_.size());
    KindLayout layout = kindLayout("YYMMDD", 0);
    def->packedWidth = layout.packedWidth;
    def->characterWidth = layout.characterWidth;
    def->codecs = codecsOf(FieldKind::Date);
    def->kindCode = layout.kindCode;
    def->kind = FieldKind::Date;
    // Taken before the count grows: after 12 listed types the date type has index 12 and typeCount
    // becomes 13. readPoolModel uses this index to find the name.
    state_.dateTypeIndex = state_.typeCount;
    state_.fieldTypes[state_.typeCount++] = def;
    return true;
}

bool ConfigurationReader::readDataFolder() {
    if (!nextLine(msg::kInitZulCaption)) return false;
    if (line_.size() >= static_cast<std::size_t>(kDataFolderSize))
        return fail(msg::kInitZulCaption, msg::kConfigNameTooLong, line_);
    std::memcpy(state_.dataFolder, line_.c_str(), line_.size() + 1);
    return true;
}

// Reads "3,2" as 3 pools in group one and 2 in group two. It calls lines_.next itself rather than
// nextLine, so that a missing line and a malformed one give the same message. n and m are
// untouched on failure.
bool ConfigurationReader::readPoolCounts(int32_t &n, int32_t &m) {
    if (!lines_.next(line_)) return fail(msg::kReadPznCaption, msg::kPoolCountBad);
    auto items = split(line_, ',');
    std::optional<int64_t> first, second;
    if (items.size() == 2) {
        first = parseNumber(items[0], 0, kMaxPoolsPerGroup);
        second = parseNumber(items[1], 0, kMaxPoolsPerGroup);
    }
    if (!first || !second) return fail(msg::kReadPznCaption, msg::kPoolCountBad);
    n = static_cast<int32_t>(*first);
    m = static_cast<int32_t>(*second);
    return true;
}

bool ConfigurationReader::readLimits() {
    // At the end of the file the text is empty, which parseNumber refuses, so a missing limit is
    // reported as a bad one.
    if (!lines_.next(line_)) line_.clear();
    auto dictionaries = parseNumber(line_, 0, kMaxDictionaryLimit);
    if (!dictionaries) return fail(msg::kInitZulCaption, msg::kBadDictionaryLimit, line_);
    state_.dictionaryLimit = static_cast<int32_t>(*dictionaries);
    if (!lines_.next(line_)) line_.clear();
    auto tables = parseNumber(line_, 0, kMaxTableLimit);
    if (!tables) return fail(msg::kInitZulCaption, msg::kBadTableLimit, line_);
    state_.tableLimit = static_cast<int32_t>(*tables);
    return true;
}

void ConfigurationReader::allocateArrays() {
    // The page sets themselves are laid out and carved by the page store;
    // here only their number is fixed.
    state_.pageSetCount = state_.dictionaryLimit + kExtraPageSets;
    // With a limit of 0 no array is made. That is enough, because readPool then refuses a pool
    // that has tables before it stores one.
    if (state_.tableLimit > 0) state_.tables = arena_.make<Table *>(state_.tableLimit);
}

bool ConfigurationReader::readCount(int32_t &count) {
    if (!nextLine(msg::kReadPulCaption)) return false;
    auto value = parseNumber(line_, 0, INT16_MAX);
    if (!value) return fail(msg::kReadPulCaption, msg::kConfigBadLine, line_);
    count = static_cast<int32_t>(*value);
    return true;
}

// Reads the model, the expected number of keys d, the number of tables t, and then the tables.
// Dictionary numbers are dealt out in file order, one per key, and a model "S" pool first sets one
// aside that d does not count. For example, an "S" pool starting at dictionary 10 whose tables
// have 3 and 2 keys gives them first dictionaries 11 and 14; d must be 5, and the next pool starts
// at 16.
bool ConfigurationReader::readPool(int32_t pool) {
    const int32_t firstTable = state_.poolFirstTable[pool];
    const int32_t firstDictionary = state_.poolFirstDictionary[pool];
    if (!readPoolModel(pool)) return false;
    const PoolModel model = state_.poolModel[pool];
    const int32_t valueDictionaries = model == PoolModel::S ? 1 : 0;

    int32_t d = 0;
    int32_t t = 0;
    if (!readCount(d) || !readCount(t)) return false;
    // Checked before any table is stored: the table array has no more room.
    if (firstTable + t > state_.tableLimit) return fail(msg::kReadPulCaption, msg::kTableLimitReached);

    int32_t dictionary = firstDictionary + valueDictionaries;
    int32_t keys = 0;
    bool ok = true;
    for (int32_t i = 0; i < t && ok; ++i) {
        Table *table = readTable(pool, model);
        if (!table) {
            ok = false;
            break;
        }
        table->firstDictionary = dictionary;
        dictionary += table->keyCount;
        keys += table->keyCount;
        state_.tables[firstTable + i] = table;
    }
    // The sum of the keys can be compared only now, since a table's key count is known once its
    // key line has been parsed.
    if (ok && keys != d) ok = fail(msg::kReadPulCaption, msg::kWrongDictionaryCount);
    if (ok && firstDictionary + d + valueDictionaries > state_.dictionaryLimit)
        ok = fail(msg::kReadPulCaption, msg::kDictionaryLimitReached);
    if (!ok) {
        // The failed pool does not exist: none of its tables stays visible.
        for (int32_t i = 0; i < t; ++i) state_.tables[firstTable + i] = nullptr;
        state_.poolValueLists[pool] = nullptr;
        return false;
    }
    state_.poolEmpty[pool] = 1;
    // The end is written twice: to the next pool's entry, where that pool starts, and to entry
    // kPoolCount as the running total. run hands the total on to group two, and markReferences
    // takes it as the number of tables.
    state_.poolFirstTable[pool + 1] = state_.poolFirstTable[kPoolCount] = firstTable + t;
    state_.poolFirstDictionary[pool + 1] = state_.poolFirstDictionary[kPoolCount] = dictionary;
    return true;
}

// Only the first character of the line decides the model. Model "L" ends there; model "S" is
// followed by value entries up to a line that begins with a dot, or up to the end of the file.
bool ConfigurationReader::readPoolModel(int32_t pool) {
    const char *caption = msg::kReadPznCaption;
    if (!lines_.next(line_)) return fail(caption, msg::kPoolCountBad);
    if (line_[0] == 'L') {
        state_.poolModel[pool] = PoolModel::L;
        return true;
    }
    if (line_[0] != 'S') return fail(caption, msg::kBadPoolModel, line_);
    state_.poolModel[pool] = PoolModel::S;

    auto *list = arena_.make<PoolValueList>();
    // The date type's name, when there is one, takes entry 0, ahead of the entries of the file,
    // and counts towards kMaxValueEntries.
    if (state_.dateTypeIndex >= 0) list->texts[list->count++] = copyText(state_.fieldTypes[state_.dateTypeIndex]->name);
    while (lines_.next(line_) && line_[0] != '.') {
        if (list->count >= kMaxValueEntries) return fail(caption, msg::kTooManyValueEntries);
        std::string_view entry = line_;
        uint8_t nFlag = 0;
        std::size_t comma = entry.rfind(',');
        // Only a final ",N" is a flag; other commas belong to the entry. "AAAA,BBBB,N" is kept as
        // "AAAA,BBBB" with the flag 1, while "AAAA,BBBB" is kept whole with the flag 0.
        if (comma != std::string_view::npos && entry.substr(comma + 1) == "N") {
            entry = entry.substr(0, comma);
            nFlag = 1;
        }
        list->nFlags[list->count] = nFlag;
        list->texts[list->count++] = copyText(entry);
    }
    state_.poolValueLists[pool] = list;
    return true;
}

// A table takes three logical lines: capacity, name and, in model "S" only, an optional key field;
// then the fields; then the keys, or a dot when there are none. The table is returned unattached,
// and readPool stores it and gives it its dictionary numbers.
Table *ConfigurationReader::readTable(int32_t pool, PoolModel model) {
    const char *caption = msg::kReadPulCaption;
    if (!nextLine(caption)) return nullptr;
    auto items = split(line_, ',');
    const std::size_t most = model == PoolModel::S ? 3 : 2;
    std::optional<int64_t> capacity;
    if (items.size() >= 2 && items.size() <= most) capacity = parseNumber(items[0], 0, kMaxTableCapacity);
    // capacity is set only when there are at least two items, so testing it first keeps items[1]
    // from being read when it does not exist.
    if (!capacity || items[1].empty() || (items.size() == 3 && items[2].empty())) {
        fail(caption, msg::kConfigBadLine, line_);
        return nullptr;
    }
    if (items[1].size() >= static_cast<std::size_t>(kTableNameSize)) {
        fail(caption, msg::kConfigNameTooLong, items[1]);
        return nullptr;
    }
    if (items.size() == 3 && items[2].size() >= static_cast<std::size_t>(kFieldNameSize)) {
        fail(caption, msg::kConfigNameTooLong, items[2]);
        return nullptr;
    }
    // The key field heads the field text, where every name takes four
    // characters and a separator: a shorter name would shift every name
    // after it.
    if (items.size() == 3 && items[2].size() != static_cast<std::size_t>(kFieldNameSize - 1)) {
        fail(caption, msg::kConfigBadLine, line_);
        return nullptr;
    }

    auto *table = arena_.make<Table>();
    std::memcpy(table->name, items[1].data(), items[1].size());
    table->pool = static_cast<int8_t>(pool);
    table->capacity = static_cast<int32_t>(*capacity);
    // Model "S" tables get no block array, and neither does an "L" table with capacity 0.
    if (model == PoolModel::L && table->capacity > 0)
        table->recordBlocks = arena_.make<uint8_t **>(table->capacity);
    if (items.size() == 3) {
        table->keyFieldName = static_cast<char *>(arena_.allocZeroed(kFieldNameSize));
        std::memcpy(table->keyFieldName, items[2].data(), items[2].size());
    }

    if (!nextLine(caption) || !parseTableFields(*table, model, line_)) return nullptr;

    if (!nextLine(caption)) return nullptr;
    // In model "S" slot 0 already holds the key that parseTableFields made from the fields, so the
    // keys of this line start at 1. The slot is counted in keyCount: an "S" table with two keys on
    // its line has 3, and one with a dot line has 1.
    int32_t slot = model == PoolModel::S ? 1 : 0;
    if (line_[0] != '.') {
        const std::string keyLine = line_;
        for (std::string_view item : split(keyLine, ',')) {
            // Tested before parseKey, which writes to keys[slot] without a check of its own.
            if (slot >= kMaxKeySlots) {
                fail(msg::kParseKeyCaption, msg::kTooManyKeys, table->name);
                return nullptr;
            }
            if (!parseKey(*table, model, item, slot)) return nullptr;
            ++slot;
        }
    }
    table->keyCount = static_cast<uint8_t>(slot);
    return table;
}

// Makes the field list, the record layout and, for model "S", key 0. An "S" line has the form
// "AAAA,BBBB[100]"; the part after the opening bracket keeps its closing one, because it is put
// back into a key text further down.
bool ConfigurationReader::parseTableFields(Table &table, PoolModel model, std::string_view line) {
    const char *caption = msg::kParseTableFieldsCaption;
    std::string_view names = line;
    std::string_view sizeHint;
    if (model == PoolModel::S) {
        std::size_t bracket = line.find('[');
        if (bracket == std::string_view::npos) return fail(caption, msg::kConfigBadLine, line);
        names = line.substr(0, bracket);
        sizeHint = line.substr(bracket + 1);
    }
    // Names of four characters with one "," between two of them.
    bool wellFormed = names.size() >= 4 && (names.size() + 1) % kFieldTextStep == 0;
    for (std::size_t i = 4; wellFormed && i < names.size(); i += kFieldTextStep) wellFormed = names[i] == ',';
    if (!wellFormed) return fail(caption, msg::kConfigBadLine, line);

    // The last name has no comma after it, hence the 1: the 9 characters of "AAAA,BBBB" make (9 +
    // 1) / 5 = 2 names.
    const auto nameCount = static_cast<int32_t>((names.size() + 1) / kFieldTextStep);
    const bool withKeyField = model == PoolModel::S && table.keyFieldName;
    const int32_t first = withKeyField ? 1 : 0;
    table.fieldCount = nameCount + first;
    table.fields = arena_.make<TableField *>(table.fieldCount);
    if (model == PoolModel::S) table.valueIndexes = arena_.make<int16_t>(table.fieldCount);
    std::string fieldText;
    // The key field goes in front so that field f of the table has its name at f * kFieldTextStep
    // in fieldText. parseKey turns a name into a field number by that rule.
    if (withKeyField) fieldText = std::string(table.keyFieldName) + ",";
    fieldText += names;
    table.fieldText = copyText(fieldText);

    PoolValueList *list = state_.poolValueLists[table.pool];
    int32_t position = 0;
    if (withKeyField) {
        TableField *key = spField(table.keyFieldName, table, model);
        if (!key) return false;
        table.fields[0] = key;
        // The key field is the record number, never a pool value.
        table.valueIndexes[0] = kNoValueEntry;
        // The other fields are laid out after the key's characters. With a key of 4 characters and
        // fields of 3 and 5, the fields start at 4 and 7 and the record length is 12.
        position = key->secondWidth;
    }
    for (int32_t k = 0; k < nameCount; ++k) {
        TableField *field = spField(names.substr(static_cast<std::size_t>(k * kFieldTextStep), 4), table, model);
        if (!field) return false;
        table.fields[first + k] = field;
        if (model == PoolModel::S) table.valueIndexes[first + k] = valueEntryOf(list, *field);
    }

    auto place = [&](TableField &field, int32_t width) {
        field.bytePosition = position / 8;
        field.bitPosition = static_cast<uint8_t>(position % 8);
        position += width;
    };
    if (model == PoolModel::S) {
        // A model "S" record is a word: positions and length are characters.
        for (int32_t i = first; i < table.fieldCount; ++i) {
            table.fields[i]->bytePosition = position;
            table.fields[i]->bitPosition = 0;
            position += table.fields[i]->secondWidth;
        }
        table.recordLength = position;
        table.allFieldsTemplate = static_cast<uint8_t *>(arena_.allocZeroed(2 * table.fieldCount + position + 1));
        std::string allFields;
        // Key 0 covers the named fields in their order, without the key field. The names are
        // joined without commas, as parseKey expects them: "AAAA,BBBB[100]" becomes
        // "AAAABBBB[100]".
        for (int32_t k = 0; k < nameCount; ++k) allFields += names.substr(static_cast<std::size_t>(k * kFieldTextStep), 4);
        allFields += '[';
        allFields += sizeHint;
        return parseKey(table, model, allFields, 0);
    }
    // Model "L": whole bytes first, so that they stay byte-aligned.
    for (int32_t i = 0; i < table.fieldCount; ++i)
        if (table.fields[i]->firstWidth % 8 == 0) place(*table.fields[i], table.fields[i]->firstWidth);
    // The remaining fields are packed bit after bit and may cross a byte boundary. Widths 8, 3, 16
    // and 6 in file order put the 8 at byte 0 and the 16 at byte 1, then the 3 at byte 3 bit 0 and
    // the 6 at byte 3 bit 3. That makes 33 bits, so the record takes 5 bytes.
    for (int32_t i = 0; i < table.fieldCount; ++i)
        if (table.fields[i]->firstWidth % 8 != 0) place(*table.fields[i], table.fields[i]->firstWidth);
    table.recordLength = (position + 7) / 8;
    return true;
}

// Parses a key such as "AAAAdBBBB[100]": four-character field names, which may have an s, d or +
// before them, and a count in brackets. The table's fields and fieldText must be complete, because
// names are resolved against them. The slot is written only after the checks have passed.
bool ConfigurationReader::parseKey(Table &table, PoolModel model, std::string_view item, int32_t slot) {
    const char *caption = msg::kParseKeyCaption;
    std::size_t bracket = item.find('[');
    if (bracket == std::string_view::npos || bracket == 0 || item.back() != ']')
        return fail(caption, msg::kConfigBadLine, item);
    std::string_view text = item.substr(0, bracket);
    // The text ends in a closing bracket that lies behind the opening one, so this length cannot
    // fall below 0. Empty brackets give an empty text, which is no number.
    auto count = parseNumber(item.substr(bracket + 1, item.size() - bracket - 2), 0, INT32_MAX);
    if (!count) return fail(caption, msg::kConfigBadLine, item);

    std::vector<uint8_t> indexes;
    std::vector<uint8_t> widths;
    int32_t length = 0;
    const std::string_view fieldText = table.fieldText;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == 's' || text[i] == 'd' || text[i] == '+') ++i;
        // When a prefix was the last character, i equals the size, and substr gives an empty view
        // there. A name of fewer than four characters is never looked up and is reported as
        // unknown.
        std::string_view name = text.substr(i, 4);
        int32_t found = -1;
        if (name.size() == 4)
            for (int32_t f = 0; f < table.fieldCount && found < 0; ++f)
                if (fieldText.substr(static_cast<std::size_t>(f * kFieldTextStep), 4) == name) found = f;
        if (found < 0 || found + 1 > UINT8_MAX) return fail(caption, msg::kUnknownFieldName, name);
        const TableField &field = *table.fields[found];
        // Model "S" widths are characters already; model "L" widths are bits.
        int32_t width = model == PoolModel::S ? field.secondWidth : (field.firstWidth + 4) / 5;
        // Field numbers are stored from 1, so the zero byte that follows the list cannot be taken
        // for a field. This is also why found + 1, not found, has to fit a byte.
        indexes.push_back(static_cast<uint8_t>(found + 1));
        widths.push_back(static_cast<uint8_t>(width));
        length += width;
        i += 4;
    }
    if (length + kRecordNumberCharacters + kKeyCharacters >= kDispatcherTextSize)
        return fail(caption, msg::kKeyTooLong, table.name);

    // The length check above lets at most 213 characters through (213 + 4 + 2 = 219). The key's
    // length and the single widths therefore fit their bytes.
    KeySlot &key = table.keys[slot];
    key.text = copyText(text);
    key.fieldIndexes = static_cast<uint8_t *>(arena_.allocZeroed(static_cast<int32_t>(indexes.size() + 1)));
    key.fieldWidths = static_cast<uint8_t *>(arena_.allocZeroed(static_cast<int32_t>(widths.size() + 1)));
    std::memcpy(key.fieldIndexes, indexes.data(), indexes.size());
    std::memcpy(key.fieldWidths, widths.data(), widths.size());
    key.length = static_cast<uint8_t>(length);
    // The limit is divided rather than the count multiplied, since a count may be as large as
    // INT32_MAX and the product would overflow. With length 9 and count 100 the hint is 10 * 100 +
    // 242 = 1242; a count above 2000 gives kMaxSizeHint.
    key.sizeHint = *count > kMaxSizeHint / (length + 1)
                       ? kMaxSizeHint
                       : (length + 1) * static_cast<int32_t>(*count) + kSizeHintExtra;
    return true;
}

// Makes a table's own field from the type of the same name. A new object is needed per table
// because positions and the reference mark differ between tables that use one type. It returns
// null after a message when the name is unknown or a model "L" table asks for a kind without a
// packed form.
TableField *ConfigurationReader::spField(std::string_view name, Table &table, PoolModel model) {
    const FieldDefinition *def = nullptr;
    for (int32_t i = 0; i < state_.typeCount && !def; ++i)
        if (name == state_.fieldTypes[i]->name) def = state_.fieldTypes[i];
    if (!def) {
        fail(msg::kSpFieldCaption, msg::kUnknownFieldName, name);
        return nullptr;
    }
    if (model == PoolModel::L && !hasPackedForm(def->kind)) {
        fail(msg::kSpFieldCaption, msg::kNoPackedForm, name);
        return nullptr;
    }
    auto *field = arena_.make<TableField>();
    std::memcpy(field->name, name.data(), name.size());
    field->a = def->a;
    field->b = def->b;
    field->codecs = def->codecs;
    field->kindCode = def->kindCode;
    field->kind = def->kind;
    if (model == PoolModel::L) {
        field->firstWidth = def->packedWidth;
        field->secondWidth = def->characterWidth;
    } else {
        // Bits become characters of 5 bits, rounded up: 15 bits take 3 characters and 16 bits take
        // 4. parseKey applies the same rounding to model "L" fields, whose widths stay in bits.
        field->firstWidth = static_cast<int16_t>((def->packedWidth + 4) / 5);
        field->secondWidth = static_cast<int16_t>((def->characterWidth + 4) / 5);
    }
    if (def->kind == FieldKind::Charc) ++table.charcCount;
    return field;
}

// Finds the first entry of the pool's list that contains the field's name, reading an entry as
// names of four characters at steps of five. The position in the list is the result, or
// kNoValueEntry when no entry has the name.
int16_t ConfigurationReader::valueEntryOf(PoolValueList *list, const TableField &field) {
    if (!list) return kNoValueEntry;
    const std::string_view name(field.name, 4);
    for (int16_t j = 0; j < list->count; ++j) {
        const std::string_view text = list->texts[j];
        for (std::size_t k = 0; k + 4 <= text.size(); k += kFieldTextStep) {
            if (text.substr(k, 4) != name) continue;
            // A width of 0 means not set yet. The first field that matches the entry fixes it,
            // capped at 255, and later fields of other tables in the pool leave it alone.
            if (list->fieldWidths[j] == 0)
                list->fieldWidths[j] = static_cast<uint8_t>(std::min<int32_t>(field.secondWidth, UINT8_MAX));
            return j;
        }
    }
    return kNoValueEntry;
}

// Marks a field whose name is the key field of some other table. A table may refer to one that
// comes later or lies in the other group, so this can run only after both groups have been read. A
// table's own key field does not count as a reference to itself.
void ConfigurationReader::markReferences() {
    const int32_t total = state_.poolFirstTable[kPoolCount];
    for (int32_t t = 0; t < total; ++t) {
        Table *table = state_.tables[t];
        if (!table) continue;
        for (int32_t f = 0; f < table->fieldCount; ++f) {
            TableField &field = *table->fields[f];
            for (int32_t u = 0; u < total; ++u) {
                const Table *other = state_.tables[u];
                if (u == t || !other || !other->keyFieldName) continue;
                if (std::strncmp(other->keyFieldName, field.name, 4) == 0) field.isReference = 1;
            }
        }
    }
}

}  // namespace

// The state is added to, not reset: the type count and the first pool's starting numbers are used
// as they stand on entry. The file is read from its current position and stays open for the
// caller.
void readConfiguration(EngineState &state, std::FILE *file) {
    ConfigurationReader(state, file).run();
}

// Gives the state limits of 0 and no table array. The page set count matches what allocateArrays
// computes for a dictionary limit of 0.
void configureEmpty(EngineState &state) {
    state.dataFolder[0] = '\0';
    state.dictionaryLimit = 0;
    state.tableLimit = 0;
    state.pageSetCount = kExtraPageSets;
    state.tables = nullptr;
}

}  // namespace zul

// The staged loader (file layouts and steps in staged_loader.h).
#include "storage/statements/staged_loader.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/host_hooks.h"
#include "common/system_files.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "storage/engine/engine_state.h"
#include "storage/pages/dictionary_block.h"
#include "storage/pages/dictionary_request.h"
#include "storage/statements/load_files.h"
#include "storage/statements/statement_plan.h"
#include "storage/statements/statement_values.h"
#include "storage/tables/codec_context.h"
#include "storage/tables/field_codecs.h"
#include "storage/tables/pool_file.h"
#include "storage/tables/pool_operations.h"
#include "storage/tables/pool_store.h"
#include "storage/tables/table_descriptor.h"
#include "storage/tables/table_dictionary.h"

namespace zul {

// With text set, the message and its terminator go into that buffer; no size is passed, so the
// buffer must have room for the longest progress message. Without it the message goes to the
// window.
void LoadProgress::show(const char *progress) const {
    if (text)
        std::memcpy(text, progress, std::strlen(progress) + 1);
    else
        dbe::showProgress(window, progress);
}

namespace {

// Value keys: the entry number in two 5-bit characters.
constexpr int32_t kDigitBase = 0x80;
constexpr int32_t kDigitBits = 5;
// An empty page set as a block: one segment of one page without data.
constexpr uint8_t kEmptyBlock[6] = {1, 0, 1, 0, 0, 0};

// Writes exactly width characters, highest 5 bits first, so numbers of one width sort as bytes in
// numeric order. With n = 37 and width 2, 37 >> 5 gives 1 and 37 & 0x1F gives 5: the characters
// are 0x81 and 0x85. Bits above 5 * width are dropped, and a width of 0 appends nothing.
void appendNumber(std::string &word, uint32_t n, int32_t width) {
    for (int32_t i = width - 1; i >= 0; --i)
        word += static_cast<char>(kDigitBase + ((n >> (kDigitBits * i)) & 0x1F));
}

// Entry 35 becomes 0x81 0x83 (35 / 32 = 1, 35 % 32 = 3). Two digits reach up to entry 1023. The
// fixed length gives all values of one entry a common prefix in the value dictionary, apart from
// those of other entries.
std::string entryKey(int32_t entry) {
    return {static_cast<char>(kDigitBase + entry / 32), static_cast<char>(kDigitBase + entry % 32)};
}

// The pool number of a decimal text: a configured pool of model "S".
int32_t loaderPool(const EngineState &state, const char *text) {
    if (!text || *text == '\0') return -1;
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // The whole text must be a number: "12x" stops at the x and is refused. The range is tested on
    // the long, before the cast, so a huge number cannot wrap into a pool number that looks right.
    if (*end != '\0' || v < 0 || v >= kPoolCount) return -1;
    const auto pool = static_cast<int32_t>(v);
    return knownPool(state, pool) && state.poolModel[pool] == PoolModel::S ? pool : -1;
}

// The same test as in loaderPool, for a pool number that comes from a step file. The range check
// has to stand first because poolModel is indexed with the number.
bool validLoaderPool(const EngineState &state, int32_t pool) {
    return pool >= 0 && pool < kPoolCount && knownPool(state, pool) && state.poolModel[pool] == PoolModel::S;
}

// Chooses between the two ways a value is coded: through the value dictionary when there is an
// entry, through packedCode otherwise. appendLoadRecord and both passes of valueStep ask here, so
// a value is checked and coded by the same choice.
int16_t valueEntry(const EngineState &state, const Table &table, int32_t f) {
    const PoolValueList *list = state.poolValueLists[table.pool];
    if (!list || !table.valueIndexes) return kNoValueEntry;
    const int16_t entry = table.valueIndexes[f];
    // An index outside the list counts as no entry. Callers may therefore use a returned entry
    // directly as an index into the arrays of the list, such as codeWidths and firstNumbers.
    return entry >= 0 && entry < list->count ? entry : kNoValueEntry;
}

// The character form of a value text of field (its encode-characters
// codec); CHARC texts are appended to charcFile. False for a text that is no
// value of the field.
bool characterForm(const TableField &field, const char *text, std::FILE *charcFile, uint8_t charcCount,
                   std::string &form) {
    FieldValue value;
    if (!field.codecs.encodeCharacters || !valueFromText(field, text, value)) return false;
    uint8_t slot[kCodecSlotSize] = {};
    // The encoder's arguments name neither the slot nor the file, so the scope has to exist before
    // the encoder is called.
    CodecScope scope(slot, charcFile, charcCount);
    if (field.codecs.encodeCharacters(value.address(), field.a, field.b) != 1) return false;
    // A form that fills the whole slot has no terminator; strnlen stops at the slot's end then.
    form.assign(reinterpret_cast<const char *>(slot), ::strnlen(reinterpret_cast<const char *>(slot), sizeof slot));
    return true;
}

// The stored code of a value text of a field without a pool-value-list
// entry: its packed form as base-32 characters, as many as the field's
// first width (the key widths count them so). A CHARC text is appended to
// charcFile and its place is the packed form; without a file it is only
// checked. False for a text that is no value of the field, and for a field
// without a packed form (DOUBLE), which only a value entry can keep.
bool packedCode(const TableField &field, const char *text, std::FILE *charcFile, uint8_t charcCount,
                std::string &code) {
    uint8_t packed[kCodecSlotSize] = {};
    if (field.kind == FieldKind::Charc) {
        FieldValue value;
        if (!valueFromText(field, text, value)) return false;
        // Success here leaves code empty. A caller that passes no file may use only the result, as
        // appendLoadRecord does when it checks a value.
        if (!charcFile) return true;
        CodecScope scope(packed, charcFile, charcCount);
        if (field.codecs.encodePacked(value.address(), field.a, field.b) != 1) return false;
    } else if (!hasPackedForm(field.kind) || !codeFromText(field, text, packed)) {
        return false;
    }
    appendDigits(code, packed, field.firstWidth);
    return true;
}

// Shows the message and returns false, so that a caller can report and leave in one return
// statement.
bool fail(const char *format, const std::string &name, const char *caption) {
    ErrorBox(formatMessage(format, name.c_str()), caption);
    return false;
}

// Writes bytes to a file that replaces target only when complete.
bool replaceFile(const std::string &target, const std::vector<uint8_t> &bytes) {
    dbe::ReplacementFile out(target);
    if (!out.file()) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.file()) != bytes.size()) return false;
    return out.commit();
}

// A file that is already gone counts as removed, so only a failing removal stops the clean-up in
// assemble.
bool removeIfPresent(const std::string &name) { return !dbe::fileExists(name) || dbe::removeFile(name); }

// Page set d as a block of the pool file.
bool appendBlock(EngineState &state, int32_t d, std::vector<uint8_t> &out) {
    pages::PageSet &set = state.pageSets[d];
    // A set without pages still gets a block. The readers count blocks by key slot and loadBlock
    // refuses a block without segments, so leaving it out would shift or break the blocks after
    // it.
    if (!set.lastPage || set.segmentCount < 1) {
        out.insert(out.end(), kEmptyBlock, kEmptyBlock + sizeof kEmptyBlock);
        return true;
    }
    std::vector<uint8_t> block;
    if (!pages::writeDictionaryBlock(set, tableDictionaries().context, pages::BlockOrder::DictionarySet, block))
        return false;
    out.insert(out.end(), block.begin(), block.end());
    return true;
}

// Reads a block of a part file at at (advanced past it) into page set d of
// the pool; false when it is damaged.
bool loadBlock(EngineState &state, int32_t pool, int32_t d, const std::vector<uint8_t> &bytes, std::size_t &at) {
    // The directory is read first because it tells where the block ends. Only that many bytes go
    // to the block reader, and at moves on by the same amount: a block of 6 bytes at 4 leaves at
    // at 10, the start of the next one.
    pages::BlockDirectory dir;
    // Tested before the subtraction below, which is unsigned and would wrap to a huge length.
    if (at > bytes.size() ||
        !pages::readBlockDirectory(bytes.data() + at, bytes.size() - at, pages::BlockOrder::DictionarySet,
                                   pages::kWritableSegmentCapacity, dir) ||
        dir.segments < 1)
        return false;
    if (pages::readDictionaryBlock(bytes.data() + at, dir.end, pages::BlockOrder::DictionarySet, false,
                                   state.poolArenas[pool], state.pageSets[d]) != 1)
        return false;
    at += dir.end;
    return true;
}

// What one load works on.
struct Load {
    EngineState &state;
    int32_t pool;
    std::string name;
    // Held by reference, so the progress object must outlive the Load; runLoad passes its own
    // parameter.
    const LoadProgress &progress;
    int32_t quietNewValues;

    std::string file(const std::string &n) const { return loadFile(state, n); }
    // The value dictionary is the first page set of the pool; the dictionaries of a table start at
    // its firstDictionary.
    int32_t valueDictionary() const { return poolFirstPageSet(state, pool); }
    int32_t firstTable() const { return poolFirstTableIndex(state, pool); }
    int32_t endTable() const { return poolEndTableIndex(state, pool); }
    Table &table(int32_t t) const { return *state.tables[t]; }
    // The step in which the table's slot 0 is built: capacity 0 or 1 gives step 1, capacity 3
    // gives step 3. Its other keys follow one step later.
    static int32_t stepOf(const Table &table) { return table.capacity > 1 ? table.capacity : 1; }
    // The highest step that any table of the pool needs. A table of capacity 1 with one key needs
    // step 1, one of capacity 2 with three keys needs 2 + 1 = 3, so together the result is 3.
    // Without tables it is 0 and runLoad goes straight to assemble.
    int32_t lastStep() const {
        int32_t last = 0;
        for (int32_t t = firstTable(); t < endTable(); ++t)
            last = std::max(last, stepOf(table(t)) + (table(t).keyCount != 1 ? 1 : 0));
        return last;
    }
    // The host asked to stop (every 200 records).
    static bool stopped(int64_t records) { return records % kPumpInterval == 0 && dbe::pumpMessages(); }

    // The pool made ready for a step, with the value dictionary of the value
    // part and its code widths.
    bool openWithValues() {
        openPool(state, pool);
        const std::string part = file(valuePartName(name));
        std::vector<uint8_t> bytes;
        std::size_t at = 0;
        // The value part holds exactly one block, so bytes left over after it count as damage just
        // like a block that cannot be read.
        if (!readWholeFile(part, bytes) || !loadBlock(state, pool, valueDictionary(), bytes, at) || at != bytes.size())
            return fail(msg::kPartNotRestored, part, msg::kValuePartCaption);
        // The widths come from the values just loaded, so this must follow loadBlock. The codes
        // written by valueStep and the key widths in tableStep depend on them.
        valueCodeWidths(state, pool);
        return true;
    }

    // The steps run in this order: valueStep, tableStep from 1 to lastStep(), assemble. They hand
    // over through files, not through this object, which is why a load can be taken up again in a
    // later call. False means that an error was shown or that the host asked to stop.
    bool valueStep();
    bool tableStep(int32_t step);
    bool assemble();
    // Used only for a continued load, before its first table step.
    bool checkFinishedParts(int32_t lastFinished);
};

// A load record of the run file, read back.
struct RunRecord {
    // The texts in fields point into the bytes given to parseRunRecord, so a record may be used
    // only while those bytes stay unchanged.
    Table *table = nullptr;
    std::vector<LoadField> fields;
};

// Reads what appendLoadRecord writes: the table name and a zero byte, then for each given field
// its number in one byte, its text and a zero byte. A record that has only the name is valid and
// has no fields.
bool parseRunRecord(Load &load, const std::vector<uint8_t> &bytes, RunRecord &out) {
    const char *p = reinterpret_cast<const char *>(bytes.data());
    const char *end = p + bytes.size();
    const std::size_t nameLength = ::strnlen(p, static_cast<std::size_t>(end - p));
    // A length equal to the rest of the record means that no terminator was found. This must be
    // refused before strcmp below, which relies on the terminator.
    if (nameLength == static_cast<std::size_t>(end - p) || nameLength >= kTableNameSize) return false;
    out.table = nullptr;
    out.fields.clear();
    // Only the tables of this pool are searched; a name from another pool makes the record
    // damaged.
    for (int32_t t = load.firstTable(); t < load.endTable(); ++t)
        if (std::strcmp(load.table(t).name, p) == 0) out.table = &load.table(t);
    if (!out.table) return false;
    p += nameLength + 1;
    while (p < end) {
        const int32_t f = static_cast<uint8_t>(*p++);
        const std::size_t n = ::strnlen(p, static_cast<std::size_t>(end - p));
        // Covers a record that ends right after a field number too: nothing is left then, n is 0
        // and equals the rest, so the record is refused.
        if (f >= out.table->fieldCount || n == static_cast<std::size_t>(end - p) || n > kMaxLoadValue) return false;
        out.fields.push_back({f, p});
        p += n + 1;
    }
    return true;
}

// Opens the run file after its head.
std::FILE *openRunRecords(Load &load) {
    std::FILE *file = dbe::openFile(load.file(kRunFileName), "rb");
    if (!file) return nullptr;
    uint8_t length[2];
    // The head is a two-byte length, low byte first, and the text itself. For the head "3@AB" the
    // length is 4, so the records start at offset 6.
    if (std::fread(length, 1, 2, file) != 2 || std::fseek(file, 2 + (length[0] | (length[1] << 8)), SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// Goes through the run file twice. The first pass collects the values of the pool-value-list
// fields in the value dictionary; the second replaces them by their numbers in the finished
// dictionary. One pass would not do, because the code widths are known only when all values are
// in.
bool Load::valueStep() {
    const std::string runName = file(kRunFileName);
    PoolRelease release(state, pool);
    openPool(state, pool);
    const int32_t d0 = valueDictionary();
    // Starts from an empty dictionary: this step has no half-way state and is repeated from the
    // start of the run file when it was broken off.
    makeEmptyPageSet(state, pool, d0);
    PoolValueList &list = *state.poolValueLists[pool];

    // The values of the pool-value-list fields.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> run(openRunRecords(*this), std::fclose);
    if (!run) return fail(msg::kLoadFileDamaged, runName, msg::kLoadCaption);
    LoadRecordReader reader(run.get(), 1);
    RunRecord record;
    Table counter{};
    int64_t records = 0;
    for (LoadRecordReader::Result r; (r = reader.next()) != LoadRecordReader::kEnd;) {
        if (r == LoadRecordReader::kDamaged || !parseRunRecord(*this, reader.record(), record))
            return fail(msg::kLoadFileDamaged, runName, msg::kLoadCaption);
        // Stopping leaves the run file in place, so the next runLoad begins the value step again.
        if (stopped(++records)) return false;
        for (const LoadField &given : record.fields) {
            const int16_t entry = valueEntry(state, *record.table, given.field);
            if (entry == kNoValueEntry) continue;
            TableField &field = *record.table->fields[given.field];
            std::string form;
            if (!characterForm(field, given.text, nullptr, 0, form))
                return fail(msg::kLoadFileDamaged, runName, msg::kLoadCaption);
            char word[kSharedWordSize] = {};
            // The entry number in front keeps equal texts of different entries apart. The second
            // pass has to build the same key to find the word again.
            const std::string key = entryKey(entry) + form;
            std::memcpy(word, key.data(), std::min(key.size(), sizeof word - 1));
            // The call to addW has no argument for the field, so the field and its name are put
            // into the state beforehand.
            state.currentField = &field;
            std::snprintf(state.currentFieldName, sizeof state.currentFieldName, "%s", field.name);
            const int32_t mode = quietNewValues != 0 || list.nFlags[entry] ? 0 : 3;
            // A scratch table stands in for the real one in the call, so the record count of the
            // real table is not touched; tableStep sets that from the step file.
            counter.recordCount = 0;
            if (addW(state, d0, counter, mode, word) < 0)
                return fail(msg::kTableWordNotAdded, record.table->name, msg::kSaveTableCaption);
        }
    }
    state.currentField = nullptr;

    // The value part, read back as every later step reads it.
    std::vector<uint8_t> part;
    const std::string partName = file(valuePartName(name));
    if (!appendBlock(state, d0, part) || !replaceFile(partName, part))
        return fail(msg::kLoadFileNotWritten, partName, msg::kLoadCaption);
    // The pool is closed and opened again from the part just written. A part that cannot be read
    // back thus fails here, while the run file still exists, and openWithValues also sets the code
    // widths for the second pass.
    releasePool(state, pool);
    if (!openWithValues()) return false;
    progress.show(msg::kProgressSaveValues);

    // The records with their codes into "STEP.1".
    const std::string rawName = file(name + "z");
    // Opening for writing empties the file. Texts left by a broken-off value step would otherwise
    // stand before the new ones.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> raw(dbe::openFile(rawName, "wb"), std::fclose);
    if (!raw) return fail(msg::kLoadFileNotCreated, rawName, msg::kLoadCaption);
    run.reset(openRunRecords(*this));
    if (!run) return fail(msg::kLoadFileDamaged, runName, msg::kLoadCaption);
    LoadRecordReader again(run.get(), 1);
    // Step 0 in the head means that no table step is finished, so a continued load starts with
    // step 1.
    std::vector<uint8_t> step = stepHeadBytes(pool, name, 0);
    // One counter per table: records are numbered from 0 within their table, in the order of the
    // run file.
    std::vector<uint32_t> numbers(static_cast<std::size_t>(endTable() - firstTable()), 0);
    records = 0;
    for (LoadRecordReader::Result r; (r = again.next()) != LoadRecordReader::kEnd;) {
        if (r == LoadRecordReader::kDamaged || !parseRunRecord(*this, again.record(), record))
            return fail(msg::kLoadFileDamaged, runName, msg::kLoadCaption);
        if (stopped(++records)) return false;
        Table &table = *record.table;
        // One code per field of the table, given or not. A field without a value keeps an empty
        // code, which keyWord fills up with zero digits.
        std::vector<std::string> codes(static_cast<std::size_t>(table.fieldCount));
        for (const LoadField &given : record.fields) {
            TableField &field = *table.fields[given.field];
            const int16_t entry = valueEntry(state, table, given.field);
            std::string &code = codes[static_cast<std::size_t>(given.field)];
            if (entry == kNoValueEntry) {
                if (!packedCode(field, given.text, raw.get(), table.charcCount, code))
                    return fail(msg::kLoadFileNotWritten, rawName, msg::kLoadCaption);
                continue;
            }
            std::string form;
            // The first pass added this very word, so a failed search means that the value part
            // does not hold what was written.
            if (!characterForm(field, given.text, nullptr, 0, form) ||
                tableDispatch(state, d0, pages::kOpFind, (entryKey(entry) + form).c_str()) != Result::Found)
                return fail(msg::kPartNotRestored, file(valuePartName(name)), msg::kValuePartCaption);
            // The code is the value's number within its entry, not in the whole dictionary. If the
            // entry starts at 40 and the word is number 45, then 5 is written, which with a code
            // width of 2 gives 0x80 0x85.
            appendNumber(code, tableResult().number - static_cast<uint32_t>(list.firstNumbers[entry]),
                         list.codeWidths[entry]);
        }
        // The step record names the table by its index in state.tables. parseRunRecord took the
        // table from this same range, so the search finds it.
        int32_t index = -1;
        for (int32_t i = firstTable(); i < endTable(); ++i)
            if (state.tables[i] == &table) index = i;
        std::vector<uint8_t> bytes;
        put16(bytes, static_cast<uint32_t>(index));
        // Table index in two bytes and record number in four make up the head that parseStepRecord
        // expects; kStepRecordHead has to match these six bytes.
        put32(bytes, numbers[static_cast<std::size_t>(index - firstTable())]++);
        for (const std::string &code : codes) {
            // The length is stored in one byte, so a code may have at most 255 characters.
            bytes.push_back(static_cast<uint8_t>(code.size()));
            bytes.insert(bytes.end(), code.begin(), code.end());
        }
        if (bytes.size() > static_cast<std::size_t>(kMaxLoadRecord))
            return fail(msg::kLoadFileDamaged, runName, msg::kLoadCaption);
        put16(step, static_cast<uint32_t>(bytes.size()));
        step.insert(step.end(), bytes.begin(), bytes.end());
    }
    // The codes of CHARC fields are places in the raw file. Its texts must be on disk before a
    // step file that refers to them appears.
    if (std::fflush(raw.get()) != 0 || ::fsync(::fileno(raw.get())) != 0)
        return fail(msg::kLoadFileNotWritten, rawName, msg::kLoadCaption);
    const std::string stepName = file(kStepFileName);
    // The step file must be complete before the run file is removed. If the load stops between the
    // two, both exist; runLoad looks for the run file first and repeats the value step.
    if (!replaceFile(stepName, step)) return fail(msg::kLoadFileNotWritten, stepName, msg::kLoadCaption);
    // "STEP.1" is whole: the run file is done with, and the next call
    // continues with the table steps.
    run.reset();
    if (!dbe::removeFile(runName)) return fail(msg::kLoadFileNotRemoved, runName, msg::kLoadCaption);
    return true;
}

// A "STEP.1" record, read back.
struct StepRecord {
    // table is an index into state.tables, number counts within that table, and codes has one
    // element per field, in field order.
    int32_t table = -1;
    uint32_t number = 0;
    std::vector<std::string> codes;
};

bool parseStepRecord(Load &load, const std::vector<uint8_t> &bytes, StepRecord &out) {
    if (bytes.size() < kStepRecordHead) return false;
    out.table = bytes[0] | (bytes[1] << 8);
    out.number = static_cast<uint32_t>(bytes[2]) | static_cast<uint32_t>(bytes[3]) << 8 |
                 static_cast<uint32_t>(bytes[4]) << 16 | static_cast<uint32_t>(bytes[5]) << 24;
    // Checked before the index is used to reach the table, whose fieldCount decides how many codes
    // must follow.
    if (out.table < load.firstTable() || out.table >= load.endTable()) return false;
    const Table &table = load.table(out.table);
    out.codes.assign(static_cast<std::size_t>(table.fieldCount), std::string());
    std::size_t at = kStepRecordHead;
    for (std::string &code : out.codes) {
        if (at >= bytes.size()) return false;
        const std::size_t n = bytes[at++];
        // at is already past the length byte here. For a table with two fields, the codes 2, x, y
        // and 0 after the head move at from 6 to 9 and then to 10, which must be the end of the
        // record.
        if (at + n > bytes.size()) return false;
        code.assign(reinterpret_cast<const char *>(bytes.data() + at), n);
        at += n;
    }
    return at == bytes.size() && static_cast<int64_t>(out.number) < INT32_MAX;
}

// Joins the codes of the key's fields in key order, each brought to the field's width in this key,
// so that a field stands at the same place in all words of the key.
std::string keyWord(const Table &table, int32_t slot, const StepRecord &record) {
    const KeySlot &key = table.keys[slot];
    std::string word;
    // The list of field indexes ends with 0, so the indexes count from 1; hence the - 1 below.
    for (int32_t i = 0; key.fieldIndexes && key.fieldIndexes[i] != 0; ++i) {
        const std::string &code = record.codes[static_cast<std::size_t>(key.fieldIndexes[i] - 1)];
        const std::size_t width = key.fieldWidths[i];
        word += code.substr(0, width);
        // Short codes are filled up at the end with the zero digit: 0x81 0x85 becomes 0x81 0x85
        // 0x80 for width 3. A field that was not given becomes zero digits throughout.
        if (code.size() < width) word.append(width - code.size(), static_cast<char>(kDigitBase));
    }
    // The record number makes the words of slot 0 unique. Other keys carry it only when they are
    // declared so; without it several records may share a word.
    if (slot == 0 || keyHasRecordNumbers(key)) appendNumber(word, record.number, table.recordNumberWidth);
    return word;
}

// Builds the dictionaries due in this step from "STEP.1" and writes them as part files. The
// records that later steps need go into the next step file. Until that file takes over, "STEP.1"
// stays unchanged, so a step that breaks off is simply repeated.
bool Load::tableStep(int32_t step) {
    const std::string stepName = file(kStepFileName);
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(dbe::openFile(stepName, "rb"), std::fclose);
    StepHead head;
    // Reading the head also leaves the file at the first record, where the counting pass starts.
    if (!in || !readStepHead(in.get(), head)) return fail(msg::kLoadFileDamaged, stepName, msg::kLoadCaption);
    PoolRelease release(state, pool);
    if (!openWithValues()) return false;

    // The record counts first: they give the widths of the record numbers.
    std::vector<int32_t> counts(static_cast<std::size_t>(endTable() - firstTable()), 0);
    LoadRecordReader counting(in.get(), static_cast<int32_t>(kStepRecordHead));
    StepRecord record;
    for (LoadRecordReader::Result r; (r = counting.next()) != LoadRecordReader::kEnd;) {
        if (r == LoadRecordReader::kDamaged || !parseStepRecord(*this, counting.record(), record))
            return fail(msg::kLoadFileDamaged, stepName, msg::kLoadCaption);
        ++counts[static_cast<std::size_t>(record.table - firstTable())];
    }
    for (int32_t t = firstTable(); t < endTable(); ++t) {
        Table &tb = table(t);
        // A finished table counts 0 here, because its records were not passed on; its parts are
        // not written again. A table that is built in this step still has all its records in the
        // file.
        tb.recordCount = counts[static_cast<std::size_t>(t - firstTable())];
        // The record number width and the key widths must be set before the first keyWord call,
        // which uses both.
        tb.recordNumberWidth = charactersForCount(tb.recordCount);
        keyWidthsFromValues(state, tb);
        for (int32_t k = 0; k < tb.keyCount; ++k) makeEmptyPageSet(state, pool, tb.firstDictionary + k);
    }
    progress.show(formatMessage(msg::kProgressTables, static_cast<int>(step)));

    const bool more = step < lastStep();
    // The head names this step as finished, so a load continued from this file goes on with step +
    // 1.
    std::vector<uint8_t> next = stepHeadBytes(pool, name, step);
    // Back to the first record: the counting pass has read the file to its end.
    if (std::fseek(in.get(), static_cast<long>(kStepHeadSize), SEEK_SET) != 0)
        return fail(msg::kLoadFileDamaged, stepName, msg::kLoadCaption);
    LoadRecordReader reader(in.get(), static_cast<int32_t>(kStepRecordHead));
    int64_t records = 0;
    for (LoadRecordReader::Result r; (r = reader.next()) != LoadRecordReader::kEnd;) {
        if (r == LoadRecordReader::kDamaged || !parseStepRecord(*this, reader.record(), record))
            return fail(msg::kLoadFileDamaged, stepName, msg::kLoadCaption);
        if (stopped(++records)) return false;
        const Table &tb = table(record.table);
        const int32_t own = stepOf(tb);
        // Slot 0 in the table's own step, the other keys in the step after.
        const int32_t firstSlot = own == step ? 0 : 1;
        // The range of slots is empty for a table that is not due. A table of capacity 2 with
        // three keys gets nothing in step 1, slot 0 in step 2, and slots 1 and 2 in step 3.
        const int32_t endSlot = tb.keyCount > 1 && own == step - 1 ? tb.keyCount : own == step ? 1 : 0;
        for (int32_t k = firstSlot; k < endSlot; ++k) {
            const std::string word = keyWord(tb, k, record);
            // A word of a key without record numbers may be there already.
            const Result added = tableDispatch(state, tb.firstDictionary + k, pages::kOpAdd, word.c_str());
            // In slot 0 a word that is already present is an error, since the record number should
            // make it unique.
            if (added != Result::Found && !(added == Result::Present && k > 0))
                return fail(msg::kTableWordNotAdded, tb.name, msg::kSaveTableCaption);
        }
        // A record is kept while its table has still to come, or when slot 0 was built now and
        // other keys remain. It is copied unchanged, so the next step reads it in the same way.
        if (more && (own > step || (own == step && tb.keyCount > 1))) {
            put16(next, static_cast<uint32_t>(reader.record().size()));
            next.insert(next.end(), reader.record().begin(), reader.record().end());
        }
    }
    progress.show(formatMessage(msg::kProgressSaveTables, static_cast<int>(step)));
    for (int32_t t = firstTable(); t < endTable(); ++t) {
        const Table &tb = table(t);
        const int32_t own = stepOf(tb);
        if (own == step) {
            std::vector<uint8_t> part;
            // The '0' part starts with the record count in four bytes, followed by the block of
            // slot 0. checkFinishedParts skips these four bytes.
            put32(part, static_cast<uint32_t>(tb.recordCount));
            const std::string partName = file(tablePartName('0', tb.name, name));
            if (!appendBlock(state, tb.firstDictionary, part) || !replaceFile(partName, part))
                return fail(msg::kLoadFileNotWritten, partName, msg::kLoadCaption);
        }
        if (tb.keyCount > 1 && own == step - 1) {
            std::vector<uint8_t> part;
            // The '1' part has no count, only the blocks of slots 1 and up in key order; the
            // reader relies on that order.
            for (int32_t k = 1; k < tb.keyCount; ++k)
                if (!appendBlock(state, tb.firstDictionary + k, part))
                    return fail(msg::kLoadFileNotWritten, file(tablePartName('1', tb.name, name)), msg::kLoadCaption);
            const std::string partName = file(tablePartName('1', tb.name, name));
            if (!replaceFile(partName, part)) return fail(msg::kLoadFileNotWritten, partName, msg::kLoadCaption);
        }
    }
    // The last step leaves "STEP.1" as it is. If the load stops during assemble, this step is
    // repeated and the assembly starts anew.
    if (!more) return true;
    // The hand-over: "STEP.2", written whole, takes the place of "STEP.1" in
    // one rename.
    in.reset();
    const std::string nextName = file(kNextStepFileName);
    // The parts of this step are already written at this point. The step file may call a step
    // finished only after that, since a continued load expects the parts to exist.
    if (!replaceFile(nextName, next)) return fail(msg::kLoadFileNotWritten, nextName, msg::kLoadCaption);
    if (!dbe::renameFile(nextName, stepName)) return fail(msg::kLoadFileNotRemoved, nextName, msg::kLoadCaption);
    return true;
}

// Reads back the parts that the finished steps should have left, to find damage before more work
// is done. The page sets loaded here are not used further: tableStep empties them and assemble
// copies the files.
bool Load::checkFinishedParts(int32_t lastFinished) {
    PoolRelease release(state, pool);
    if (!openWithValues()) return false;
    for (int32_t t = firstTable(); t < endTable(); ++t) {
        const Table &tb = table(t);
        // withCount tells the two kinds of part apart: the '0' part has a count to skip and fills
        // the first dictionary, the '1' part starts with a block and fills the dictionaries after
        // it.
        auto check = [&](char kind, int32_t blocks, bool withCount) {
            const std::string partName = file(tablePartName(kind, tb.name, name));
            std::vector<uint8_t> bytes;
            std::size_t at = withCount ? 4 : 0;
            if (!readWholeFile(partName, bytes) || bytes.size() < at) return fail(msg::kPartNotRestored, partName, msg::kTablePartCaption);
            for (int32_t k = 0; k < blocks; ++k)
                if (!loadBlock(state, pool, tb.firstDictionary + (withCount ? 0 : 1 + k), bytes, at))
                    return fail(msg::kPartNotRestored, partName, msg::kTablePartCaption);
            return at == bytes.size() || fail(msg::kPartNotRestored, partName, msg::kTablePartCaption);
        };
        // With capacity 2, three keys and lastFinished 2, the '0' part must exist but the '1' part
        // is not expected before step 3.
        if (stepOf(tb) <= lastFinished && !check('0', 1, true)) return false;
        if (tb.keyCount > 1 && stepOf(tb) + 1 <= lastFinished && !check('1', tb.keyCount - 1, false)) return false;
    }
    return true;
}

// The pool file is the plain sequence of the value part and then, in table order, the '0' part of
// each table and its '1' part if it has more than one key. No part is changed on the way.
bool Load::assemble() {
    const std::string target = file(name);
    const std::string assembled = file("!" + name);
    std::vector<uint8_t> bytes;
    std::vector<std::string> parts;
    auto append = [&](const std::string &partName, const char *caption) {
        std::vector<uint8_t> part;
        if (!readWholeFile(partName, part)) return fail(msg::kPartNotRestored, partName, caption);
        bytes.insert(bytes.end(), part.begin(), part.end());
        // Remembered so that exactly the parts that went into the pool file are removed at the
        // end.
        parts.push_back(partName);
        return true;
    };
    if (!append(file(valuePartName(name)), msg::kValuePartCaption)) return false;
    for (int32_t t = firstTable(); t < endTable(); ++t) {
        const Table &tb = table(t);
        if (!append(file(tablePartName('0', tb.name, name)), msg::kTablePartCaption)) return false;
        if (tb.keyCount > 1 && !append(file(tablePartName('1', tb.name, name)), msg::kTablePartCaption)) return false;
    }
    // "!N" is written whole and synced before it replaces the pool file in
    // one rename, so that the pool file is either the old or the new one.
    {
        std::FILE *out = dbe::openFile(assembled, "wb");
        if (!out) return fail(msg::kLoadFileNotCreated, assembled, msg::kLoadCaption);
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
                             std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0;
        // fclose stands first in the condition so that the file is closed even when writing
        // failed.
        if (std::fclose(out) != 0 || !written) {
            dbe::removeFile(assembled);
            return fail(msg::kLoadFileNotWritten, assembled, msg::kLoadCaption);
        }
    }
    if (!dbe::renameFile(assembled, target)) return fail(msg::kLoadFileNotRemoved, assembled, msg::kLoadCaption);
    // The raw records become the pool's value file; a load continued after
    // this rename finds no raw file and keeps the value file it made.
    const std::string raw = file(name + "z");
    if (dbe::fileExists(raw) && !dbe::renameFile(raw, file(name + "b")))
        return fail(msg::kLoadFileNotRemoved, raw, msg::kLoadCaption);
    // The step files go first: a load stopped among the removals is over.
    for (const char *stepFile : {kStepFileName, kNextStepFileName, kRunFileName})
        if (!removeIfPresent(file(stepFile))) return fail(msg::kLoadFileNotRemoved, file(stepFile), msg::kLoadCaption);
    // The parts go after the step files. In the other order, a load stopped in between would be
    // continued and then fail because its parts are missing.
    for (const std::string &partName : parts)
        if (!removeIfPresent(partName)) return fail(msg::kLoadFileNotRemoved, partName, msg::kLoadCaption);
    releasePool(state, pool);
    return true;
}

// The head of the run file: pool and name.
bool readRunHead(EngineState &state, const std::string &runName, int32_t &pool, std::string &name) {
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> run(dbe::openFile(runName, "rb"), std::fclose);
    if (!run) return false;
    uint8_t length[2];
    if (std::fread(length, 1, 2, run.get()) != 2) return false;
    // The cast turns lengths above 32767 negative, so the test against 1 refuses them together
    // with 0.
    const auto n = static_cast<int16_t>(static_cast<uint16_t>(length[0] | (length[1] << 8)));
    if (n < 1 || n > kMaxRunHead) return false;
    // One byte longer than the longest head and filled with zeros, so the text is terminated for
    // strchr and for the name.
    char text[kMaxRunHead + 1] = {};
    if (std::fread(text, 1, static_cast<std::size_t>(n), run.get()) != static_cast<std::size_t>(n)) return false;
    // The first '@' divides the head: "12@AB" gives pool 12 and name "AB".
    char *at = std::strchr(text, '@');
    if (!at) return false;
    *at = '\0';
    pool = loaderPool(state, text);
    name = at + 1;
    return pool >= 0 && safePoolFileName(name.c_str());
}

}  // namespace

// Opens the files of a new run and writes the head that readRunHead reads. The checks come before
// the files are opened, because opening for writing empties a file of the same name.
bool startLoadRun(EngineState &state, const char *poolText, const char *name, const char *caption) {
    if (state.loadRun.open()) {
        ErrorBox(msg::kLoadRunOpen, caption);
        return false;
    }
    const int32_t pool = loaderPool(state, poolText);
    if (pool < 0) {
        ErrorBox(msg::kBadPoolNumber, caption);
        return false;
    }
    if (!safePoolFileName(name)) return fail(msg::kPoolFileNameBad, name ? name : "", caption);
    const std::string runName = loadFile(state, kRunFileName);
    const std::string rawName = loadFile(state, std::string(name) + "z");
    std::FILE *runFile = dbe::openFile(runName, "wb");
    if (!runFile) return fail(msg::kLoadFileNotCreated, runName, caption);
    std::FILE *rawFile = dbe::openFile(rawName, "wb");
    const std::string head = std::to_string(pool) + "@" + name;
    std::vector<uint8_t> bytes;
    put16(bytes, static_cast<uint32_t>(head.size()));
    bytes.insert(bytes.end(), head.begin(), head.end());
    if (!rawFile || std::fwrite(bytes.data(), 1, bytes.size(), runFile) != bytes.size()) {
        std::fclose(runFile);
        if (rawFile) std::fclose(rawFile);
        // A run file left behind would be taken by runLoad for a load waiting to be done.
        dbe::removeFile(runName);
        return fail(msg::kLoadFileNotCreated, rawFile ? runName : rawName, caption);
    }
    LoadRun &run = state.loadRun;
    run = LoadRun{};
    run.runFile = runFile;
    run.rawFile = rawFile;
    run.pool = pool;
    std::snprintf(run.name, sizeof run.name, "%s", name);
    // The load counter counts the records of this run.
    state.poolLoadCounters[pool] = 0;
    return true;
}

// The state is cleared before anything can fail, so the run is over whatever the result, and
// calling this without an open run succeeds.
bool endLoadRun(EngineState &state) {
    LoadRun run = state.loadRun;
    state.loadRun = LoadRun{};
    if (!run.open()) return true;
    const bool whole = !run.failed && std::fflush(run.runFile) == 0 && ::fsync(::fileno(run.runFile)) == 0;
    // Closed in a statement of its own, so that the file is closed also when the run failed or the
    // sync did not succeed.
    const bool closed = std::fclose(run.runFile) == 0;
    std::fclose(run.rawFile);
    if (whole && closed) return true;
    // A run file that lacks records is not loaded.
    const std::string runName = loadFile(state, kRunFileName);
    dbe::removeFile(runName);
    return fail(msg::kLoadFileNotWritten, runName, msg::kEndLoadCaption);
}

// The pointer leads into the state itself; after endLoadRun it no longer describes an open run.
// Null means that no run is open for this pool.
LoadRun *loadRunOf(EngineState &state, int32_t pool) {
    return state.loadRun.open() && state.loadRun.pool == pool ? &state.loadRun : nullptr;
}

// Checks and builds the whole record in memory and writes it at the end, so a refused record
// leaves nothing in the run file.
bool appendLoadRecord(EngineState &state, LoadRun &run, Table &table, const std::vector<LoadField> &fields) {
    if (table.pool != run.pool || run.failed) return false;
    std::vector<uint8_t> bytes(table.name, table.name + ::strnlen(table.name, kTableNameSize - 1));
    bytes.push_back(0);
    for (const LoadField &given : fields) {
        // The field number is stored in one byte, hence the limit of 255.
        if (given.field < 0 || given.field >= table.fieldCount || given.field > 255 || !given.text) return false;
        // Looks one character past the limit, which is enough to tell a text that is too long
        // without reading all of it.
        const std::size_t n = ::strnlen(given.text, kMaxLoadValue + 1);
        // Every value is coded once here, so that the load does not fail on
        // it later (CHARC texts are only checked: they are written then).
        const TableField &field = *table.fields[given.field];
        std::string form;
        const bool pooled = valueEntry(state, table, given.field) != kNoValueEntry;
        if (n > kMaxLoadValue || !(pooled ? characterForm(field, given.text, nullptr, 0, form)
                                          : packedCode(field, given.text, nullptr, 0, form))) {
            ErrorBox(formatMessage(msg::kLoadValueBad, table.fields[given.field]->name, given.text), msg::kInsertCaption);
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(given.field));
        bytes.insert(bytes.end(), given.text, given.text + n);
        bytes.push_back(0);
    }
    if (bytes.size() > static_cast<std::size_t>(kMaxLoadRecord)) return false;
    std::vector<uint8_t> record;
    put16(record, static_cast<uint32_t>(bytes.size()));
    record.insert(record.end(), bytes.begin(), bytes.end());
    if (std::fwrite(record.data(), 1, record.size(), run.runFile) != record.size()) {
        // Part of the record may be in the file now. The mark makes later calls refuse further
        // records and makes endLoadRun delete the file.
        run.failed = 1;
        return fail(msg::kLoadFileNotWritten, loadFile(state, kRunFileName), msg::kInsertCaption);
    }
    ++state.poolLoadCounters[run.pool];
    return true;
}

// Finds out from the files where to begin: a run file means a new load with its value step,
// otherwise the step file tells which table step is next. Both ways then run the remaining table
// steps and assemble.
bool runLoad(EngineState &state, const LoadProgress &progress, int32_t quietNewValues) {
    // While a run is open its file is still being written and may lack records.
    if (state.loadRun.open()) {
        ErrorBox(msg::kLoadRunNotEnded, msg::kLoadCaption);
        return false;
    }
    // The loading flag is cleared on every way out.
    struct Loading {
        EngineState &state;
        explicit Loading(EngineState &s) : state(s) { state.loading = 1; }
        ~Loading() { state.loading = 0; }
    } loading(state);

    const std::string runName = loadFile(state, kRunFileName);
    int32_t pool = -1;
    std::string name;
    int32_t nextStep = 1;
    if (dbe::fileExists(runName)) {
        // A new load.
        if (!readRunHead(state, runName, pool, name)) return fail(msg::kLoadFileDamaged, runName, msg::kLoadCaption);
        if (!checkPool(state, pool, msg::kLoadCaption, true)) return false;
        Load load{state, pool, name, progress, quietNewValues};
        progress.show(msg::kProgressValues);
        if (!load.valueStep()) return false;
    } else {
        // An interrupted load continues at its next step.
        const std::string stepName = loadFile(state, kStepFileName);
        std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(dbe::openFile(stepName, "rb"), std::fclose);
        if (!in) {
            ErrorBox(msg::kNothingToLoad, msg::kLoadCaption);
            return false;
        }
        StepHead head;
        // The pool number and the name come from a file, so both are checked before one is used as
        // an index and the other to build file names.
        if (!readStepHead(in.get(), head) || !validLoaderPool(state, head.pool) || !safePoolFileName(head.name))
            return fail(msg::kLoadFileDamaged, stepName, msg::kLoadCaption);
        pool = head.pool;
        name = head.name;
        if (!checkPool(state, pool, msg::kLoadCaption, true)) return false;
        Load load{state, pool, name, progress, quietNewValues};
        // More finished steps than the pool's tables need means that the step file does not fit
        // these tables.
        if (head.lastStep > load.lastStep()) return fail(msg::kLoadFileDamaged, stepName, msg::kLoadCaption);
        if (!load.checkFinishedParts(head.lastStep)) return false;
        nextStep = head.lastStep + 1;
    }
    Load load{state, pool, name, progress, quietNewValues};
    // After a new load this starts at 1. A load that stopped after step 2 has 2 in its head and
    // starts at 3.
    for (int32_t step = nextStep; step <= load.lastStep(); ++step)
        if (!load.tableStep(step)) return false;
    return load.assemble();
}

}  // namespace zul

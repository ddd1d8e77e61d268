/*
 * Loads the update archive in two passes over its records. The first, in loadArchive, decodes each
 * record not marked deleted, lets selectArchiveRecord judge it, and stores a sort key ending in
 * the record's offset. The second, loadArchiveRecords, sorts those keys, recovers the offsets from
 * them, decodes the chosen records again and writes their words batch by batch. Both passes share
 * the open files, the fragment cache and the places dictionary, which has to be filled before the
 * first and is deleted after the second. Counts gather in state.archive.
 */
#include "search/load/archive_load.h"

#include <algorithm>
#include <map>

#include "common/code_pages.h"
#include "common/system_files.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/open_file.h"
#include "search/load/archive_field_words.h"
#include "search/load/archive_territory.h"
#include "search/load/delivered_load.h"
#include "search/dataset/record_code.h"
#include "search/load/delivered_files.h"
#include "search/load/field_catalogue.h"
#include "search/load/loaded_segment_writer.h"
#include "search/load/load_statistics.h"
#include "search/load/new_record_selection.h"
#include "search/load/record_conversion.h"
#include "zul1.h"

namespace fyn {

namespace {

// Tags the selection reads.
constexpr std::string_view kTagBranch = "KOD_OTR";
constexpr std::string_view kTagTable = "NameTbl";
constexpr std::string_view kTagTerritory = "KOD_TERR";
constexpr std::string_view kTagDate = "DATE1";
constexpr std::string_view kTagPostalIndex = "POST_INDEX";
constexpr std::string_view kTagAddress = "Addr";
// The table of this directory's records.
constexpr std::string_view kDirectoryTable = "R03";
// The parts of the territory code and of the branch value that go into a record's sort key.
constexpr std::size_t kTerritoryDigits = 6;
constexpr std::size_t kBranchLength = 2;

// Progress of the load: the steps before the selection, the selection's ten
// reports from 4, the record pass's twenty-five from 14.
constexpr int32_t kProgressConstants = 1, kProgressProductKeys = 2;
// Ten reports from 4 end at 13 and twenty-five from 14 end at 38, so the reported value does not
// go back between the passes.
constexpr int32_t kSelectionProgressFrom = 4, kSelectionReports = 10;
constexpr int32_t kRecordProgressFrom = 14, kRecordReports = 25;

// Catalogue word leads of "_fynk" and the table limits of their texts.
constexpr char kLeadDefinition = '0', kLeadKind = 'm', kLeadOrder = 'p';
constexpr char kLeadCurrency = 'w', kLeadVolume = 'j', kLeadReplacement = 'v';
// Compared with the length of the whole word, its lead character included: below 20 leaves a
// currency unit of at most 18 bytes.
constexpr std::size_t kCurrencyUnitLimit = 20, kVolumeUnitLimit = 25;
// The definition word of this tag leaves attribute2 as it was.
constexpr std::string_view kTagWithoutIndexMode = "HotMest";

// A null progress function is allowed and means no reports.
void report(ProgressFn progress, int32_t value) {
    if (progress) progress(value);
}

// Reports the n-th of at most `reports` steps every `every` items.
struct StepReports {
    uint32_t every;
    int32_t from, reports, done = 0;
    void item(ProgressFn progress, uint32_t n) {
        // The cap on done matters when the division was rounded down: 19 items in 10 steps report
        // at each of the first 10 items and then stop.
        if (n % every == 0 && done < reports) report(progress, from + done++);
    }
};
StepReports stepReports(uint32_t items, int32_t from, int32_t reports) {
    // With fewer items than reports the quotient is 0; the lower bound of 1 keeps item from
    // dividing by zero.
    return {std::max<uint32_t>(1, items / static_cast<uint32_t>(reports)), from, reports};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The year, month and day of a DATE1 value: dd.mm.yy (century "20" for a
// year beginning "0", else "19") or dd.mm.yyyy; empty for any other form.
std::optional<std::string> archiveDate(std::string_view v) {
    // Nine characters fit neither form. Anything after the tenth is ignored, so a date followed by
    // a time is accepted.
    if (v.size() != 8 && v.size() < 10) return std::nullopt;
    const std::size_t yearDigits = v.size() == 8 ? 2 : 4;
    for (std::size_t i : {0u, 1u, 3u, 4u})
        if (!isDigit(v[i])) return std::nullopt;
    for (std::size_t i = 6; i < 6 + yearDigits; ++i)
        if (!isDigit(v[i])) return std::nullopt;
    std::string year(v.substr(6, yearDigits));
    if (yearDigits == 2) year = (year[0] == '0' ? "20" : "19") + year;
    // Year first, then month and day, so that comparing two results as text compares the dates:
    // 05.03.98 becomes 19980305.
    return year + std::string(v.substr(3, 2)) + std::string(v.substr(0, 2));
}

bool isDirectoryTerritory(std::string_view code) {
    if (code.size() < kTerritoryDigits) return false;
    for (std::size_t i = 0; i < kTerritoryDigits; ++i)
        if (!isDigit(code[i])) return false;
    // The first digit must be 0 or 1 and the third 0 to 2: 110305 passes, 210000 and 113000 do
    // not.
    return code[0] <= '1' && code[2] <= '2';
}

// The longest value per tag, in the order the tags were first met.
class FieldWidths {
public:
    void note(std::string_view tag, std::size_t length) {
        // A linear search over a vector, because write puts the tags out in the order they were
        // met, which a sorted or hashed map would lose.
        auto it = std::find_if(widths_.begin(), widths_.end(), [&](const auto &w) { return w.first == tag; });
        if (it == widths_.end()) widths_.emplace_back(std::string(tag), length);
        else it->second = std::max(it->second, length);
    }
    // "fyn_l.txt" of the base folder, one line "tag length" each (CR LF),
    // written beside and renamed over the old one.
    void write() const {
        const std::string name = engineBaseFolder() + kFieldWidthsName;
        const std::string work = name + ".tmp";
        std::FILE *f = dbe::openFile(work, "wb");
        // The list is a by-product: failing to write it leaves the result of the load as it is.
        if (!f) return;
        bool ok = true;
        for (const auto &[tag, length] : widths_)
            ok = std::fprintf(f, "%s %d\r\n", tag.c_str(), static_cast<int>(length)) > 0 && ok;
        // Buffered output may fail only here or at the close, so both results count. The calls
        // stand left of the && so that they run even after an earlier failure, and the file is
        // closed before it is renamed or removed.
        ok = std::fflush(f) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        if (ok) dbe::renameFile(work, name);
        else dbe::removeFile(work);
    }

private:
    std::vector<std::pair<std::string, std::size_t>> widths_;
};

// What stays the same from record to record in the second pass. It holds references only; the
// objects belong to loadArchiveRecords or its caller.
struct RecordPass {
    LoadState &state;
    ArchiveFiles &files;
    ArchiveFragments &fragments;
    const Dict &addressCodes;
    const Dict &places;
    ArchiveWordBuilder &builder;
    FieldWidths &widths;
};

// Gives the words of one record to the builder under its index in the batch. The territory goes
// last, because it is derived from the address and postal index, which may stand anywhere in the
// record.
void addArchiveRecord(RecordPass &pass, uint32_t offset, uint32_t indexInBatch) {
    ArchiveWordBuilder &b = pass.builder;
    b.wordCounter = 0;
    auto coded = pass.files.record(offset);
    auto fields = coded ? decodeArchiveRecord(*coded, pass.fragments) : std::nullopt;
    if (!fields) {
        ++pass.state.archive.damaged;
        // The index was already handed out by the caller, so an unreadable record still has to be
        // opened under it.
        openArchiveRecord(b, indexInBatch);
        return;
    }
    std::string address, postalIndex, territory;
    for (const ArchiveField &f : *fields) {
        pass.widths.note(f.tag, f.value.size());
        // When a tag is repeated, its last value is the one used for the territory.
        if (f.tag == kTagAddress) address = f.value;
        if (f.tag == kTagPostalIndex) postalIndex = f.value;
        if (f.tag == kTagTerritory) {
            territory = f.value;
            // The record's own territory is held back: it gives words only if the address leads to
            // none.
            continue;
        }
        // List values: each item gets its own call, with its heading repeated by archiveListItems.
        if (f.tag == "PrdList" || f.tag == "CommR") {
            for (const std::string &item : archiveListItems(f.value))
                addArchiveFieldWords(b, f.tag, item, indexInBatch);
        } else {
            addArchiveFieldWords(b, f.tag, f.value, indexInBatch);
        }
    }
    // Field values are CP1251, while the address lookup is given CP866.
    const std::string derived = addressToTerritory(dbe::cp1251ToCp866(address), dbe::cp1251ToCp866(postalIndex),
                                                   pass.addressCodes, pass.places);
    addArchiveFieldWords(b, kTagTerritory, derived.empty() ? territory : derived, indexInBatch);
    // A record none of whose fields gives words still takes its place.
    openArchiveRecord(b, indexInBatch);
}

// The record pass: the selected records in key order, in batches.
int loadArchiveRecords(LoadState &state, ArchiveFiles &files, ArchiveFragments &fragments, ProgressFn progress) {
    const FieldCatalogue catalogue = readArchiveFieldCatalogue();
    std::vector<std::string> keys;
    {
        // Scoped, as only the copied keys are needed from here on.
        Dict selected(kStemNewRecords, kOpenReadOnly);
        selectSegment(0);
        keys = selected.words("");
    }
    // The dictionary's collation of the offset bytes (codes 128 to 227 of
    // several character classes) is not their numeric order; byte order is,
    // and the digits before them collate alike either way.
    std::sort(keys.begin(), keys.end());
    Dict addressCodes(kStemAddressCodes, kOpenReadOnly);
    Dict places(kStemArchivePlaces, kOpenWritable);
    Dict productKeys(kStemArchiveProductKeys, kOpenReadOnly);
    Dict found(kStemProductBranchKeys, kOpenWritable);
    // One object reopened for each batch, so that the target and builder made once below serve all
    // of them.
    Dict batch;
    DictArchiveWordTarget target(batch, productKeys, found);
    ArchiveWordBuilder builder(catalogue, target);
    FieldWidths widths;
    RecordPass pass{state, files, fragments, addressCodes, places, builder, widths};

    uint32_t batchNumber = 0, index = 0, records = 0;
    // Cleared by a failed batch. The load still goes on with the next batches and returns 0 at the
    // end.
    bool written = true;
    auto writeThisBatch = [&] {
        // Closed first, since writeBatch is told only the batch number and does not get this
        // handle.
        batch.close();
        if (writeBatch(batchNumber) != 1) {
            ++state.archive.segmentsFailed;
            written = false;
        }
        ++state.archive.batches;
    };
    StepReports steps = stepReports(static_cast<uint32_t>(keys.size()), kRecordProgressFrom, kRecordReports);
    for (const std::string &key : keys) {
        // The offset is the last kOffsetKeyLength bytes of the key. A key with nothing before
        // them, or with bytes that are no offset, is skipped and uses up no index.
        auto offset = key.size() > kOffsetKeyLength
                          ? archiveOffsetOfKey(std::string_view(key).substr(key.size() - kOffsetKeyLength))
                          : std::nullopt;
        if (!offset) continue;
        // A full batch is written only when another record arrives. If the records fill it
        // exactly, it is written after the loop, and no empty batch follows.
        if (index == kRecordsPerBatch) {
            writeThisBatch();
            ++batchNumber;
            index = 0;
        }
        if (index == 0) {
            // The stem is used again for each batch, so the words of the one before are deleted
            // first.
            _DELSLV1(kLoadBatchStem);
            if (!batch.open(kLoadBatchStem, kOpenWritable)) return 0;
        }
        addArchiveRecord(pass, *offset, index++);
        ++records;
        steps.item(progress, records);
    }
    if (index > 0) writeThisBatch();
    state.archive.wordsRefused = builder.stats.wordsRefused;
    state.archive.wordsOverLimit = builder.stats.wordsOverLimit;
    reportLostWords(state.archive.wordsRefused, state.archive.wordsOverLimit, "_FYN100");
    _DELSLV1(kLoadBatchStem);
    {
        Dict fields(kStemFields, kOpenWritable);
        char count[16];
        // The number of records loaded, as a word: 1234 gives "n0001234". The zeros keep counts up
        // to seven digits at one length.
        std::snprintf(count, sizeof count, "n%07lu", static_cast<unsigned long>(records));
        selectSegment(0);
        fields.add(count);
    }
    // The handles are closed before two of these dictionaries are deleted below.
    addressCodes.close();
    places.close();
    productKeys.close();
    found.close();
    buildTerritoryList();
    _DELSLV1(kStemArchivePlaces);
    _DELSLV1(kStemArchiveProductKeys);
    widths.write();
    return written ? 1 : 0;
}

// Rebuilds the product key dictionary from the delivered products. Each product that has a key
// gives two words, the full key and the key without its first four characters, so it can be found
// by either. Returns 0 when the dictionary cannot be opened for writing.
int buildProductKeys() {
    _DELSLV1(kStemArchiveProductKeys);
    Dict products(kDeliveredProducts, kOpenReadOnly);
    Dict keys(kStemArchiveProductKeys, kOpenWritable);
    if (!keys.isOpen()) return 0;
    selectSegment(0);
    for (const std::string &w : products.words("")) {
        auto key = productBranchKey(w);
        if (!key) continue;
        keys.add(*key);
        keys.add(key->substr(4));
    }
    return 1;
}

bool hasControlCharacter(std::string_view s) {
    // Without the cast, letters above 127 would be negative where char is signed and would count
    // as control characters.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

// Collects the catalogue from the words of kStemFields, told apart by their first character.
// Definition and kind words of one tag meet in the same slot, whichever comes first. The order
// words are read in a second loop, when the slots are complete, because they fill a slot but never
// create one.
FieldCatalogue readArchiveFieldCatalogue() {
    FieldCatalogue c;
    std::map<std::string, FieldSlot, std::less<>> slots;
    Dict fields(kStemFields, kOpenReadOnly);
    selectSegment(0);
    for (const std::string &w : fields.words("")) {
        // A lead character alone carries nothing.
        if (w.size() < 2) continue;
        const std::string_view rest = std::string_view(w).substr(1);
        const std::size_t blank = rest.find(' ');
        switch (w[0]) {
            case kLeadDefinition:
                if (blank != std::string_view::npos && blank > 0) {
                    FieldSlot &s = slots[std::string(rest.substr(0, blank))];
                    s.tag = rest.substr(0, blank);
                    // The second character after the blank: "0DATE1 xy" sets attribute2 of DATE1
                    // to y.
                    if (blank + 2 < rest.size() && s.tag != kTagWithoutIndexMode) s.attribute2 = rest[blank + 2];
                }
                break;
            case kLeadKind:
                if (blank != std::string_view::npos && blank > 0 && blank + 1 < rest.size()) {
                    FieldSlot &s = slots[std::string(rest.substr(0, blank))];
                    s.tag = rest.substr(0, blank);
                    // Here it is the first character after the blank: "mDATE1 x" sets attribute1
                    // to x.
                    s.attribute1 = rest[blank + 1];
                }
                break;
            case kLeadCurrency:
                if (w.size() < kCurrencyUnitLimit) c.currencyUnits.emplace_back(rest);
                break;
            case kLeadVolume:
                if (w.size() < kVolumeUnitLimit) c.volumeUnits.emplace_back(rest);
                break;
            case kLeadReplacement: c.valueReplacements.emplace_back(rest); break;
            default: break;
        }
    }
    for (const std::string &w : fields.words(std::string(1, kLeadOrder))) {
        const std::size_t eq = w.find('=');
        if (eq == std::string::npos) continue;
        // "pDATE1=12" has its equals sign at 6, so the tag is the 5 characters from 1, DATE1, and
        // the order is "12".
        auto it = slots.find(std::string_view(w).substr(1, eq - 1));
        if (it != slots.end()) it->second.order = w.substr(eq + 1);
    }
    // The map hands the slots over sorted by tag.
    for (auto &[tag, slot] : slots) c.slots.push_back(std::move(slot));
    return c;
}

// Writes an offset as five base-100 digits, highest first, each plus 128: 1234567890 splits into
// 12, 34, 56, 78, 90 and gives the bytes 140, 162, 184, 206, 218. With a fixed length and no zero
// byte, the keys compare bytewise in the order of the numbers.
std::string archiveOffsetKey(uint32_t v) {
    const uint32_t parts[kOffsetKeyLength] = {v / 100000000u, v / 1000000u % 100, v / 10000u % 100, v / 100u % 100,
                                              v % 100};
    std::string key;
    for (uint32_t p : parts) key.push_back(static_cast<char>(128 + p));
    return key;
}

// The inverse of archiveOffsetKey; empty for bytes that function cannot have written.
std::optional<uint32_t> archiveOffsetOfKey(std::string_view bytes) {
    if (bytes.size() != kOffsetKeyLength) return std::nullopt;
    uint64_t v = 0;
    for (std::size_t i = 0; i < kOffsetKeyLength; ++i) {
        const unsigned b = static_cast<unsigned char>(bytes[i]);
        // The first digit has no upper limit here, as it may exceed 99 only in a foreign key; 255
        // would stand for 127 * 100000000, which the 64-bit sum holds and the range test below
        // refuses.
        if (b < 128 || (i > 0 && b >= 228)) return std::nullopt;
        v = v * (i == 0 ? 1 : 100) + (b - 128);
    }
    if (v > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(v);
}

// Gives the sort key of a record to be loaded, or empty. A record needs a branch, the directory's
// table name, a territory tag, a date after dateKey and an address that leads to a territory of
// this directory.
std::optional<std::string> selectArchiveRecord(const std::vector<ArchiveField> &fields, std::string_view dateKey,
                                               const Dict &addressCodes, const Dict &places) {
    std::string branch, year, postalIndex, address;
    unsigned met = 0;
    // One bit per required tag, 1 + 2 + 4 + 8 = 15, so their order in the record does not matter
    // and a repeated tag does no harm.
    constexpr unsigned kBranchMet = 1, kTableMet = 2, kTerritoryMet = 4, kDateMet = 8, kAllMet = 15;
    for (const ArchiveField &f : fields) {
        if (f.tag == kTagBranch) {
            branch = f.value;
            met |= kBranchMet;
        } else if (f.tag == kTagTable) {
            if (f.value != kDirectoryTable) return std::nullopt;
            met |= kTableMet;
        } else if (f.tag == kTagTerritory) {
            // Only the presence of the tag counts; the code for the key is derived from the
            // address.
            met |= kTerritoryMet;
        } else if (f.tag == kTagDate) {
            auto ymd = archiveDate(f.value);
            // Both are year, month, day texts, so text order is date order. A record dated on
            // dateKey itself is not taken.
            if (!ymd || std::string_view(*ymd) <= dateKey) return std::nullopt;
            year = ymd->substr(0, 4);
            met |= kDateMet;
        } else if (f.tag == kTagPostalIndex) {
            postalIndex = f.value;
        } else if (f.tag == kTagAddress) {
            address = f.value;
        }
        // Tested after each field, so the decision falls at the field that completes the set,
        // using the values met up to there.
        if (met == kAllMet && !address.empty()) {
            const std::string code = addressToTerritory(dbe::cp1251ToCp866(address),
                                                        dbe::cp1251ToCp866(postalIndex), addressCodes, places);
            if (!isDirectoryTerritory(code) || branch.size() < kBranchLength) return std::nullopt;
            return newRecordKey(code.substr(0, kTerritoryDigits), branch.substr(0, kBranchLength), year);
        }
    }
    return std::nullopt;
}

// Splits a list value into items and repeats a heading ending in ": " before the items that follow
// it: "AB: x, y; CD: z" gives "AB: x", "AB: y" and "CD: z". Empty items are dropped.
std::vector<std::string> archiveListItems(std::string_view value) {
    std::vector<std::string> items;
    std::string head;
    int depth = 0;
    std::size_t start = 0;
    auto take = [&](std::size_t end) {
        std::string_view item = value.substr(start, end - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        // Moved on before the empty test, so that two separators in a row do not leave start
        // behind.
        start = end + 1;
        if (item.empty()) return;
        const std::size_t colon = item.find(": ");
        if (colon != std::string_view::npos) {
            head = std::string(item.substr(0, colon + 2));
            items.emplace_back(item);
        } else {
            items.push_back(head + std::string(item));
        }
    };
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '(') ++depth;
        else if (value[i] == ')') depth = std::max(0, depth - 1);
        else if (value[i] == ';' || (value[i] == ',' && depth == 0)) take(i);
    }
    // The last item has no separator after it. If the value ends in one, this take finds an empty
    // item and adds nothing.
    take(value.size());
    return items;
}

// A check to make before a load: folder and date have a usable form, both archive files open, and
// the two dictionaries have words. No record is read, so damaged ones show up only in the load's
// counts.
bool archiveIsComplete(std::string_view folder, std::string_view date) {
    if (folder.size() > kLongestArchiveFolder || hasControlCharacter(folder)) return false;
    if (!dateAsYyyymmdd(date)) return false;
    ArchiveFiles files;
    if (!files.open(folder)) return false;
    const std::string base = engineBaseFolder();
    return dictionaryFileHasWords(base, kStemArchiveFragments) && dictionaryFileHasWords(base, kStemAddressCodes);
}

// Runs the whole load and returns 1 when all batches were written, else 0. An unusable date is
// refused before anything is deleted or counted.
int loadArchive(LoadState &state, std::string_view folder, std::string_view date, ProgressFn progress) {
    const auto dateKey = dateAsYyyymmdd(date);
    if (!dateKey) return 0;
    state.archive = {};
    report(progress, 0);
    removeLoadStatistics();
    // Begun anew, then filled with the constants in a scope of its own, so that this handle is
    // gone when the selection opens the dictionary again.
    _DELSLV1(kStemArchivePlaces);
    {
        Dict places(kStemArchivePlaces, kOpenWritable);
        loadDataSetConstants(&places);
    }
    report(progress, kProgressConstants);
    buildProductKeys();
    report(progress, kProgressProductKeys);

    ArchiveFiles files;
    if (!files.open(folder)) return 0;
    Dict fragmentWords(kStemArchiveFragments, kOpenReadOnly);
    if (!fragmentWords.isOpen()) return 0;
    // Passed on to the second pass, so fragments decoded during the selection are not decoded
    // again there.
    ArchiveFragments fragments(fragmentWords);
    state.archive.offsets = static_cast<uint32_t>(files.offsets().size());
    state.archive.trailingBytes = files.trailingBytes();
    {
        _DELSLV1(kStemNewRecords);
        Dict selected(kStemNewRecords, kOpenWritable);
        Dict addressCodes(kStemAddressCodes, kOpenReadOnly);
        Dict places(kStemArchivePlaces, kOpenWritable);
        if (!selected.isOpen()) return 0;
        StepReports steps = stepReports(state.archive.offsets, kSelectionProgressFrom, kSelectionReports);
        uint32_t n = 0;
        for (uint32_t offset : files.offsets()) {
            // Deleted and damaged records count as steps too, since the step size was taken from
            // the number of all offsets.
            steps.item(progress, ++n);
            if (offset == kDeletedArchiveRecord) {
                ++state.archive.deleted;
                continue;
            }
            auto coded = files.record(offset);
            auto fields = coded ? decodeArchiveRecord(*coded, fragments) : std::nullopt;
            if (!fields) {
                ++state.archive.damaged;
                continue;
            }
            if (auto key = selectArchiveRecord(*fields, *dateKey, addressCodes, places)) {
                selectSegment(0);
                // The offset keeps records with equal territory, branch and year apart. Only an
                // add that returns 1 raises the count.
                if (selected.add(*key + archiveOffsetKey(offset)) == 1) ++state.archive.selected;
            }
        }
    }
    // Brings the progress to 13 even when a short archive gave fewer than ten reports.
    report(progress, kSelectionProgressFrom + kSelectionReports - 1);
    // More records than postings can name are refused before any is written.
    if (state.archive.selected > kMaxPostedRecords) return 0;
    const int written = loadArchiveRecords(state, files, fragments, progress);
    report(progress, kRecordProgressFrom + kRecordReports - 1);
    return written;
}

}  // namespace fyn

/*
 * Reopens a data set by folder name, without comparing counts, and supplies two things it may
 * lack: a current group, copied from saved group 0, and the forward index, derived from the index
 * and the postings. Both work on the dictionaries in the shared state, so the index and postings
 * must be open before the forward index is built. The forward index is written field by field
 * through a temporary batch dictionary.
 */
#include "search/dataset/data_set_reopen.h"

#include <vector>

#include "common/system_files.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/field_code.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/load/dictionary_segment_append.h"
#include "zul1.h"

namespace fyn {

namespace {

constexpr unsigned char kGroupHeaderLead = 0x80;
constexpr unsigned char kGroupMemberLead = 0x81;
// A posting: packNum5 of the term, then the record code less its first byte.
constexpr std::size_t kPostingLength = kNum5Length + kRecordCodeLength - 1;

std::string named(const DataSetState &state, std::string_view stem) { return state.folderPrefix + std::string(stem); }

// Copies a dictionary file over another through a work file, so that the
// target is either the old or the new file.
bool copyDictionaryFile(const std::string &fromSystemName, const std::string &toSystemName) {
    std::FILE *from = dbe::openFile(fromSystemName, "rb");
    if (!from) return false;
    dbe::ReplacementFile to(toSystemName);
    bool ok = to.file() != nullptr;
    char buffer[1 << 16];
    // A read of zero bytes ends the loop both at the end of the file and on a read error; the
    // ferror test below tells them apart, so a partly read source is never committed.
    for (std::size_t got; ok && (got = std::fread(buffer, 1, sizeof buffer, from)) > 0;)
        ok = std::fwrite(buffer, 1, got, to.file()) == got;
    ok = ok && !std::ferror(from);
    std::fclose(from);
    return ok && to.commit();
}

}  // namespace

int closeRecordsAndFields(DataSetState &state) {
    state.records.close();
    state.dictionaries.recordWords.close();
    state.dictionaries.fields.close();
    return 1;
}

// Rebuilds the current group from the saved words of the group. The old file is deleted first, so
// no word of the previous group can remain among the new ones.
int makeSavedGroupCurrent(DataSetState &state, uint32_t group) {
    Dict &current = state.dictionaries.currentGroup;
    current.close();
    if (dictExists(kStemCurrentGroup)) _DELSLV1(named(state, kStemCurrentGroup).c_str());
    // Group 70 gives the bytes 70 / 32 + 128 = 130 and 70 % 32 + 128 = 134.
    const std::string code{static_cast<char>(group / 32 + 128), static_cast<char>(group % 32 + 128)};
    {
        Dict saved(named(state, kStemSavedGroups), kOpenReadOnly);
        const std::string header = std::string(1, static_cast<char>(kGroupHeaderLead)) + code;
        WordRange head = saved.range(header);
        // Without exactly one header word no members are copied either, so a group is taken over
        // with its header or not at all.
        if (head.size() == 1) {
            Dict made(named(state, kStemCurrentGroup), kOpenWritable);
            auto word = saved.restore(head.first);
            // Three bytes go, the lead and the two code bytes, and the lead is put back in front:
            // 0x80 130 134 and the rest becomes 0x80 and the rest.
            if (word) made.add(std::string(1, static_cast<char>(kGroupHeaderLead)) + word->substr(3));
            WordRange members = saved.range(std::string(1, static_cast<char>(kGroupMemberLead)) + code);
            for (int32_t n = members.first; n <= members.last; ++n)
                if (auto m = saved.restore(n))
                    made.add(std::string(1, static_cast<char>(kGroupMemberLead)) + m->substr(3));
        }
    }
    current.open(named(state, kStemCurrentGroup), kOpenReadOnly);
    // Only group 0 brings the product and territory lists back; a list without a saved file stays
    // as it is.
    if (group == 0) {
        const std::string prefix = fullPrefix();
        for (auto [from, to] : {std::pair{kStemProductsSaved, kStemProducts},
                                std::pair{kStemTerritoriesSaved, kStemTerritories}}) {
            std::string source = prefixedName(prefix, from) + kDictionaryExtension;
            if (dbe::fileExists(source)) copyDictionaryFile(source, prefixedName(prefix, to) + kDictionaryExtension);
        }
    }
    return 1;
}

// Turns postings, ordered by term and then record, into words ordered by field, record and term.
// The terms of one field share a prefix and are neighbours in the index, so their postings are
// neighbours too. One pass over the postings is therefore enough, once the last posting number of
// each field is known.
int buildForwardIndex(DataSetState &state) {
    const Dict &index = state.dictionaries.index;
    const Dict &postings = state.dictionaries.postings;
    // The last posting of each field; a field without postings ends where
    // the one before it ended.
    WordRange entries = index.range(std::string(1, static_cast<char>(kFieldEntryLead)));
    std::vector<int32_t> lastPosting;
    int32_t previous = 0;
    for (int32_t n = entries.first; n <= entries.last; ++n) {
        auto entry = index.restore(n);
        int32_t last = previous;
        if (entry && entry->size() > 1) {
            // The entry without its lead byte is the prefix of the field's terms. The postings of
            // the last such term end the field's stretch.
            WordRange terms = index.range(std::string_view(*entry).substr(1));
            if (!terms.empty()) {
                WordRange p = postings.range(num5Text(static_cast<uint32_t>(terms.last)));
                // The maximum keeps the bounds from falling, which the pass below needs because it
                // only moves forward through the fields.
                if (!p.empty()) last = std::max(last, p.last);
            }
        }
        lastPosting.push_back(last);
        previous = last;
    }
    // Without field entries there is nothing to divide the postings by, which counts as success.
    if (lastPosting.empty()) return 1;

    const std::string batchName = named(state, kStemForwardBatch);
    // Words left in the batch by an interrupted run would otherwise be mixed into the first field.
    _DELSLV1(batchName.c_str());
    int ok = 1;
    uint32_t field = 0;
    Dict batch(batchName, kOpenWritable);
    // Hands over the finished field and starts the next. The batch is closed before the append. A
    // failed append only clears ok, and the remaining fields are still processed.
    auto flush = [&]() {
        batch.close();
        if (appendFieldIndexSegment(field) != 1) ok = 0;
        ++field;
        batch.open(batchName, kOpenWritable);
    };
    WordRange all = postings.range("");
    // With the bounds 120, 120 and 300, posting 121 flushes twice: field 0 ends, field 1 passes
    // with an empty batch, and 121 goes to field 2. Postings beyond the last bound stay with the
    // last field.
    for (int32_t c = all.first; c <= all.last; ++c) {
        while (field + 1 < lastPosting.size() && c > lastPosting[field]) flush();
        auto posting = postings.restore(c);
        // The fixed offsets below hold only for a posting of exactly this length, so others are
        // passed over.
        if (!posting || posting->size() != kPostingLength) continue;
        std::string word = fieldCodeText(field);
        // Stands where the record code's first byte would be, which the posting does not carry.
        word.push_back(static_cast<char>(0x80));
        word.append(*posting, kNum5Length, kRecordCodeLength - 1);
        word.append(*posting, 0, kNum5Length);
        selectSegment(0);
        batch.addBulk(word);
    }
    batch.close();
    // No later posting triggers the flush of the field reached last, so it is appended here.
    if (appendFieldIndexSegment(field) != 1) ok = 0;
    _DELSLV1(batchName.c_str());
    return ok;
}

}  // namespace fyn

extern "C" int32_t _FYN02r(const char *folderName) {
    fyn::DataSetState &state = fyn::dataSetState();
    // The old data set is closed before the prefix changes and the handles are opened on the new
    // folder.
    _FYN03r();
    auto prefix = fyn::makeFolderPrefix(folderName ? folderName : "");
    if (!prefix) return 0;
    state.folderPrefix = *prefix;
    fyn::DataSetDictionaries &d = state.dictionaries;
    d.recordWords.open(fyn::named(state, fyn::kStemRecordWords), fyn::kOpenReadOnly);
    d.postings.open(fyn::named(state, fyn::kStemPostings), fyn::kOpenReadOnly);
    d.fields.open(fyn::named(state, fyn::kStemFields), fyn::kOpenReadOnly);
    if (!state.records.open(fyn::prefixedName(fyn::fullPrefix(), fyn::kRecordFileName))) return 0;
    if (fyn::dictExists(fyn::kStemUserChanges))
        d.userChanges.open(fyn::named(state, fyn::kStemUserChanges), fyn::kOpenReadOnly);
    if (fyn::dictExists(fyn::kStemIndex)) d.index.open(fyn::named(state, fyn::kStemIndex), fyn::kOpenReadOnly);
    if (fyn::dictExists(fyn::kStemCurrentGroup))
        d.currentGroup.open(fyn::named(state, fyn::kStemCurrentGroup), fyn::kOpenReadOnly);
    else
        fyn::makeSavedGroupCurrent(state, 0);
    // Comes after the opening of the index and the postings, from which the build reads; the new
    // file is then opened like an existing one.
    if (!fyn::dictExists(fyn::kStemForwardIndex)) fyn::buildForwardIndex(state);
    d.forwardIndex.open(fyn::named(state, fyn::kStemForwardIndex), fyn::kOpenReadOnly);
    return 1;
}

// Closes handles only: no file is deleted, and folderPrefix keeps its value.
extern "C" int32_t _FYN03r(void) {
    fyn::DataSetState &state = fyn::dataSetState();
    state.records.close();
    fyn::DataSetDictionaries &d = state.dictionaries;
    for (fyn::Dict *dict : {&d.recordWords, &d.forwardIndex, &d.postings, &d.fields, &d.currentGroup,
                            &d.userChanges, &d.index})
        dict->close();
    return 1;
}

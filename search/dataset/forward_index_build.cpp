/*
 * Turns postings ordered by term into an index ordered by record, one segment for each field.
 * Field entries of the old form are upgraded first, then the last posting number of each field is
 * worked out. A single walk over the postings then fills a work dictionary, which is appended as a
 * segment each time the walk passes a field's last posting. The segments depend on order: fields
 * must be finished in the order of their entries, including those without postings.
 */
#include "search/dataset/forward_index_build.h"

#include <string>
#include <vector>

#include "common/system_files.h"
#include "fyn1.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/field_code.h"
#include "search/dataset/number_code.h"
#include "search/load/dictionary_segment_append.h"
#include "zul1.h"

namespace fyn {

namespace {

inline constexpr char kOldEntryEnd = '$';
// A posting: five term-code bytes, four record-code bytes.
inline constexpr std::size_t kPostingLength = kNum5Length + 4;

std::string entryLead() { return std::string(1, static_cast<char>(kFieldEntryLead)); }

// The field entries of "_fyni", in order (words 1..K).
std::vector<std::string> fieldEntries(const Dict &index) {
    std::vector<std::string> entries;
    index.walk(entryLead(), [&](std::string_view w) {
        entries.emplace_back(w);
        return true;
    });
    return entries;
}

// The last posting whose term is at most `term`.
int32_t lastPostingUpTo(const Dict &postings, uint32_t term) {
    // Searching for the code of the following term gives the end of this one: if that code would
    // be inserted at 8, the last posting is 7.
    std::string next = num5Text(term + 1);
    int32_t number = 0, length = 0;
    std::string word(next);
    int32_t found = _YES_WORD1(postings.handle(), word.c_str(), &number, &length);
    if (found < 0) return 0;
    // The bare code is no posting, so it is never found: number is where it
    // would go, the first posting of a later term.
    return number - 1;
}

}  // namespace

// Only the first word is tested for the old form, as the field entries lead the index. An empty
// index counts as current.
int upgradeFieldEntries(DataSetState &state) {
    Dict &index = state.dictionaries.index;
    auto first = index.restore(1);
    if (!first || first->empty() || first->back() != kOldEntryEnd) return 1;
    if (static_cast<unsigned char>(first->front()) != kFieldEntryLead) return 1;
    std::string prefix = fullPrefix(state);
    bool ok = true;
    {
        Dict upgraded(dataSetName(state, kStemIndexUpgrade), kOpenWritable);
        if (!upgraded.isOpen()) return 0;
        index.walk("", [&](std::string_view w) {
            std::string word(w);
            // Both ends are tested, so an ordinary term that happens to end in "$" is copied
            // unchanged.
            if (static_cast<unsigned char>(word.front()) == kFieldEntryLead && word.back() == kOldEntryEnd)
                word.back() = ' ';
            if (upgraded.add(word) < 0) ok = false;
            // Returning the flag stops the walk at the first word that could not be added.
            return ok;
        });
    }
    std::string work = prefixedName(prefix, kStemIndexUpgrade) + kDictionaryExtension;
    if (!ok) {
        dbe::removeFile(work);
        return 0;
    }
    // The index must be closed before its file is replaced. It is reopened below whether the
    // rename worked or not, so the caller goes on with either the new or the old one.
    index.close();
    bool renamed = dbe::renameFile(work, prefixedName(prefix, kStemIndex) + kDictionaryExtension);
    if (!renamed) dbe::removeFile(work);
    index.open(dataSetName(state, kStemIndex), kOpenReadOnly);
    return renamed ? 1 : 0;
}

int buildForwardIndex(DataSetState &state) {
    Dict &index = state.dictionaries.index;
    const Dict &postings = state.dictionaries.postings;
    if (!index.isOpen() || !postings.isOpen()) return 0;
    // This has to come before the entries are read: their tag and blank serve as the prefix of the
    // field's terms, and an entry ending in "$" would not match them.
    if (upgradeFieldEntries(state) != 1) return 0;

    // Each field's last posting.
    std::vector<std::string> entries = fieldEntries(index);
    std::vector<int32_t> lastPosting(entries.size(), 0);
    int32_t previous = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Dropping the lead byte turns the entry into the prefix that the field's terms begin
        // with.
        WordRange terms = index.range(std::string_view(entries[i]).substr(1));
        int32_t last = terms.empty() ? previous : lastPostingUpTo(postings, static_cast<uint32_t>(terms.last));
        // Keeps the limits from ever decreasing, which the walk relies on to finish fields in
        // order.
        if (last < previous) last = previous;
        lastPosting[i] = last;
        previous = last;
    }

    const std::string batchName = dataSetName(state, kStemForwardBatch);
    _DELSLV1(dataSetName(state, kStemForwardIndex).c_str());
    _DELSLV1(batchName.c_str());
    Dict batch(batchName, kOpenWritable);
    std::size_t field = 0;
    int32_t counter = 0;
    // The work dictionary is closed before the append so that its words are written out. It is
    // opened again only if another field follows.
    auto finishField = [&]() {
        batch.close();
        appendFieldIndexSegment(static_cast<uint32_t>(field));
        ++field;
        if (field < entries.size()) batch.open(batchName, kOpenWritable);
    };
    selectSegment(0);
    postings.walk("", [&](std::string_view w) {
        // Counts posting words from 1, to compare with the limits. With limits 5, 5 and 9, posting
        // 6 finishes fields 0 and 1, the second with nothing in its batch, and then goes to field
        // 2.
        ++counter;
        while (field < entries.size() && counter > lastPosting[field]) finishField();
        if (field >= entries.size()) return false;
        // A word that is too short is skipped but has already been counted, because the limits are
        // word positions.
        if (w.size() < kPostingLength) return true;
        std::string word = fieldCodeText(static_cast<uint32_t>(field));
        word.push_back(static_cast<char>(0x80));
        // The record code goes before the term code, so the words of a segment sort by record
        // first. Each word has 2 + 1 + 4 + 5 = 12 bytes.
        word.append(w.substr(kNum5Length, 4));
        word.append(w.substr(0, kNum5Length));
        batch.addBulkUnasked(word);
        return true;
    });
    while (field < entries.size()) finishField();
    batch.close();
    _DELSLV1(batchName.c_str());
    selectSegment(0);
    return 1;
}

}  // namespace fyn

// Returns 1 whatever the build returned.
FYN_API int32_t _FYN114(void) {
    fyn::buildForwardIndex(fyn::dataSetState());
    return 1;
}

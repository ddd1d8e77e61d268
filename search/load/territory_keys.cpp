// Address keys and territory links from the territory list "_fynww", and
// the field entries that close every index build.
#include <set>
#include <vector>

#include "search/dataset/data_set_names.h"
#include "search/dataset/field_code.h"
#include "search/load/dollar_key.h"
#include "search/load/index_build.h"
#include "search/load/place_words.h"

namespace fyn {

namespace {

constexpr std::string_view kTerritoryTermHead = "KOD_TERR ";
// A territory term is "KOD_TERR ", the two first-letter bytes, the code and
// "$"; its code begins after these many bytes.
constexpr std::size_t kTerritoryTermCodeStart = 11;

// The probe of the territory terms under a code.
std::string territoryProbe(std::string_view code) {
    std::string probe(kTerritoryTermHead);
    unsigned char c = static_cast<unsigned char>(code[0]);
    probe.push_back(static_cast<char>((c >> 4) + 128));
    probe.push_back(static_cast<char>((c & 15) + 128));
    probe += code;
    return probe;
}

std::vector<std::string> wordsOf(const Dict &d, WordRange r) {
    std::vector<std::string> words;
    for (int32_t n = r.first; n <= r.last; ++n)
        if (auto w = d.restore(n)) words.push_back(std::move(*w));
    return words;
}

// "T" + the term's code and "$" + the address key, for each term.
void addTerritoryLinks(const Dict &keys, const std::vector<std::string> &terms, std::string_view addressKey) {
    for (const std::string &term : terms) {
        if (term.size() <= kTerritoryTermCodeStart) continue;
        std::string link = "T";
        link.append(term, kTerritoryTermCodeStart, std::string::npos);
        link += addressKey;
        keys.add(link);
    }
}

void buildAddressKeys(IndexBuild &build, AddressForm form, const Dict *tree) {
    Dict territories(build.named(kStemTerritoryList), kOpenReadOnly);
    Dict index(build.named(kStemIndex), kOpenWritable);
    bool cityUsed[3] = {false, false, false};
    for (const std::string &listed : territories.words("")) {
        const std::string *word = &listed;
        auto entry = splitTerritoryWord(*word);
        if (!entry) continue;
        WordRange terms = index.range(territoryProbe(entry->code));
        if (terms.empty()) continue;
        TerritoryEntryPlan plan = planTerritoryEntry(*entry, form);
        cityUsed[static_cast<int>(plan.city)] = true;
        if (plan.inTree && tree) tree->add(*word);
        if (!plan.address) continue;
        auto key = makeDollarKey(*plan.address);
        if (!key) continue;
        addTerritoryLinks(build.keys, wordsOf(index, terms), *key);
        index.add(*key);
    }
    for (City city : {City::Moscow, City::SaintPetersburg}) {
        if (!cityUsed[static_cast<int>(city)]) continue;
        auto key = makeDollarKey(cityAddressText(city));
        index.add(*key);
        addTerritoryLinks(build.keys, wordsOf(index, index.range(territoryProbe(cityCode(city)))), *key);
    }
    addFieldEntries(index);
}

// Groups of the index that are no tags of record words: field entries and
// the range words an open adds ("9t ", "9p ", "9u "), present in an index
// that was opened before.
bool isTagGroup(std::string_view tagAndBlank) {
    if (static_cast<unsigned char>(tagAndBlank[0]) == kFieldEntryLead) return false;
    return tagAndBlank != "9t " && tagAndBlank != "9p " && tagAndBlank != "9u ";
}

}  // namespace

void buildTerritoryKeys(IndexBuild &build) {
    Dict tree(build.named(kStemTerritoriesSaved), kOpenWritable);
    buildAddressKeys(build, AddressForm::KeepPlaceWord, &tree);
}

void rebuildAddressKeys(IndexBuild &build) { buildAddressKeys(build, AddressForm::DropPlaceWord, nullptr); }

void addFieldEntries(const Dict &index) {
    // The entries are gathered first and added after the walk, which so
    // never meets its own additions.
    std::set<std::string> entries;
    WordRange all = index.range("");
    for (int32_t n = all.first; n <= all.last;) {
        auto word = index.restore(n);
        if (!word) {
            ++n;
            continue;
        }
        std::size_t blank = word->find(' ');
        std::string group = blank == std::string::npos ? *word : word->substr(0, blank + 1);
        WordRange same = index.range(group);
        n = same.empty() || same.last < n ? n + 1 : same.last + 1;
        if (blank == std::string::npos || !isTagGroup(group)) continue;
        entries.insert(std::string(1, static_cast<char>(kFieldEntryLead)) + group);
    }
    for (const std::string &entry : entries) index.add(entry);
}

}  // namespace fyn

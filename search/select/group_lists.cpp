#include "search/select/group_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/code_pages.h"
#include "fyn1.h"
#include "search/dataset/host_text.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/field_code.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_count.h"
#include "search/dataset/record_code.h"
#include "search/dataset/sort_key.h"
#include "search/select/term_postings.h"
#include "zul1.h"

namespace fyn {

namespace {

inline constexpr const char *kBranchTag = "Branch";
inline constexpr const char *kTerritoryTag = "KOD_TERR";
inline constexpr const char *kBranchCodes = "_pr_tmp";
inline constexpr const char *kTerritoryCodes = "_rr_tmp";
inline constexpr const char *kGroupTermsStem = "_ss_tmp";
// A "_fynn" word: field code, record code, packNum5 of the term.
inline constexpr std::size_t kForwardWordLength = kFieldCodeLength + kRecordCodeLength + kNum5Length;
inline constexpr std::size_t kForwardTermStart = kFieldCodeLength + kRecordCodeLength;
// The branch code's character that names its product kind.
inline constexpr std::size_t kProductKindPosition = 2;
// The host's buffer of the tree entries counts them in 16 bits.
inline constexpr std::size_t kMaxTreeEntries = 0xFFFF;

std::string recordCodeText(uint32_t record) {
    unsigned char code[6];
    packRecCode(record, code);
    return std::string(reinterpret_cast<const char *>(code), kRecordCodeLength);
}

const unsigned char *fieldCode(const DataSetState &state) { return state.fieldLookup.fieldCode; }
std::string fieldCodeString(const DataSetState &state) {
    return std::string(reinterpret_cast<const char *>(fieldCode(state)), kFieldCodeLength);
}
uint32_t fieldNumber(const DataSetState &state) {
    return fieldNumberOf({fieldCode(state)[0], fieldCode(state)[1]});
}

bool smallGroup(uint32_t recordTotal, uint32_t groupTotal) { return recordTotal / 10 >= groupTotal; }

// The code of a field's term: the text after the tag, its blank and the two
// first-letter bytes, up to a blank or "$".
std::string termCode(std::string_view term, std::size_t keyLength) {
    std::size_t start = keyLength + 2;
    if (term.size() <= start) return {};
    std::string_view rest = term.substr(start);
    return std::string(rest.substr(0, rest.find_first_of(" $")));
}

// The code of a tree word: from its second byte up to its blank.
std::string_view treeCode(std::string_view word) {
    if (word.empty()) return {};
    std::string_view rest = word.substr(1);
    return rest.substr(0, rest.find(' '));
}

// Calls visit(term) with the packed term of every "_fynn" word of the
// looked-up field that belongs to a record of the current group: one
// look-up a record for a small group, one pass over the field otherwise.
template <class Visit>
void visitGroupTerms(DataSetState &state, Visit &&visit) {
    const DataSetDictionaries &d = state.dictionaries;
    if (fieldCode(state)[0] == 0 || !d.forwardIndex.isOpen()) return;
    const std::string field = fieldCodeString(state);
    const uint32_t recordTotal = dataSetRecordCount(state);
    const uint32_t groupTotal = currentGroupCount(state);
    selectSegment(fieldNumber(state));
    if (smallGroup(recordTotal, groupTotal)) {
        for (uint32_t record : groupRecords(d.currentGroup)) {
            d.forwardIndex.walk(field + recordCodeText(record), [&](std::string_view w) {
                if (w.size() >= kForwardWordLength) visit(w.substr(kForwardTermStart, kNum5Length));
                return true;
            });
        }
    } else {
        GroupMembers members(d.currentGroup);
        d.forwardIndex.walk(field, [&](std::string_view w) {
            // The placeholder of a field without postings is shorter.
            if (w.size() < kForwardWordLength) return true;
            uint32_t record =
                unpackRecCode(reinterpret_cast<const unsigned char *>(w.data()) + kFieldCodeLength);
            if (members.holds(record)) visit(w.substr(kForwardTermStart, kNum5Length));
            return true;
        });
    }
    selectSegment(0);
}

void buildGroupList(DataSetState &state, const char *tag, const char *codesStem, const char *groupStem,
                    const char *fullStem, bool branches) {
    DataSetDictionaries &d = state.dictionaries;
    const std::string groupTermsName = dataSetName(state, kGroupTermsStem);
    const std::string codesName = dataSetName(state, codesStem);
    const std::string groupTreeName = dataSetName(state, groupStem);
    d.groupTerms.close();
    _DELSLV1(groupTermsName.c_str());
    getFieldCode(tag, state.fieldLookup.fieldCode, d.index, state.fieldLookup);
    // The distinct terms of the group, gathered here: a term comes once for
    // each record that has it.
    std::vector<uint32_t> terms;
    visitGroupTerms(state, [&](std::string_view term) {
        terms.push_back(unpackNum5(reinterpret_cast<const unsigned char *>(term.data())));
    });
    std::sort(terms.begin(), terms.end());
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    _DELSLV1(codesName.c_str());
    Dict codes(codesName, kOpenWritable);
    if (branches) state.productKindSeen.fill(false);
    const std::size_t keyLength = std::strlen(tag) + 1;
    for (uint32_t t : terms) {
        auto term = d.index.restore(static_cast<int32_t>(t));
        if (!term) continue;
        std::string code = termCode(*term, keyLength);
        if (code.empty()) continue;
        codes.add(code);
        if (branches && code.size() > kProductKindPosition) {
            char k = code[kProductKindPosition];
            if (k >= '0' && k <= '9') state.productKindSeen[static_cast<std::size_t>(k - '0')] = true;
        }
    }

    _DELSLV1(groupTreeName.c_str());
    {
        Dict groupTree(groupTreeName, kOpenWritable);
        Dict fullTree(dataSetName(state, fullStem), kOpenReadOnly);
        fullTree.walk("", [&](std::string_view w) {
            std::string_view code = treeCode(w);
            if (!code.empty() && !codes.range(code).empty()) groupTree.add(w);
            return true;
        });
        if (branches && terms.empty()) groupTree.add("000 <НЕТ ПРОДУКЦИИ>"_cp866);
    }
    codes.close();
    _DELSLV1(codesName.c_str());
}

}  // namespace

uint32_t dataSetRecordCount(const DataSetState &state) { return recordCountOf(state.dictionaries.fields); }

uint32_t currentGroupCount(const DataSetState &state) { return groupCount(state.dictionaries.currentGroup); }

int addGroupTerms(DataSetState &state, WordTarget target) {
    visitGroupTerms(state, [&](std::string_view term) { target.add(term); });
    return 1;
}


void buildBranchList(DataSetState &state) {
    buildGroupList(state, kBranchTag, kBranchCodes, kStemProducts, kStemProductsSaved, true);
}

void buildGroupTerritoryList(DataSetState &state) {
    buildGroupList(state, kTerritoryTag, kTerritoryCodes, kStemTerritories, kStemTerritoriesSaved, false);
}

std::vector<std::string> groupTreeEntries(DataSetState &state, std::string_view code, TreeKind kind,
                                          bool firstOnly) {
    DataSetDictionaries &d = state.dictionaries;
    const bool branches = kind == TreeKind::Branches;
    const std::string tag = std::string(branches ? kBranchTag : kTerritoryTag) + " ";
    getFieldCode(tag, state.fieldLookup.fieldCode, d.index, state.fieldLookup);
    std::vector<std::string> words;
    {
        Dict tree(dataSetName(state, branches ? kStemProductsSaved : kStemTerritoriesSaved), kOpenReadOnly);
        tree.walk(code.substr(0, code.find(' ')), [&](std::string_view w) {
            words.emplace_back(w);
            return true;
        });
    }
    std::vector<std::string> texts;
    GroupMembers members(d.currentGroup);
    for (const std::string &w : words) {
        std::string_view entryCode = treeCode(w);
        auto key = makeSortKey(tag + std::string(entryCode));
        if (!key) continue;
        WordRange terms = d.index.range(*key);
        if (terms.empty()) continue;
        if (!groupHasTermRange(d.postings, members, static_cast<uint32_t>(terms.first),
                               static_cast<uint32_t>(terms.last)))
            continue;
        std::size_t blank = w.find(' ');
        texts.push_back(dbe::cp866ToCp1251(blank == std::string::npos ? std::string_view() : std::string_view(w).substr(blank + 1)));
        if (firstOnly || texts.size() == kMaxTreeEntries) break;
    }
    return texts;
}

std::string treeEntryBuffer(const std::vector<std::string> &texts) {
    std::size_t count = texts.size() < kMaxTreeEntries ? texts.size() : kMaxTreeEntries;
    std::string buffer{static_cast<char>(count & 0xFF), static_cast<char>(count >> 8)};
    for (std::size_t i = 0; i < count; ++i) {
        buffer.append(texts[i]);
        buffer.push_back('\0');
    }
    return buffer;
}

int addRecordTerm(DataSetState &state, uint32_t record, WordTarget target) {
    const DataSetDictionaries &d = state.dictionaries;
    std::optional<std::string> word;
    if (fieldCode(state)[0] != 0) {
        selectSegment(fieldNumber(state));
        WordRange r = d.forwardIndex.range(fieldCodeString(state) + recordCodeText(record));
        if (!r.empty()) word = d.forwardIndex.restore(r.first);
        selectSegment(0);
    }
    std::optional<std::string> term;
    if (word && word->size() >= kForwardWordLength)
        term = d.index.restore(static_cast<int32_t>(
            unpackNum5(reinterpret_cast<const unsigned char *>(word->data()) + kForwardTermStart)));
    const std::size_t valueStart = static_cast<std::size_t>(state.fieldLookup.fieldKeyLen) + 2;
    if (!term || term->size() < valueStart) {
        target.add(recordNumberText(record));
        return 0;
    }
    target.add(term->substr(valueStart) + recordNumberText(record));
    return 1;
}

int productKindOf(std::string_view text) {
    if (text.substr(0, 6) == "Servis") return 4;
    std::string_view three = text.substr(0, 3);
    if (three == "Add") return 1;
    if (three == "Exp") return 2;
    if (three == "Imp") return 3;
    if (three == "Use") return 5;
    return 0;
}

int groupHasProductKind(DataSetState &state, int kind) {
    if (kind <= 0) return 0;
    DataSetDictionaries &d = state.dictionaries;
    if (smallGroup(dataSetRecordCount(state), currentGroupCount(state)))
        return state.productKindSeen[static_cast<std::size_t>(kind)] ? 1 : 0;
    getFieldCode(kBranchTag, state.fieldLookup.fieldCode, d.index, state.fieldLookup);
    const std::string prefix = std::string(kBranchTag) + " ";
    WordRange all = d.index.range(prefix);
    std::vector<uint32_t> terms;
    int32_t number = all.first - 1;
    d.index.walk(prefix, [&](std::string_view w) {
        ++number;
        std::string code = termCode(w, prefix.size());
        if (code.size() > kProductKindPosition && code[kProductKindPosition] == static_cast<char>('0' + kind))
            terms.push_back(static_cast<uint32_t>(number));
        return true;
    });
    GroupMembers members(d.currentGroup);
    for (uint32_t t : terms)
        if (groupHasTermRange(d.postings, members, t, t)) return 1;
    return 0;
}

}  // namespace fyn

FYN_API int32_t _FYN54(int32_t target) { return fyn::addGroupTerms(fyn::dataSetState(), fyn::WordTarget{target}); }

FYN_API int32_t _FYN55(void) { return static_cast<int32_t>(fyn::dataSetRecordCount(fyn::dataSetState())); }

FYN_API int32_t _FYN56(void) { return static_cast<int32_t>(fyn::currentGroupCount(fyn::dataSetState())); }

FYN_API int32_t _FYN62(const char *tag, int32_t target) {
    fyn::DataSetState &state = fyn::dataSetState();
    fyn::getFieldCode(fyn::hostText(tag), state.fieldLookup.fieldCode, state.dictionaries.index, state.fieldLookup);
    int32_t withTerm = 0;
    for (uint32_t record : fyn::groupRecords(state.dictionaries.currentGroup))
        withTerm += fyn::addRecordTerm(state, record, fyn::WordTarget{target});
    return withTerm;
}

FYN_API int32_t _FYN93(const char *kindText) {
    return fyn::groupHasProductKind(fyn::dataSetState(), fyn::productKindOf(fyn::hostText(kindText)));
}

FYN_API int32_t _FYN116(char *buffer, const char *code, int32_t kind) {
    auto texts = fyn::groupTreeEntries(fyn::dataSetState(), fyn::hostText(code),
                                       kind == 1 ? fyn::TreeKind::Branches : fyn::TreeKind::Territories, false);
    std::string out = fyn::treeEntryBuffer(texts);
    if (buffer) std::memcpy(buffer, out.data(), out.size());
    return 1;
}

FYN_API int32_t _FYN118(const char *tag) {
    const fyn::DataSetState &state = fyn::dataSetState();
    const std::string key = std::string(fyn::hostText(tag)) + " ";
    std::size_t longest = 0;
    state.dictionaries.index.walk(key, [&](std::string_view w) {
        if (w.size() > longest) longest = w.size();
        return true;
    });
    if (longest < key.size() + 3) return 0;
    return static_cast<int32_t>(longest - key.size() - 3);
}

FYN_API int32_t _FYN119(const char *code, int32_t kind) {
    auto texts = fyn::groupTreeEntries(fyn::dataSetState(), fyn::hostText(code),
                                       kind == 1 ? fyn::TreeKind::Branches : fyn::TreeKind::Territories, true);
    return texts.empty() ? 0 : 1;
}

FYN_API int32_t _FYN191(int32_t target, const char *kindDigit, const char *value, const char *tag) {
    const fyn::DataSetState &state = fyn::dataSetState();
    const fyn::Dict &index = state.dictionaries.index;
    auto key = fyn::makeSortKey(std::string(fyn::hostText(tag)) + " " + std::string(fyn::hostText(value)));
    if (!key || fyn::hostText(kindDigit).empty()) return 1;
    *key += "$";
    std::vector<std::string> remainders;
    index.walk(*key, [&](std::string_view w) {
        remainders.emplace_back(w.substr(key->size()));
        return true;
    });
    const std::string productTag = std::string("Prd") + fyn::hostText(kindDigit)[0] + " ";
    for (const std::string &u : remainders) {
        auto productKey = fyn::makeSortKey(productTag + u);
        if (!productKey) continue;
        fyn::WordRange r = index.range(*productKey);
        if (r.empty()) continue;
        if (auto first = index.restore(r.first)) fyn::WordTarget{target}.add(*first);
    }
    return 1;
}

/*
 * Keeps the working group of records in a dictionary of its own: tests membership, lists and
 * counts its records, and replaces it from a word list or a saved group. Saved words carry two
 * group code bytes behind the lead, so switching groups means deleting the current file, copying
 * the saved words without those bytes and opening the result read-only. The handle in the shared
 * state is closed before its file is deleted or replaced.
 */
#include "search/dataset/current_group.h"

#include "common/system_files.h"
#include "fyn1.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/dictionary_rewrite.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/select/group_lists.h"
#include "zul1.h"

namespace fyn {

std::optional<std::string> groupCode(int32_t g) {
    if (g < 0 || g >= kGroupCodeLimit) return std::nullopt;
    // Group 100 gives 100 / 32 + 128 = 131 and 100 % 32 + 128 = 132; the last group, 4095, gives
    // 255 and 159, so both values still fit a byte.
    return std::string{static_cast<char>(g / 32 + 128), static_cast<char>(g % 32 + 128)};
}

std::string memberPrefix(uint32_t record) {
    unsigned char code[6];
    packRecCode(record, code);
    return std::string{static_cast<char>(kGroupMemberLead), static_cast<char>(code[0]),
                       static_cast<char>(code[1]), static_cast<char>(code[2]), static_cast<char>(code[3])};
}

bool groupHoldsRecord(const Dict &group, uint32_t record) {
    if (!group.isOpen()) return false;
    WordRange r = group.range(memberPrefix(record));
    // The five-byte prefix must select exactly one word; none or several count as not a member.
    if (r.empty() || r.first != r.last) return false;
    auto word = group.restore(r.first);
    if (!word) return false;
    unsigned char code[6];
    packRecCode(record, code);
    for (std::size_t i = kMemberListStart; i < word->size(); ++i) {
        auto b = static_cast<unsigned char>((*word)[i]);
        if (b == code[4]) return true;
        // The list ascends, so a larger byte proves that the wanted one is missing.
        if (b > code[4]) return false;
    }
    return false;
}

std::vector<uint32_t> groupRecords(const Dict &group) {
    std::vector<uint32_t> records;
    group.walk(std::string(1, static_cast<char>(kGroupMemberLead)), [&](std::string_view w) {
        if (w.size() <= kMemberListStart) return true;
        unsigned char code[5];
        for (int i = 0; i < 4; ++i) code[i] = static_cast<unsigned char>(w[1 + static_cast<std::size_t>(i)]);
        // The four shared bytes stay in place while each list byte in turn becomes the fifth: a
        // word with the list 0x81 0x83 yields two records.
        for (std::size_t i = kMemberListStart; i < w.size(); ++i) {
            code[4] = static_cast<unsigned char>(w[i]);
            records.push_back(unpackRecCode(code));
        }
        return true;
    });
    return records;
}

uint32_t groupCount(const Dict &group) {
    WordRange r = group.range(std::string(1, static_cast<char>(kGroupHeaderLead)));
    if (r.empty()) return 0;
    auto header = group.restore(r.first);
    // unpackNum5 starts behind the lead byte, so a header too short for the whole number code
    // counts as no header.
    if (!header || header->size() < 1 + static_cast<std::size_t>(kNum5Length)) return 0;
    return unpackNum5(reinterpret_cast<const unsigned char *>(header->data()) + 1);
}

void dropCurrentGroup(DataSetState &state) {
    // The generation advances even when there is no group file to delete.
    ++state.groupGeneration;
    state.dictionaries.currentGroup.close();
    if (dictExists(state, kStemCurrentGroup) == 1) _DELSLV1(dataSetName(state, kStemCurrentGroup).c_str());
}

bool replaceCurrentGroup(DataSetState &state, const std::vector<std::string> &words) {
    Dict &group = state.dictionaries.currentGroup;
    group.close();
    const bool replaced =
        writeDictionaryOver(dataSetName(state, kStemGroupWork), dataSetName(state, kStemCurrentGroup), words);
    // Only a successful write advances the generation; the reopening below is tried either way,
    // because the handle was closed for the write.
    if (replaced) ++state.groupGeneration;
    if (dictExists(state, kStemCurrentGroup) == 1) group.open(dataSetName(state, kStemCurrentGroup), kOpenReadOnly);
    return replaced;
}

bool copyDictionaryFile(DataSetState &state, std::string_view from, std::string_view to) {
    std::string prefix = fullPrefix(state);
    return dbe::copyFile(prefixedName(prefix, from) + kDictionaryExtension,
                         prefixedName(prefix, to) + kDictionaryExtension);
}

void makeSavedGroupCurrent(DataSetState &state, int32_t g) {
    DataSetDictionaries &d = state.dictionaries;
    dropCurrentGroup(state);
    auto code = groupCode(g);
    d.savedGroups.open(dataSetName(state, kStemSavedGroups), kOpenReadOnly);
    if (code && d.savedGroups.isOpen()) {
        std::string header = std::string(1, static_cast<char>(kGroupHeaderLead)) + *code;
        WordRange r = d.savedGroups.range(header);
        if (!r.empty() && r.first == r.last) {
            Dict group(dataSetName(state, kStemCurrentGroup), kOpenWritable);
            // substr(3) drops the lead and the group code: for group 33 the start 0x80 0x81 0x81
            // shrinks to 0x80 and the rest follows unchanged. The prefix search guarantees those
            // three bytes; on a shorter word substr would throw.
            if (auto word = d.savedGroups.restore(r.first)) group.add(word->substr(0, 1) + word->substr(3));
            std::string members = std::string(1, static_cast<char>(kGroupMemberLead)) + *code;
            d.savedGroups.walk(members, [&](std::string_view w) {
                group.add(std::string(w.substr(0, 1)) + std::string(w.substr(3)));
                return true;
            });
        }
    }
    d.savedGroups.close();
    if (dictExists(state, kStemCurrentGroup) == 1)
        d.currentGroup.open(dataSetName(state, kStemCurrentGroup), kOpenReadOnly);
    // A g outside the code range also takes the first branch, after the old group has been dropped
    // and none has replaced it.
    if (g != 0) {
        buildBranchList(state);
        buildGroupTerritoryList(state);
    } else {
        // Without a saved full list the group's list is empty.
        for (auto [saved, current] : {std::pair{kStemProductsSaved, kStemProducts},
                                      std::pair{kStemTerritoriesSaved, kStemTerritories}})
            if (dictExists(state, saved) != 1) _DELSLV1(dataSetName(state, current).c_str());
            else copyDictionaryFile(state, saved, current);
    }
}

}  // namespace fyn

FYN_API int32_t _FYN57(void) {
    fyn::dropCurrentGroup(fyn::dataSetState());
    return 1;
}

// The result is 1 even when group g has no saved header and no current group is left.
FYN_API int32_t _FYN58(int32_t g) {
    fyn::makeSavedGroupCurrent(fyn::dataSetState(), g);
    return 1;
}

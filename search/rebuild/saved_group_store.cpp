// Saving the current group among the saved groups (_FYN59, _FYN94) and
// deleting a saved group (_FYN91).
//
// A saved copy of the current group is its words with the group code put
// behind their lead byte: the header 0x80 g1 g2 + the current header from
// its second byte on, and 0x81 g1 g2 + each member word from its second
// byte on. Whatever words of the group number there were (a group saved
// under that number before, or words left without their header) are
// removed in the same change, so a saved group has exactly one header and
// one member word per run.
#include <set>

#include "fyn1.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/data_set_prefix.h"
#include "search/rebuild/group_runs.h"
#include "search/rebuild/groups.h"
#include "search/rebuild/word_edits.h"

namespace fyn {

namespace {

// Bytes of a group code.
constexpr std::size_t kGroupCodeLength = 2;

// Every word of group `code` in dict: its headers, then its member words.
std::vector<std::string> wordsOfGroup(const Dict &dict, std::string_view code) {
    std::vector<std::string> words = dict.words(headerPrefix(code));
    for (std::string &w : dict.words(memberWordPrefix(code))) words.push_back(std::move(w));
    return words;
}

// Removes `old` and adds `fresh`; false, with everything taken back, when
// the engine refuses a change.
bool replaceWords(WordEdits &edits, const std::vector<std::string> &old, const std::vector<std::string> &fresh) {
    for (const std::string &w : old)
        if (!edits.remove(w)) return false;
    for (const std::string &w : fresh)
        if (!edits.add(w)) return false;
    return true;
}

// The lowest group number without a header in "_fyng", passing over the
// group of the records taken out of group 0; empty when every number with
// a code is taken.
std::optional<int32_t> freeGroupNumber(const Dict &groups) {
    std::set<int32_t> taken;
    groups.walk(headerPrefix(""), [&](std::string_view w) {
        if (w.size() < 1 + kGroupCodeLength) return true;
        const auto g1 = static_cast<unsigned char>(w[1]), g2 = static_cast<unsigned char>(w[2]);
        if (g1 >= 128 && g2 >= 128 && g2 < 128 + 32) taken.insert((g1 - 128) * 32 + (g2 - 128));
        return true;
    });
    for (int32_t g = 0; g < kGroupCodeLimit; ++g)
        if (g != kTakenOutGroup && !taken.count(g)) return g;
    return std::nullopt;
}

}  // namespace

std::optional<int32_t> saveCurrentGroup(DataSetState &state, std::optional<int32_t> g) {
    const Dict &current = state.dictionaries.currentGroup;
    if (state.segmentCount <= 0 || !current.isOpen()) return std::nullopt;
    if (g && !groupCode(*g)) return std::nullopt;
    const PrefixedWord header = prefixedWord(current, headerPrefix(""));
    if (header.count != 1) return std::nullopt;
    std::vector<std::string> members = current.words(memberWordPrefix(""));

    bool saved = false;
    Dict &groups = state.dictionaries.savedGroups;
    if (!groups.open(dataSetName(state, kStemSavedGroups), kOpenWritable)) return std::nullopt;
    if (!g) g = freeGroupNumber(groups);
    if (g) {
        const std::string code = *groupCode(*g);
        std::vector<std::string> fresh{headerPrefix(code) + header.word.substr(1)};
        for (const std::string &m : members) fresh.push_back(memberWordPrefix(code) + m.substr(1));
        WordEdits edits(groups);
        saved = replaceWords(edits, wordsOfGroup(groups, code), fresh);
        if (!saved) edits.rollback();
    }
    groups.close();
    if (!saved) return std::nullopt;
    return g;
}

GroupResult deleteSavedGroup(DataSetState &state, int32_t g) {
    if (state.segmentCount <= 0) return GroupResult::NotOpen;
    auto code = groupCode(g);
    if (!code) return GroupResult::BadArgument;
    if (dictExists(state, kStemSavedGroups) != 1) return GroupResult::NoGroup;
    Dict &groups = state.dictionaries.savedGroups;
    if (!groups.open(dataSetName(state, kStemSavedGroups), kOpenWritable)) return GroupResult::WriteFailed;
    const std::vector<std::string> old = wordsOfGroup(groups, *code);
    GroupResult result = GroupResult::NoGroup;
    if (!old.empty()) {
        WordEdits edits(groups);
        result = replaceWords(edits, old, {}) ? GroupResult::Done : GroupResult::WriteFailed;
        if (result != GroupResult::Done) edits.rollback();
    }
    groups.close();
    return result;
}

}  // namespace fyn

FYN_API int32_t _FYN59(void) { return fyn::saveCurrentGroup(fyn::dataSetState(), std::nullopt).value_or(-1); }

FYN_API int32_t _FYN94(int32_t g) { return fyn::saveCurrentGroup(fyn::dataSetState(), g).value_or(-1); }

FYN_API int32_t _FYN91(int32_t g) {
    return fyn::deleteSavedGroup(fyn::dataSetState(), g) == fyn::GroupResult::Done ? 1 : 0;
}

// One record into or out of a group: the current group (_FYN17), saved
// group 0 and the group 1023 of the records taken out of it (_FYN20,
// _FYN79).
//
// The member word of the record's run is found by its prefix (0x81, the
// group code, the four code bytes) and must be there at most once; it is
// written again with the record's list byte taken out or put in its place
// in ascending order (created when missing; left with an empty list when
// its last member goes). Only when membership changes does the group's
// header count change by one; a header that is missing when a record is
// added is made with the number of the group's members. A repeated member
// word or header, or a header without a readable count, leaves the group
// as it was.
#include <cctype>

#include "fyn1.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/host_text.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/rebuild/group_runs.h"
#include "search/rebuild/groups.h"
#include "search/rebuild/word_edits.h"

namespace fyn {

namespace {

// Digits of the record number at the end of a record argument.
constexpr std::size_t kRecordDigits = 7;

enum class MemberChange { Unchanged, Changed, Damaged, Failed };

// Makes the record a member of the group of `code` in dict (member true)
// or not; the changes go through edits.
MemberChange setMember(WordEdits &edits, const Dict &dict, std::string_view code, uint32_t record, bool member) {
    const std::string prefix = memberWordPrefix(code) + runOf(record);
    const PrefixedWord word = prefixedWord(dict, prefix);
    const PrefixedWord header = prefixedWord(dict, headerPrefix(code));
    if (word.count > 1 || header.count > 1) return MemberChange::Damaged;
    std::optional<uint32_t> count;
    if (header.count == 1) {
        count = headerCount(header.word, code.size());
        if (!count) return MemberChange::Damaged;
    }
    const uint32_t mask = word.count == 1 ? listMask(std::string_view(word.word).substr(prefix.size())) : 0;
    if (((mask & bitOf(record)) != 0) == member) return MemberChange::Unchanged;

    const uint32_t before = count ? *count : GroupRuns::read(dict, code).memberCount();
    const uint32_t after = member ? before + 1 : (before > 0 ? before - 1 : 0);
    const std::string next = prefix + listBytes(member ? mask | bitOf(record) : mask & ~bitOf(record));
    bool ok = word.count == 1 ? edits.replace(word.word, next) : edits.add(next);
    if (ok && header.count == 1) ok = edits.replace(header.word, withHeaderCount(header.word, code.size(), after));
    else if (ok && member) ok = edits.add(headerPrefix(code) + num5Text(after));
    return ok ? MemberChange::Changed : MemberChange::Failed;
}

GroupResult resultOf(MemberChange c) {
    switch (c) {
    case MemberChange::Damaged: return GroupResult::Damaged;
    case MemberChange::Failed: return GroupResult::WriteFailed;
    default: return GroupResult::Done;
    }
}

// Whether the record lies in a segment of the open record file.
GroupResult checkRecord(const DataSetState &state, uint32_t record) {
    if (state.segmentCount <= 0) return GroupResult::NotOpen;
    if (segmentOfRecord(record) >= static_cast<uint32_t>(state.segmentCount)) return GroupResult::BadArgument;
    return GroupResult::Done;
}

// Runs change(edits) on "_fyng" opened for writing (created when
// `create`), taking every edit back when it does not end in Done; the
// dictionary is written back at the end.
template <class Change>
GroupResult changeSavedGroups(DataSetState &state, bool create, Change change) {
    Dict &groups = state.dictionaries.savedGroups;
    if (!create && dictExists(state, kStemSavedGroups) != 1) return change(nullptr);
    if (!groups.open(dataSetName(state, kStemSavedGroups), kOpenWritable)) return GroupResult::WriteFailed;
    WordEdits edits(groups);
    const GroupResult result = change(&edits);
    if (result != GroupResult::Done) edits.rollback();
    groups.close();
    return result;
}

const std::string &codeOf(int32_t g) {
    static const std::string first = *groupCode(kFirstSavedGroup);
    static const std::string takenOut = *groupCode(kTakenOutGroup);
    return g == kFirstSavedGroup ? first : takenOut;
}

}  // namespace

std::optional<uint32_t> recordArgument(std::string_view text) {
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    if (text.size() > kRecordDigits) text = text.substr(text.size() - kRecordDigits);
    if (text.empty()) return std::nullopt;
    uint32_t n = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    return n;
}

GroupResult removeFromCurrentGroup(DataSetState &state, uint32_t record) {
    if (GroupResult r = checkRecord(state, record); r != GroupResult::Done) return r;
    Dict &group = state.dictionaries.currentGroup;
    if (!group.isOpen()) return GroupResult::NotOpen;
    const std::string name = dataSetName(state, kStemCurrentGroup);
    MemberChange change = MemberChange::Failed;
    if (group.open(name, kOpenWritable)) {
        WordEdits edits(group);
        change = setMember(edits, group, "", record, false);
        if (change == MemberChange::Damaged || change == MemberChange::Failed) edits.rollback();
    }
    group.open(name, kOpenReadOnly);
    if (change == MemberChange::Changed) ++state.groupGeneration;
    return resultOf(change);
}

GroupResult addToFirstSavedGroup(DataSetState &state, uint32_t record) {
    if (GroupResult r = checkRecord(state, record); r != GroupResult::Done) return r;
    return changeSavedGroups(state, true, [&](WordEdits *edits) {
        const Dict &groups = state.dictionaries.savedGroups;
        GroupResult r = resultOf(setMember(*edits, groups, codeOf(kFirstSavedGroup), record, true));
        if (r == GroupResult::Done) r = resultOf(setMember(*edits, groups, codeOf(kTakenOutGroup), record, false));
        return r;
    });
}

GroupResult moveToTakenOutGroup(DataSetState &state, uint32_t record) {
    if (GroupResult r = checkRecord(state, record); r != GroupResult::Done) return r;
    return changeSavedGroups(state, false, [&](WordEdits *edits) {
        if (!edits) return GroupResult::Done;  // no saved groups: the record is in none
        const Dict &groups = state.dictionaries.savedGroups;
        const MemberChange out = setMember(*edits, groups, codeOf(kFirstSavedGroup), record, false);
        if (out != MemberChange::Changed) return resultOf(out);
        return resultOf(setMember(*edits, groups, codeOf(kTakenOutGroup), record, true));
    });
}

}  // namespace fyn

namespace {

int32_t oneRecord(const char *text, fyn::GroupResult (*change)(fyn::DataSetState &, uint32_t)) {
    auto record = fyn::recordArgument(fyn::hostText(text));
    if (!record) return 0;
    return change(fyn::dataSetState(), *record) == fyn::GroupResult::Done ? 1 : 0;
}

}  // namespace

FYN_API int32_t _FYN17(const char *record) { return oneRecord(record, fyn::removeFromCurrentGroup); }

FYN_API int32_t _FYN20(const char *record) { return oneRecord(record, fyn::addToFirstSavedGroup); }

FYN_API int32_t _FYN79(const char *record) { return oneRecord(record, fyn::moveToTakenOutGroup); }

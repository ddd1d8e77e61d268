// The current group combined with a saved group: union (_FYN80),
// symmetric difference (_FYN801) and intersection (_FYN81).
//
// Both groups are read as runs (search/rebuild/group_runs.h); the union
// and the symmetric difference keep every run of either group, a run of
// the saved group that the current one lacks coming in with its list, the
// intersection keeps the runs of both with the common members (also none).
// The result is written whole as the new current group, its header holding
// the number of its members, and the group's branch and territory lists
// are rebuilt.
#include "fyn1.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/data_set_prefix.h"
#include "search/rebuild/group_runs.h"
#include "search/rebuild/groups.h"
#include "search/select/group_lists.h"

namespace fyn {

std::optional<GroupRuns> readSavedGroup(DataSetState &state, int32_t g, GroupResult &result) {
    result = GroupResult::BadArgument;
    auto code = groupCode(g);
    if (!code) return std::nullopt;
    result = GroupResult::NoGroup;
    if (dictExists(state, kStemSavedGroups) != 1) return std::nullopt;
    Dict &groups = state.dictionaries.savedGroups;
    if (!groups.open(dataSetName(state, kStemSavedGroups), kOpenReadOnly)) return std::nullopt;
    std::optional<GroupRuns> runs;
    const PrefixedWord header = prefixedWord(groups, headerPrefix(*code));
    if (header.count == 1) runs = GroupRuns::read(groups, *code);
    else if (header.count > 1) result = GroupResult::Damaged;
    groups.close();
    if (runs) result = GroupResult::Done;
    return runs;
}

GroupResult makeCurrentGroup(DataSetState &state, const GroupRuns &group) {
    if (!replaceCurrentGroup(state, group.words(""))) return GroupResult::WriteFailed;
    buildBranchList(state);
    buildGroupTerritoryList(state);
    return GroupResult::Done;
}

GroupResult combineWithSavedGroup(DataSetState &state, int32_t g, SetOperation op) {
    if (state.segmentCount <= 0 || !state.dictionaries.currentGroup.isOpen()) return GroupResult::NotOpen;
    GroupResult result;
    std::optional<GroupRuns> saved = readSavedGroup(state, g, result);
    if (!saved) return result;
    const GroupRuns current = GroupRuns::read(state.dictionaries.currentGroup, "");
    switch (op) {
    case SetOperation::Union: return makeCurrentGroup(state, unite(current, *saved));
    case SetOperation::SymmetricDifference: return makeCurrentGroup(state, differ(current, *saved));
    case SetOperation::Intersection: return makeCurrentGroup(state, intersect(current, *saved));
    }
    return GroupResult::BadArgument;
}

}  // namespace fyn

namespace {

// Done is 0, as the host expects; any failure -1.
int32_t setOperation(int32_t g, fyn::SetOperation op) {
    return fyn::combineWithSavedGroup(fyn::dataSetState(), g, op) == fyn::GroupResult::Done ? 0 : -1;
}

}  // namespace

FYN_API int32_t _FYN80(int32_t g) { return setOperation(g, fyn::SetOperation::Union); }

FYN_API int32_t _FYN801(int32_t g) { return setOperation(g, fyn::SetOperation::SymmetricDifference); }

FYN_API int32_t _FYN81(int32_t g) { return setOperation(g, fyn::SetOperation::Intersection); }

// The groups of records that the user keeps: the current group "_fynm" and
// the saved groups "_fyng" (word forms in search/dataset/current_group.h and
// search/rebuild/group_runs.h). The host changes them one record at a time,
// combines the current group with a saved group, saves and deletes groups,
// builds a group record by record and carries a group to another data set
// by the enterprises' keys.
//
// Two saved groups have a fixed role: group 0, the records of the data set
// as a load or a rebuild left them, and group 1023, which holds the records
// taken out of group 0.
//
// Every change of a dictionary is all or nothing: the changes of the words
// of "_fyng" (and of "_fynm" for a single record) are taken back when one
// fails, before the dictionary is written back; a new current group is
// written whole beside "_fynm" and put in its place. After a change of the
// current group's members "_fynm" is open read-only again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search/dataset/data_set_state.h"
#include "search/rebuild/group_runs.h"

namespace fyn {

inline constexpr int32_t kFirstSavedGroup = 0;
// The group that holds the records taken out of group 0.
inline constexpr int32_t kTakenOutGroup = 1023;

enum class GroupResult {
    Done,
    NotOpen,      // no data set open, or no current group where one is needed
    BadArgument,  // a record argument that names no record of the data set, a group number without a code
    NoGroup,      // the saved group named does not exist
    Damaged,      // a word the operation needs is missing or repeated where it must be there once
    WriteFailed,  // the engine did not take a change; nothing was changed
};

// The record of a record argument: the last seven characters of the text
// (the whole text when shorter), after a double quote at its very end is
// dropped, all decimal digits. Empty for any other text.
std::optional<uint32_t> recordArgument(std::string_view text);

// One record.
GroupResult removeFromCurrentGroup(DataSetState &state, uint32_t record);
// Into saved group 0, and out of group 1023.
GroupResult addToFirstSavedGroup(DataSetState &state, uint32_t record);
// From saved group 0 into group 1023 (nothing when it is not in group 0).
GroupResult moveToTakenOutGroup(DataSetState &state, uint32_t record);

// Saves the current group as saved group g in place of any group g there
// was, or, without g, as the lowest group number that has no header (1023
// is never chosen). The group number; empty when no data set or no
// current group is open, g has no code, the current group has no single
// header, every number is taken or the engine refused a change.
std::optional<int32_t> saveCurrentGroup(DataSetState &state, std::optional<int32_t> g);
// Removes every word of saved group g.
GroupResult deleteSavedGroup(DataSetState &state, int32_t g);

// Writes the group as the new current group and rebuilds its branch and
// territory lists (the old group and lists stay when it cannot be written).
GroupResult makeCurrentGroup(DataSetState &state, const GroupRuns &group);

// Saved group g; empty, with the reason in result, when g has no code or
// "_fyng" does not hold exactly one header of it.
std::optional<GroupRuns> readSavedGroup(DataSetState &state, int32_t g, GroupResult &result);

enum class SetOperation { Union, SymmetricDifference, Intersection };
// current group := current group (op) saved group g; the group's lists
// are rebuilt.
GroupResult combineWithSavedGroup(DataSetState &state, int32_t g, SetOperation op);

// The group that the host builds record by record (_FYN98 adds to it):
// started empty, then made the current group.
GroupResult startBuiltGroup(DataSetState &state);
GroupResult finishBuiltGroup(DataSetState &state);

// The transfer key of a record: the first two characters of its "KOD_OTR"
// and its "NOMER_ANK"; empty when the record cannot be read, is empty or
// lacks either.
std::optional<std::string> recordKey(DataSetState &state, uint32_t record);
// Writes the keys of the current group's members to "_fyn_out" in place of
// the keys there were.
GroupResult writeTransferKeys(DataSetState &state);
// When "_fyn_out" exists: the current group := the members of saved group 0
// whose key it holds.
GroupResult takeTransferredGroup(DataSetState &state);

}  // namespace fyn

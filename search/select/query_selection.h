// Query selection: the conditions of a query, their evaluation over the
// index, the new current group and the pass of its records to the host in
// name order.
//
// A query runs from its start (_FYN08, which creates the helpers "5atmp"
// and "5btmp") through one _FYN06 per condition and _FYN07 per closed
// level to _FYN09, which evaluates it and deletes the helpers. Outside that
// span the calls of a query do nothing and give 0.
//
// Condition words ("5btmp"): a level byte, then a record code (five bytes)
// or the first four bytes of a record code and "*" for all 32 records of
// that block. The level byte is 0x81 + L for a condition of mode "0" at
// level L, 0x80 for any other mode (an exclusion).
//
// Evaluation is a set operation: the records of a level are the union of
// its words (a record named twice in one level counts once); the result is
// the current group, intersected with every level 0 .. L, less every
// excluded record. With no word at level 0 but exclusions, the result is
// the group less the exclusions. The result ("5atmp") holds 0x81 + L and
// the record code of each result record.
//
// The host's record routine receives per record, in name order, the
// number code of the record's name term followed by its record code (ten
// bytes); a record whose name the user changed gets "0", the user's name
// word from its kind digit on and the record number in seven digits. A
// record without a name term gets the number code of 0, so it sorts first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/dataset/data_set_state.h"

namespace fyn {

using ProgressRoutine = void (*)(int32_t percent);
using RecordRoutine = void (*)(const char *text);

// Whether a query is open (between its start and its evaluation).
bool queryOpen(const DataSetState &state);

// Adds one condition: byte 0 the mode, from byte 1 a tag, a blank and a
// value. Returns 1; 0 outside a query.
int addCondition(DataSetState &state, std::string_view condition);

// Lowers the query level while the level below has no condition word.
void lowerQueryLevel(DataSetState &state);

// Adds the records start .. end - 1 to the condition words: single words
// at both ends, one "*" word per whole block in between.
void addRecordRange(DataSetState &state, uint32_t start, uint32_t end);

// The result of the levels, ascending: the records that the result level
// gains (buildGroupFromResult takes them beside "5atmp").
std::vector<uint32_t> evaluateLevels(DataSetState &state);

// The text search over the stored text conditions into "5atmp"; report
// gets the position (0 to 100). Returns 1.
int textSearch(DataSetState &state, const std::function<void(int32_t)> &report);

// Makes the result the current group and passes its records to the host:
// the records of "5atmp" at the result level and those evaluated. 0 when
// both hold nothing (the group stays); 1 otherwise (an empty result also
// keeps the group).
int buildGroupFromResult(DataSetState &state, ProgressRoutine progress, RecordRoutine routine,
                         const std::vector<uint32_t> &evaluated = {});

// The text that the record routine receives for a record (name field code
// as getFieldCode of "Name" gives it).
std::string recordNameEntry(DataSetState &state, const unsigned char nameCode[3], uint32_t record);

// Evaluates the query (mode 1: the text search), rebuilds the group and
// its lists, ends the query. 1 when the result held records, else 0.
int evaluateQuery(DataSetState &state, int32_t mode, ProgressRoutine progress, RecordRoutine routine);

// Copies the current group into "5atmp" at 0x81 + the query level; nothing
// when "5atmp" is not open. Returns 1.
int copyGroupToResult(DataSetState &state);

// Passes every record of the current group to the routine in name order.
int passGroupByName(DataSetState &state, ProgressRoutine progress, RecordRoutine routine);

}  // namespace fyn

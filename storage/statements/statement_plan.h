// Plans: the choice of an index for every table of a statement (FindINDX)
// and the index words of records.
//
// An index definition is a sequence of 4-character field names, each optionally
// marked: no mark a key field, "s" a sort field, "+" a field carried along,
// "d" a data field (its index has one word per value and no record
// numbers, so it can find no record and plans never choose it). An index
// word is every field's stored code in base 32, as many characters as the
// field's width in the index, followed by the record number in 4
// characters unless the definition has a "d" field. A model "S" table's words
// end in its record-number width instead, and its slot 0, the record words
// (every field of its field line, no marks), is an index like the others
// (see small_model_records.h).
//
// Choice: each index scores 30 for every leading definition field that has a
// condition plus 1 for every sort field the order-by list names; the best
// wins (the first on equal scores), a score of 0 means a scan. The key is
// the leading definition fields with an "=" condition, up to the first without
// one; every other condition is tested on each record.
#pragma once

#include <cstdint>
#include <string>

#include "storage/tables/table_descriptor.h"
#include "storage/statements/statement_descriptor.h"

namespace zul {

struct EngineState;

// Characters of the record number at the end of an index word; the
// largest number of records a table can have so.
inline constexpr int32_t kRecordNumberCharacters = 4;
inline constexpr int32_t kMaxIndexedRecords = 1 << (5 * kRecordNumberCharacters);

// Builds desc.plan from its clauses. False (with "Не полная сортировка по
// индексу %s", caption "FindINDX") when the chosen index's sort fields do
// not begin with the order-by fields it shares.
bool buildPlan(EngineState &state, StmtDesc &desc);

// The marks of a key slot's fields, one per field: ' ', 's', 'd' or '+'.
std::string keyMarks(const KeySlot &key);
// Whether the words of a key slot end in a record number.
bool keyHasRecordNumbers(const KeySlot &key);

// The index word of key slot k for record r of a model "L" table.
std::string indexWord(const Table &table, int32_t k, const uint8_t *record, int32_t r);
// The same, numbered telling whether the index's words end in record
// numbers (keyHasRecordNumbers, asked once by the caller).
std::string indexWord(const Table &table, int32_t k, const uint8_t *record, int32_t r, bool numbered);

}  // namespace zul

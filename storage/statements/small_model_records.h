// Records of model "S" tables as the statement language reads them.
//
// A model "S" table keeps each record as one word of its slot 0: for each
// field of the table's field line, in order, the field's code at the key's
// width for that field, then the record number in the table's
// record-number width (the characters for its record count; none for a
// table of one record). Its other keys hold the codes of their fields and,
// unless marked "d", the record number. A field's code is, for a field of
// a pool-value-list entry, its value index (its word number in the pool's
// value dictionary less the entry's first number) in the entry's code
// width; for any other field its packed form in base-32 characters (a
// CHARC field's packed form is the place of its text in the pool's value
// file). The table's key field is the record number and no part of a word.
//
// Slot 0 is ordered by the codes, not by record number. The word of a
// record number is found through a map of record numbers to word numbers of
// slot 0, which the statement store keeps per table: made by one read of
// slot 0, and made again when the word it names does not end in the record
// number asked for (the pool was emptied and read again meanwhile). A word
// of slot 0 that ends in a record number is that record's word: every record
// has one word there.
//
// Comparisons: a field of a value entry compares value indexes, so its
// values order as their character forms do in the value dictionary (for
// SHORT and LONG values above the field's bias, as the numbers); a value
// text that the dictionary lacks stands between the values around its
// place. Other fields compare their packed forms as records of model "L"
// tables do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/statements/plan_node.h"

namespace zul {

struct EngineState;
struct StatementStore;
struct Table;

// Where the code of a field stands in the words of a key slot.
struct CodePlace {
    int32_t offset = 0;
    int32_t width = 0;
};

// The place of field's code in the words of key slot slot of table; false
// when those words do not hold the field.
bool codePlace(const Table &table, int32_t slot, int32_t field, CodePlace &place);

// The pool-value-list entry of a field of a model "S" table, or -1.
int32_t valueEntryOf(const EngineState &state, const Table &table, int32_t field);

// The width characters a key of key slot slot holds for a value text of
// field. False when the text is no value of the field or, for a field of a
// value entry, the pool's value dictionary does not hold it (no record has
// that value). number, when given, is the whole number the text prints.
bool smallKeyCode(EngineState &state, const Table &table, int32_t field, int32_t width, const char *text,
                  std::string &code, const int64_t *number = nullptr);

// The value a residual condition on field compares with, for a value text.
void smallComparisonValue(EngineState &state, const Table &table, int32_t field, const char *text,
                          ResidualValue &value);

// The comparison rank of a stored value index (see ResidualValue::rank).
inline int64_t storedRank(uint32_t index) { return 2 * static_cast<int64_t>(index); }

// The text of a field's code (width characters at code) into out
// (kValueSlotSize bytes, cut at 255 and terminated). False when the code
// names no value (with the unpacking message when a decoder refused).
bool smallFieldText(EngineState &state, const Table &table, int32_t field, const char *code, int32_t width,
                    char *out);

// The record word (slot 0) of record r into word; false when the table has
// no such record.
bool smallRecordWord(EngineState &state, StatementStore &store, const Table &table, int32_t r, std::string &word);

}  // namespace zul

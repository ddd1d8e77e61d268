// Records of the tables and read access to field values.
//
// A model "L" table keeps its records in blocks of 1,024 record pointers:
// record r is slot r mod 1,024 of block r / 1,024, and the table has
// capacity blocks at most. Records and blocks come from the pool's arena.
// A model "S" table keeps its records as words of its dictionaries.
#pragma once

#include <cstdint>

#include "storage/tables/table_descriptor.h"

namespace zul {

struct EngineState;

// A new cleared record at the end of a model "L" table, or null when
// refused: the pool is not filled ("Попытка работать с неинициализированным
// пулом"), the table is full ("Переполнение числа записей в таблице"), or
// it is no model "L" table. A refused record is neither taken nor counted.
uint8_t *AddRecord(EngineState &state, Table &table);

// Record r of a model "L" table, or null.
inline uint8_t *tableRecord(const Table &table, int32_t r) {
    if (!table.recordBlocks || r < 0 || r >= table.recordCount) return nullptr;
    uint8_t **block = table.recordBlocks[r / kRecordsPerBlock];
    return block ? block[r % kRecordsPerBlock] : nullptr;
}

// The table whose name begins with the first three characters of name.
Table *findTable(EngineState &state, const char *name);
// The index of the field named by the first four characters of name in the
// table's field text, or -1.
int32_t findField(const Table &table, const char *name);

// The field access of the exports, on the engine state they chose (sizes
// and results as zul1.h gives them).
// The table's field names into out (ZUL_FIELD_TEXT_SIZE bytes); false when
// there is no such table.
bool tableFieldNames(EngineState &state, const char *tableName, char *out);
// The text of a value of a table's field into out (ZUL_VALUE_TEXT_SIZE
// bytes, left empty when false).
bool fieldValueText(EngineState &state, int32_t value, const char *fieldName, char *out, const char *tableName);
// The next distinct value of a field of a pool's value dictionary; false at
// the end (the next call starts again).
bool nextFieldValue(EngineState &state, int32_t pool, const char *fieldName, char *out, const char *prefix);
// The character form of a double (out: 15 bytes), and back.
int32_t doubleCharacters(double value, char *out);
int32_t doubleFromCharacters(double *out, const char *text);

}  // namespace zul

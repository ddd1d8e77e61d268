// Tables as the configuration declares them: name, record store, fields
// with their places in a record, and up to ten keys.
//
// A model "L" table keeps bit-packed records in memory; a field's widths
// are bits. A model "S" table keeps its records as dictionary words; a
// field's widths are characters (the definition's bits divided by 5,
// rounded up), and its first field may be the key field (the record
// number).
#pragma once

#include <cstdint>

#include "storage/tables/field_codecs.h"

namespace zul {

// Key slots of a table.
inline constexpr int32_t kMaxKeySlots = 10;
// Records in one record block of a model "L" table.
inline constexpr int32_t kRecordsPerBlock = 1024;
// Bytes of a table's name: up to three characters and a terminator.
inline constexpr int32_t kTableNameSize = 4;
// Bytes of a table field's name (four characters) and of a key field name.
inline constexpr int32_t kFieldNameSize = 5;
// Characters of one name in a field text: four and a separator.
inline constexpr int32_t kFieldTextStep = 5;

struct KeySlot {
    char *text;            // the key item before "[", prefixes "s", "d", "+" kept
    uint8_t *fieldIndexes; // field index + 1 of each field of the key, 0-terminated
    uint8_t *fieldWidths;  // width in characters of each field of the key
    uint8_t length;        // sum of the widths, in characters
    int32_t sizeHint;
};

struct TableField {
    char name[kFieldNameSize];
    int16_t firstWidth;   // from the packed width
    int16_t secondWidth;  // from the character width
    int16_t a;
    int16_t b;
    int32_t bytePosition;
    uint8_t bitPosition;
    uint8_t isReference;  // 1: the name is another table's key field name
    FieldCodecs codecs;
    uint8_t kindCode;
    FieldKind kind;
};

struct Table {
    char name[kTableNameSize];
    uint8_t ***recordBlocks;  // model "L": capacity entries, each null or 1,024 records
    int32_t recordCount;
    int32_t capacity;         // model "L": number of record blocks
    int32_t firstDictionary;  // index of the page set of the table's first key
    int8_t pool;
    int32_t recordLength;     // model "L": bytes; model "S": characters
    uint8_t keyCount;
    KeySlot keys[kMaxKeySlots];
    char *fieldText;          // the field names, five characters a name
    int32_t fieldCount;
    int16_t *valueIndexes;    // model "S": pool-value-list entry of each field
    char *keyFieldName;       // model "S": the key field's name, or null
    uint8_t recordNumberWidth;
    uint8_t *allFieldsTemplate;
    TableField **fields;      // fieldCount entries, in the field text's order
    uint8_t charcCount;       // fields of the kind CHARC
};

}  // namespace zul

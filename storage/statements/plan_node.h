// Plan nodes: how a statement reaches the records of one of its tables.
//
// A node either reads a range of one index dictionary (the words that begin
// with the key built from its key value slots) or scans the table's records
// 0..count-1 (or only the record a key-code value slot names). Conditions
// the key does not serve are tested on every candidate record. Each node
// has its own block buffer, so an inner level's block read never overwrites
// the block an outer level is walking.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/pages/block_range_cursor.h"
#include "zul1.h"

namespace zul {

// The field number of a table's key code: the record number.
inline constexpr int32_t kRecordNumberField = 126;
// Value slots of one statement, and the bytes of one (a value as text with
// its terminator).
inline constexpr int32_t kMaxValueSlots = ZUL_VALUE_SLOTS;
inline constexpr int32_t kValueSlotSize = ZUL_VALUE_SIZE;

// Comparison codes of conditions.
enum class Comparison : uint8_t { Less = 1, LessEqual = 2, Equal = 3, NotEqual = 4, GreaterEqual = 5, Greater = 6 };

// A condition of one table: field against the value of a value slot (a
// parameter, or a field an outer table published).
struct FieldCondition {
    int32_t field;
    Comparison sign;
    int32_t slot;
    int32_t parameter;  // input parameter number; -1 for a joined value
};

// A field of a table and a position: the value slot it publishes to, the
// output descriptor it is decoded into, or the parameter it takes.
struct FieldPosition {
    int32_t field;
    int32_t position;
};

// The value a residual condition compares with, made when its level
// starts: the stored code, or the text for a CHARC field. A field of a
// model "S" table's value entry compares ranks instead: twice a record's
// value index, against twice the index of a value text the value
// dictionary holds, or twice its place less one for a text it lacks (so
// that it stands between the values around it).
struct ResidualValue {
    bool valid = false;   // false: the value is none of the field's, no record matches
    int32_t code = 0;
    std::vector<uint8_t> packed;
    std::string text;
    bool ranked = false;
    int64_t rank = 0;
};

struct PlanNode {
    int32_t index = -1;                       // key slot chosen; -1: scan
    std::vector<FieldPosition> keyFields;     // field -> value slot, in key order
    int32_t keyLength = 0;                    // characters of the chosen key's fields in the key
    // Characters of each key field in the index's words (for a field the
    // index names twice, its last place's), and whether the key names
    // every field of the index.
    std::vector<int32_t> keyWidths;
    bool keyCoversIndex = false;
    std::vector<FieldCondition> residuals;    // tested on every candidate
    int32_t recordNumberSlot = -1;            // a scan of only the record this slot names

    // Run state, made anew each time the level starts.
    std::vector<ResidualValue> residualValues;
    std::vector<uint8_t> block;               // the range's block buffer
    std::optional<pages::BlockRangeCursor> range;  // the words of the key's range
    // A range found by one look-up of its key: a first block of a few
    // words from the key's place, read while they begin with the key (an
    // inner level of a join by a unique key finds one). When the range goes
    // on past that block, its end is looked up and the rest read as an
    // exact range. prefix is empty once the range is exact.
    std::string prefix;
    uint32_t nextWord = 0;         // number of the next word to read
    bool firstBlockRead = false;
    bool firstBlockFailed = false;  // the first block, read with the key's place, could not be read
    // Model "S": the key slot whose words the range reads (the index, or
    // slot 0 for a scan), the candidate's word of it, and the candidate's
    // record word (slot 0) once it is known.
    int32_t readSlot = -1;
    std::string word;
    std::string recordWord;
    bool haveRecordWord = false;
    int32_t nextRecord = 0;                   // scan: next record
    int32_t lastRecord = -1;                  // scan: last record
    int32_t currentRecord = -1;
    const uint8_t *record = nullptr;          // model "L": the candidate's record, taken once
    bool exhausted = false;
};

}  // namespace zul

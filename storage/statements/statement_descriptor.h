// Statement descriptors: what the parser makes of a statement text and what
// the plans and the run work from.
//
// A statement names up to five tables, in statement order (the select's
// from-list after its reordering). Every value a statement compares or
// stores is a value slot of 256 bytes: an input parameter ("?") has one, and
// a join publishes the outer table's field into one that the inner table's
// condition then reads. Field numbers are indexes in the table's field list;
// kRecordNumberField stands for the record number (the table's key code).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/statements/plan_node.h"
#include "zul1.h"

namespace zul {

struct Table;

inline constexpr int32_t kMaxStatementTables = 5;
// Cursor numbers 0..127 ("current of TUMBAR" 1..128).
inline constexpr int32_t kCursorCount = ZUL_CURSORS;

// A value slot without a noted number.
inline constexpr int64_t kNoSlotNumber = INT64_MIN;

enum class StatementKind : uint8_t { None = 0, Insert = 1, Select = 2, Update = 3, Unparsed = 4 };

// What the statement asks of one of its tables.
struct TableClause {
    Table *table = nullptr;
    std::vector<FieldCondition> conditions;
    std::vector<FieldPosition> publishes;  // field -> value slot
    std::vector<FieldPosition> outputs;    // field -> output descriptor
    std::vector<int32_t> orderBy;          // field numbers, in list order
};

struct StmtDesc {
    int8_t cursor = -1;  // select: where it notes its rows; update: the cursor it updates
    uint8_t countOnly = 0;
    uint8_t tableCount = 0;
    StatementKind kind = StatementKind::None;
    Table *tables[kMaxStatementTables] = {};
    // The engine's own copy of the statement text (a select's from-list
    // written back in its new order); the host's text is never written.
    std::string text;
    std::vector<TableClause> clauses;  // tableCount entries
    // Insert: the listed fields and the output descriptor each takes.
    // Update: the set fields and the parameter each takes.
    std::vector<FieldPosition> listed;
    int32_t parameterCount = 0;
    std::vector<int32_t> parameterSlots;  // parameter number -> value slot
    int32_t valueSlotCount = 0;
    std::vector<PlanNode> plan;  // one per table; see statement_plan.h
    // Insert: the record the values are encoded into before one is taken,
    // and whether each index's words end in record numbers (asked at the
    // first run; a table's indexes are fixed while the engine runs).
    std::vector<uint8_t> scratchRecord;
    std::vector<bool> numberedIndexes;

    // Run state of a select: the value slots, the level that delivered the
    // last row, the count of a count-only select.
    std::vector<char> values;  // valueSlotCount slots of kValueSlotSize bytes
    // The whole number a slot's text prints, where the level that published
    // it noted one (kNoSlotNumber elsewhere): an inner level's key takes it
    // without reading the text again.
    std::vector<int64_t> slotNumbers;
    int32_t level = -1;        // -1: to be started
    int64_t count = 0;
    bool finished = false;

    char *slot(int32_t n) { return values.data() + static_cast<std::size_t>(n) * kValueSlotSize; }
    // The number noted for slot n, or null.
    const int64_t *slotNumber(int32_t n) const {
        const auto i = static_cast<std::size_t>(n);
        return i < slotNumbers.size() && slotNumbers[i] != kNoSlotNumber ? &slotNumbers[i] : nullptr;
    }
};

}  // namespace zul

// The statements the engine keeps for the host's statement slots, and the
// slots themselves: the host's store at word 8 of the engine header (see
// zul1.h) holds connections x slots; the engine owns the parsed statement
// of each slot and never trusts the slot's own mark to find it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "storage/statements/statement_descriptor.h"
#include "zul1.h"

namespace zul {

struct EngineState;

struct StatementStore {
    std::map<const ZulStatementSlot *, std::unique_ptr<StmtDesc>> statements;
    // What the next stored statement takes over: its cursor (-1 none) and
    // whether it only counts.
    int32_t pendingCursor = -1;
    uint8_t pendingCount = 0;
    // The row each cursor stands on: the record of each table of the
    // select's last delivered row (tables null before any row).
    struct CursorRow {
        const Table *tables[kMaxStatementTables] = {};
        int32_t records[kMaxStatementTables] = {};
        // The record of table in the row, or -1.
        int32_t recordOf(const Table *table) const;
    };
    CursorRow cursors[kCursorCount];
    // Per model "S" table: the word number in slot 0 of each record number
    // (see small_model_records.h), made at the first need.
    std::map<const Table *, std::vector<uint32_t>> recordWords;

    // The statement of a slot, or null.
    StmtDesc *find(const ZulStatementSlot *slot);
    // Stores the statement of a slot (the one it had is freed).
    void put(const ZulStatementSlot *slot, std::unique_ptr<StmtDesc> desc);

private:
    // The slot found last and its statement: a fetch loop asks for the
    // same slot row after row.
    const ZulStatementSlot *lastSlot_ = nullptr;
    StmtDesc *lastStatement_ = nullptr;
};

// The state's statement store, made at its first use.
StatementStore &statementStore(EngineState &state);
// Frees the state's statements (the engine stops).
void releaseStatementStore(EngineState &state);

// Slot slot of connection connection of the host's store in link, or null
// when the link has no store or a number is outside it.
ZulStatementSlot *statementSlot(const uintptr_t *link, int32_t connection, int32_t slot);

}  // namespace zul

#include "storage/statements/statement_store.h"

#include "storage/engine/engine_state.h"

namespace zul {

int32_t StatementStore::CursorRow::recordOf(const Table *table) const {
    for (int32_t i = 0; i < kMaxStatementTables; ++i)
        if (table && tables[i] == table) return records[i];
    return -1;
}

StmtDesc *StatementStore::find(const ZulStatementSlot *slot) {
    if (slot && slot == lastSlot_) return lastStatement_;
    auto found = statements.find(slot);
    if (found == statements.end()) return nullptr;
    lastSlot_ = slot;
    lastStatement_ = found->second.get();
    return lastStatement_;
}

void StatementStore::put(const ZulStatementSlot *slot, std::unique_ptr<StmtDesc> desc) {
    lastSlot_ = nullptr;
    lastStatement_ = nullptr;
    statements[slot] = std::move(desc);
}

StatementStore &statementStore(EngineState &state) {
    if (!state.statementStore) {
        state.statementStore = new StatementStore();
        state.releaseStatements = releaseStatementStore;
    }
    return *state.statementStore;
}

void releaseStatementStore(EngineState &state) {
    delete state.statementStore;
    state.statementStore = nullptr;
    state.releaseStatements = nullptr;
}

ZulStatementSlot *statementSlot(const uintptr_t *link, int32_t connection, int32_t slot) {
    if (!link) return nullptr;
    const auto *store = reinterpret_cast<const ZulStatementStore *>(link[ZUL_HEADER_STATEMENTS]);
    if (!store || !store->slots || connection < 0 || connection >= store->connections || slot < 0 ||
        slot >= store->slotsPerConnection)
        return nullptr;
    ZulStatementSlot *slots = store->slots[connection];
    return slots ? &slots[slot] : nullptr;
}

}  // namespace zul

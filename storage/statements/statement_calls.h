// The statement language's operations on the host's statement slots, each
// given its engine state and the link block (the header whose word 8 holds
// the host's store). The exports (storage/exports/statements.cpp) choose
// the engine and map the outcomes to their integers.
#pragma once

#include <cstdint>

#include "storage/statements/statement_run.h"
#include "zul1.h"

namespace zul {

struct EngineState;

// Stores and parses: true when accepted; false when rejected (after the
// messages) or for a slot outside the store.
bool saveStatement(EngineState &state, const char *text, int16_t second, ZulParam *inputs, int16_t fourth,
                      ZulParam *outputs, uintptr_t *link, int32_t connection, int32_t slot);
// Stores a select unparsed; it is parsed at its first fetch.
void saveUnparsed(EngineState &state, const char *text, int16_t second, ZulParam *inputs, int16_t fourth,
                  ZulParam *outputs, uintptr_t *link, int32_t connection, int32_t slot);
// The pending cursor (a = b = 1: cursor n - 1) and count of the next stored
// statement.
void setPendingCursor(EngineState &state, int32_t a, int32_t b, int32_t n);
void setPendingCount(EngineState &state);
// Runs the slot's insert or update (a slot outside the store: Failed).
RunOutcome execStatement(EngineState &state, uintptr_t *link, int32_t connection, int32_t slot);
// Fetches the slot's select in one of the three callback forms (zul1.h):
// ZUL_FETCH_STEP one row; ZUL_FETCH_ONE one row and the slot stopped (no
// row at all is an Error unless the select counts); a callback of the host
// every row (the result: NoMore or Error). A slot outside the store: Error.
FetchOutcome getData(EngineState &state, int32_t mode, zul_fetch_fn callback, uintptr_t *link, int32_t connection,
                int32_t slot);

}  // namespace zul

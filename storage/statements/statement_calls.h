// The statement language's operations on the host's statement slots, each
// given its engine state and the link block (the header whose word 8 holds
// the host's store). The exports (storage/exports/statements.cpp) choose
// the engine and map nothing else.
#pragma once

#include <cstdint>

#include "zul1.h"

namespace zul {

struct EngineState;

// Stores and parses: 0 accepted, 1 rejected (after the messages) or a slot
// outside the store.
int32_t saveStatement(EngineState &state, const char *text, int16_t second, ZulParam *inputs, int16_t fourth,
                      ZulParam *outputs, uintptr_t *link, int32_t connection, int32_t slot);
// Stores a select unparsed; it is parsed at its first fetch.
void saveUnparsed(EngineState &state, const char *text, int16_t second, ZulParam *inputs, int16_t fourth,
                  ZulParam *outputs, uintptr_t *link, int32_t connection, int32_t slot);
// The pending cursor (a = b = 1: cursor n - 1) and count of the next stored
// statement.
void setPendingCursor(EngineState &state, int32_t a, int32_t b, int32_t n);
void setPendingCount(EngineState &state);
// Runs the slot's insert or update: 1, 0, or 2 (reported).
int32_t execStatement(EngineState &state, uintptr_t *link, int32_t connection, int32_t slot);
// Fetches the slot's select in one of the three callback forms (zul1.h).
int32_t getData(EngineState &state, int32_t mode, zul_fetch_fn callback, uintptr_t *link, int32_t connection,
                int32_t slot);

}  // namespace zul

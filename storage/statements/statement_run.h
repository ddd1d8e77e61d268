// Runs of parsed statements over the tables of model "L".
//
// A select is a nested loop over its plan nodes, the first table
// outermost; each fetch continues where the last row was found. Between
// records the host's message pump runs, and its stop message ends the
// select as if no rows were left. Insert and update run at once.
//
// Values: the input descriptors' texts are copied into the value slots
// when a select starts (cut at 255 bytes); output columns are written as
// texts into the output descriptors (cut at 255 bytes). Residual
// comparisons compare the fields' stored codes as signed 32-bit numbers
// (for AMOUNT and DOUBLE that order means nothing; "=" and "<>" of a field
// wider than 32 bits compare the whole stored form); conditions on CHARC
// fields compare the texts, byte by byte, trailing blanks dropped.
#pragma once

#include <cstdint>

#include "storage/statements/statement_descriptor.h"
#include "zul1.h"

namespace zul {

struct EngineState;
struct StatementStore;

// Results of a fetch.
enum class FetchOutcome : uint8_t { Row, NoMore, Error };

// Results of insert and update: done; failed (a message told why, or the
// values were refused); failed in the run, for which the caller shows
// "Ошибка при выполнении запроса: %s".
enum class RunOutcome : uint8_t { Done, Failed, RunFailed };

// Makes the next fetch start the select anew.
void restartSelect(StmtDesc &desc);

// The next row of a select into outputs; at NoMore a count-only select has
// its count in output 0.
FetchOutcome fetchRow(EngineState &state, StatementStore &store, StmtDesc &desc, const ZulParam *inputs,
                 const ZulParam *outputs);

// An insert of the values of outputs (the n-th listed field takes output n).
RunOutcome runInsert(EngineState &state, StmtDesc &desc, const ZulParam *outputs);

// An update with the values of inputs (set-list first, then conditions).
RunOutcome runUpdate(EngineState &state, StatementStore &store, StmtDesc &desc, const ZulParam *inputs);

}  // namespace zul

// Which engine the exports work on. Exports that take a header name their
// engine; the others work on the current one, the engine of the last header
// the engine was given, and single dictionaries on the dictionary state of
// INIT_SYST. Only the export layer reads or changes that choice: every
// function below it is given its engine state, dictionary state and folders.
#pragma once

#include <cstdint>

namespace zul {

struct EngineState;
struct DictionaryState;

struct CurrentEngine {
    uintptr_t *header = nullptr;   // the last header the engine was given
    EngineState *state = nullptr;  // its engine state, null when it has none
};

CurrentEngine &currentEngine();

// header, or the current one when it is null.
uintptr_t *headerOrCurrent(uintptr_t *header);
// Makes header (null: the current one) current and gives its engine state;
// null, changing nothing, when it has no active engine.
EngineState *selectEngine(uintptr_t *header);
// Makes header and its engine state the current ones.
void makeCurrent(uintptr_t *header);
// After the engine of header has ended: a caller's header that was current
// gives way to the system's header and state; the system's header stays
// current, with no state, until STOP_SYST.
void engineEnded(uintptr_t *header);

// The dictionary state of INIT_SYST, or null while the system is stopped.
DictionaryState *systemDictionaryState();
// The base folder of single dictionaries: the data folder of the current
// engine (whichever engine was given a header last), or, while none is
// current, a field of the dictionary layer's own.
char *currentBaseFolder();

}  // namespace zul

// Start and stop of the engine on explicit headers.
#pragma once

#include <cstdint>

namespace zul {

struct EngineState;
struct DictionaryState;

struct SystemStart {
    DictionaryState *dictionaryState = nullptr;  // null: refused
    uintptr_t *newHeader = nullptr;              // the system header, when this call made it
};

// Starts the system engine: its header, its dictionary state with the system
// folder, the configuration "*zul_arx.ini" and the dictionary layer. While
// it runs, the same dictionary state and no new header. Refused (nothing
// made) for a folder of 200 bytes or more, or when memory runs out.
SystemStart startSystem(const char *systemFolder);
// Stops the system engine: the dictionary layer first (writable dictionaries
// are written into baseFolder), then its table layer; everything is freed.
void stopSystem(const char *baseFolder);

// Starts the table layer on header from the configuration pattern; a header
// whose engine is active is left as it is. True when the header has an
// engine state afterwards.
bool startTableLayer(uintptr_t *header, const char *pattern);
// Ends the engine of header and gives back all it holds; harmless without
// one. The statement work buffer goes with the last running engine.
void endTableLayer(uintptr_t *header);

// The temporary main arena: false when one is already in force (set) or
// none is (restore). Throws OutOfMemory.
bool setTemporaryArena(EngineState &state);
bool restoreMainArena(EngineState &state);

}  // namespace zul

/*
 * Reads two header words back as typed pointers and holds the one process-wide set of engine
 * values.
 */
#include "storage/engine/engine_state.h"

#include "zul1.h"

namespace zul {

EngineGlobals &engineGlobals() {
    static EngineGlobals globals;
    return globals;
}

EngineState *engineStateOf(const uintptr_t *header) {
    // A word of 0, as endTableLayer leaves it, also gives null.
    return header ? reinterpret_cast<EngineState *>(header[ZUL_HEADER_ENGINE]) : nullptr;
}

Arena *headerArenaOf(const uintptr_t *header) {
    return header ? reinterpret_cast<Arena *>(header[ZUL_HEADER_ARENA]) : nullptr;
}

}  // namespace zul

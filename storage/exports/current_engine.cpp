#include "storage/exports/current_engine.h"

#include "storage/dict/dictionary_folders.h"
#include "storage/engine/engine_state.h"

namespace zul {

CurrentEngine &currentEngine() {
    static CurrentEngine current;
    return current;
}

uintptr_t *headerOrCurrent(uintptr_t *header) { return header ? header : currentEngine().header; }

EngineState *selectEngine(uintptr_t *header) {
    header = headerOrCurrent(header);
    EngineState *state = engineStateOf(header);
    if (state) makeCurrent(header);
    return state;
}

void makeCurrent(uintptr_t *header) {
    currentEngine().header = header;
    currentEngine().state = engineStateOf(header);
}

void engineEnded(uintptr_t *header) {
    CurrentEngine &current = currentEngine();
    if (current.header != header) return;
    uintptr_t *system = engineGlobals().systemHeader;
    if (header == system) {
        current.state = nullptr;
        return;
    }
    makeCurrent(system);
}

DictionaryState *systemDictionaryState() { return engineGlobals().systemDictionaryState; }

char *currentBaseFolder() {
    static char ownBaseFolder[kBaseFolderSize] = {};
    EngineState *state = currentEngine().state;
    return state ? state->dataFolder : ownBaseFolder;
}

}  // namespace zul

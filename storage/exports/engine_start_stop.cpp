// Exports of the section "Engine start and stop" of zul1.h. They alone
// choose the current engine: a start makes its header current, an end hands
// the choice back (see current_engine.h).
#include "storage/dict/dictionary_layer.h"
#include "storage/engine/engine_start.h"
#include "storage/engine/engine_state.h"
#include "storage/exports/current_engine.h"
#include "storage/exports/export_guard.h"
#include "zul1.h"

using zul::guarded;

ZUL_API uintptr_t INIT_SYST(const char *systemFolder) {
    return guarded(uintptr_t{0}, [&] {
        const zul::SystemStart started = zul::startSystem(systemFolder);
        if (started.newHeader) zul::makeCurrent(started.newHeader);
        return reinterpret_cast<uintptr_t>(started.dictionaryState);
    });
}

ZUL_API void STOP_SYST(void) {
    guarded([] {
        uintptr_t *system = zul::engineGlobals().systemHeader;
        zul::stopSystem(zul::currentBaseFolder());
        zul::engineEnded(system);
    });
}

ZUL_API void _INITzul(uintptr_t *header, const char *pattern) {
    guarded([&] {
        uintptr_t *h = zul::headerOrCurrent(header);
        if (zul::startTableLayer(h, pattern)) zul::makeCurrent(h);
    });
}

ZUL_API void _ENDzul(uintptr_t *header) {
    guarded([&] {
        uintptr_t *h = zul::headerOrCurrent(header);
        zul::endTableLayer(h);
        zul::engineEnded(h);
    });
}

ZUL_API int32_t _SetAlterP(uintptr_t *header) {
    zul::EngineState *state = zul::selectEngine(header);
    return state ? guarded(1, [&] { return zul::setTemporaryArena(*state) ? 0 : 1; }) : 1;
}

ZUL_API int32_t _RestAlterP(uintptr_t *header) {
    zul::EngineState *state = zul::selectEngine(header);
    return state ? guarded(1, [&] { return zul::restoreMainArena(*state) ? 0 : 1; }) : 1;
}

ZUL_API void _DWInitD(void *dictionaryState) {
    guarded([&] { zul::startDictionaryLayer(static_cast<zul::DictionaryState *>(dictionaryState)); });
}

ZUL_API void _DWEndD(void *dictionaryState) {
    guarded([&] { zul::endDictionaryLayer(static_cast<zul::DictionaryState *>(dictionaryState), zul::currentBaseFolder()); });
}

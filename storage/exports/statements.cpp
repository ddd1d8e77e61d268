// Exports of the section "Statement language" of zul1.h. Each names its
// engine by the link block (null: the current header), which it makes the
// current one; a link without an active engine gives the failure value
// (the store's results, 0 for the pending settings) and no message.
#include "storage/exports/current_engine.h"
#include "storage/exports/export_guard.h"
#include "storage/statements/statement_calls.h"
#include "zul1.h"

using zul::FetchOutcome;
using zul::guarded;
using zul::RunOutcome;

namespace {

int32_t runResult(RunOutcome r) { return r == RunOutcome::Done ? 1 : r == RunOutcome::RunFailed ? 2 : 0; }

// _ZULGetData's results: 3 a row of a stepped fetch, 1 a row or the end,
// 2 an error.
int32_t fetchResult(FetchOutcome r, zul_fetch_fn callback) {
    if (r == FetchOutcome::Error) return 2;
    return r == FetchOutcome::Row && callback == ZUL_FETCH_STEP ? 3 : 1;
}

}  // namespace

ZUL_API int32_t _saveLink(const char *text, int16_t second, ZulParam *inputs, int16_t fourth, ZulParam *outputs,
                          uintptr_t *link, int32_t connection, int32_t slot) {
    link = zul::headerOrCurrent(link);
    zul::EngineState *state = zul::selectEngine(link);
    return state ? guarded(1, [&] {
        return zul::saveStatement(*state, text, second, inputs, fourth, outputs, link, connection, slot) ? 0 : 1;
    })
                 : 1;
}

ZUL_API int32_t _saveLnk(const char *text, int16_t second, ZulParam *inputs, int16_t fourth, ZulParam *outputs,
                         uintptr_t *link, int32_t connection, int32_t slot) {
    link = zul::headerOrCurrent(link);
    zul::EngineState *state = zul::selectEngine(link);
    if (state)
        guarded([&] { zul::saveUnparsed(*state, text, second, inputs, fourth, outputs, link, connection, slot); });
    return 1;
}

ZUL_API int32_t _setCursorZUL(uintptr_t *link, int32_t a, int32_t b, int32_t n) {
    zul::EngineState *state = zul::selectEngine(link);
    if (state) guarded([&] { zul::setPendingCursor(*state, a, b, n); });
    return 0;
}

ZUL_API int32_t _GetKol(uintptr_t *link) {
    zul::EngineState *state = zul::selectEngine(link);
    if (state) guarded([&] { zul::setPendingCount(*state); });
    return 0;
}

ZUL_API int32_t _ZULexecSQL(int32_t, uintptr_t *link, int32_t connection, int32_t slot) {
    link = zul::headerOrCurrent(link);
    zul::EngineState *state = zul::selectEngine(link);
    return state ? guarded(0, [&] { return runResult(zul::execStatement(*state, link, connection, slot)); }) : 0;
}

ZUL_API int32_t _ZULGetData(int32_t mode, int32_t, uint8_t *status, int32_t, int32_t, zul_fetch_fn callback,
                            uintptr_t *link, int32_t connection, int32_t slot) {
    if (status) *status = 0;
    link = zul::headerOrCurrent(link);
    zul::EngineState *state = zul::selectEngine(link);
    return state ? guarded(2, [&] {
        return fetchResult(zul::getData(*state, mode, callback, link, connection, slot), callback);
    })
                 : 2;
}

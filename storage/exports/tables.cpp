// Exports of the section "Tables, pools and the loader" of zul1.h. The pool
// exports name their engine by header (null: the current one), which they
// make the current one; a header without an active engine gives 0 and no
// message, as hosts expect. The field exports work on the current engine.
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "storage/statements/staged_loader.h"
#include "storage/exports/current_engine.h"
#include "storage/exports/export_guard.h"
#include "storage/tables/pool_operations.h"
#include "storage/tables/table_records.h"
#include "zul1.h"

using zul::guarded;

namespace {

// 0 done, 1 refused.
int32_t poolResult(bool done) { return done ? 0 : 1; }

}  // namespace

ZUL_API int32_t _InitPull(uintptr_t *header, int32_t pool) {
    zul::EngineState *state = zul::selectEngine(header);
    return state ? guarded(1, [&] { return poolResult(zul::initPool(*state, pool)); }) : 0;
}

ZUL_API int32_t _ReadPull(uintptr_t *header, int32_t pool, const char *name) {
    zul::EngineState *state = zul::selectEngine(header);
    return state ? guarded(1, [&] { return poolResult(zul::readPool(*state, pool, name)); }) : 0;
}

ZUL_API int32_t _WritePull(uintptr_t *header, int32_t pool, const char *name) {
    zul::EngineState *state = zul::selectEngine(header);
    return state ? guarded(1, [&] { return poolResult(zul::writePool(*state, pool, name)); }) : 0;
}

ZUL_API int32_t _PlanPull(uintptr_t *header, int32_t pool, const char *name, const char *list) {
    zul::EngineState *state = zul::selectEngine(header);
    return state ? guarded(1, [&] { return poolResult(zul::planPool(*state, pool, name, list)); }) : 0;
}

ZUL_API int32_t _FreePull(uintptr_t *header, int32_t pool) {
    zul::EngineState *state = zul::selectEngine(header);
    return state ? guarded(1, [&] { return poolResult(zul::freePool(*state, pool)); }) : 0;
}

ZUL_API int32_t _GetFieldsTbl(const char *tableName, char *out) {
    zul::EngineState *state = zul::currentEngine().state;
    return state ? guarded(0, [&] { return zul::tableFieldNames(*state, tableName, out) ? 1 : 0; }) : 0;
}

ZUL_API int32_t _GetZnField(int32_t value, const char *fieldName, char *out, const char *tableName) {
    if (out) out[0] = '\0';
    zul::EngineState *state = zul::currentEngine().state;
    return state ? guarded(0, [&] { return zul::fieldValueText(*state, value, fieldName, out, tableName) ? 1 : 0; })
                 : 0;
}

ZUL_API int32_t _GetZNpzn(int32_t pool, const char *fieldName, char *out, const char *prefix) {
    zul::EngineState *state = zul::currentEngine().state;
    return state ? guarded(0, [&] { return zul::nextFieldValue(*state, pool, fieldName, out, prefix) ? 1 : 0; }) : 0;
}

ZUL_API int32_t _KodrDouble(double value, char *out) {
    return guarded(0, [&] { return zul::doubleCharacters(value, out); });
}

ZUL_API int32_t _UncdrDouble(double *out, const char *text) {
    return guarded(0, [&] { return zul::doubleFromCharacters(out, text); });
}

// The staged loader: "ZUL не активен" under the export's name when the
// header has no active engine.
namespace {

zul::EngineState *loaderEngine(uintptr_t *header, const char *caption) {
    zul::EngineState *state = zul::selectEngine(header);
    if (!state) zul::ErrorBox(zul::msg::kZulNotActive, caption);
    return state;
}

// The host value of the last _LoadZULFFile: kept, not interpreted.
int32_t loadHostValue = 0;

}  // namespace

ZUL_API int32_t _StartLoadZUL(uintptr_t *header, const char *poolText, const char *name) {
    zul::EngineState *state = loaderEngine(header, zul::msg::kStartLoadCaption);
    return state ? guarded(0, [&] {
        return zul::startLoadRun(*state, poolText, name, zul::msg::kStartLoadCaption) ? 1 : 0;
    })
                 : 0;
}

ZUL_API int32_t _EndLoadZUL(uintptr_t *header) {
    zul::EngineState *state = loaderEngine(header, zul::msg::kEndLoadCaption);
    return state ? guarded(0, [&] { return zul::endLoadRun(*state) ? 1 : 0; }) : 0;
}

ZUL_API int32_t _LoadZULFFile(uintptr_t *header, void *window, int32_t quietNewValues, char *progressText,
                              int32_t hostValue) {
    zul::EngineState *state = loaderEngine(header, zul::msg::kLoadCaption);
    if (!state) return 0;
    loadHostValue = hostValue;
    const zul::LoadProgress progress{window, progressText};
    return guarded(0, [&] { return zul::runLoad(*state, progress, quietNewValues) ? 1 : 0; });
}

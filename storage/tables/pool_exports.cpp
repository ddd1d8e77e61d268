// The pool exports: a pool is filled empty (_InitPull) or from its pool file
// (_ReadPull), written back (_WritePull) and emptied (_FreePull).
//
// Every export takes the engine header first (null: the current one) and
// makes it the current one. A header without an active engine gives 0 and
// no message, as the hosts expect of these calls; every refusal gives 1
// with a message whose caption is the export's name.
#include <string>

#include "common/system_files.h"
#include "storage/engine/engine_state.h"
#include "storage/base/error_box.h"
#include "storage/tables/pool_exports.h"
#include "storage/tables/pool_file.h"
#include "storage/tables/pool_store.h"
#include "storage/base/messages.h"
#include "zul1.h"

namespace zul {

EngineState *selectEngine(uintptr_t *header) {
    EngineGlobals &g = engineGlobals();
    if (!header) header = g.currentHeader;
    EngineState *state = engineStateOf(header);
    if (!state) return nullptr;
    g.currentHeader = header;
    g.currentState = state;
    return state;
}

bool checkPool(const EngineState &state, int32_t pool, const char *caption, bool mustBeEmpty) {
    if (!knownPool(state, pool)) {
        ErrorBox(msg::kBadPoolNumber, caption);
        return false;
    }
    if (mustBeEmpty && !state.poolEmpty[pool]) {
        ErrorBox(msg::kPoolNotFree, caption);
        return false;
    }
    return true;
}

std::string dataFile(const EngineState &state, const char *name) {
    return std::string(state.dataFolder) + (name ? name : "");
}

}  // namespace zul

using zul::EngineState;

ZUL_API int32_t _InitPull(uintptr_t *header, int32_t pool) {
    EngineState *state = zul::selectEngine(header);
    if (!state) return 0;
    if (!zul::checkPool(*state, pool, zul::msg::kInitPullCaption, true)) return 1;
    try {
        zul::openPool(*state, pool);
        int32_t d = zul::poolFirstPageSet(*state, pool);
        if (state->poolModel[pool] == zul::PoolModel::S) zul::makeEmptyPageSet(*state, pool, d);
        for (int32_t t = zul::poolFirstTableIndex(*state, pool); t < zul::poolEndTableIndex(*state, pool); ++t) {
            const zul::Table &table = *state->tables[t];
            for (int32_t slot = 0; slot < table.keyCount; ++slot)
                zul::makeEmptyPageSet(*state, pool, table.firstDictionary + slot);
        }
    } catch (const zul::OutOfMemory &) {
        zul::releasePool(*state, pool);
        return 1;
    }
    return 0;
}

ZUL_API int32_t _ReadPull(uintptr_t *header, int32_t pool, const char *name) {
    EngineState *state = zul::selectEngine(header);
    if (!state) return 0;
    if (!zul::checkPool(*state, pool, zul::msg::kReadPullCaption, true)) return 1;
    const std::string path = zul::dataFile(*state, name);
    std::FILE *file = dbe::openFile(path, "rb");
    if (!file) return 1;
    // The value file beside it ("b" after the name) may be missing.
    state->poolFiles[pool] = dbe::openFile(path + "b", "rb");
    state->poolSourceFiles[pool] = file;
    zul::PoolFileResult result = zul::PoolFileResult::Damaged;
    try {
        zul::openPool(*state, pool);
        result = zul::readPoolFile(*state, pool, file, false, nullptr);
    } catch (const zul::OutOfMemory &) {
        zul::releasePool(*state, pool);
        return 1;
    }
    if (result != zul::PoolFileResult::Read) {
        zul::ErrorBox(zul::formatMessage(zul::msg::kPoolFileDamaged, path.c_str()), zul::msg::kReadPullCaption);
        zul::releasePool(*state, pool);
        return 1;
    }
    return 0;
}

ZUL_API int32_t _WritePull(uintptr_t *header, int32_t pool, const char *name) {
    EngineState *state = zul::selectEngine(header);
    if (!state) return 0;
    if (!zul::checkPool(*state, pool, zul::msg::kWritePullCaption, false)) return 1;
    if (state->poolEmpty[pool]) {
        zul::ErrorBox(zul::msg::kPoolNotInitialised, zul::msg::kWritePullCaption);
        return 1;
    }
    const std::string path = zul::dataFile(*state, name);
    bool written = false;
    try {
        // The old file stays whole until the new one is complete; the pool
        // may still be reading pages from it.
        dbe::ReplacementFile out(path);
        written = out.file() && zul::writePoolFile(*state, pool, out.file()) && out.commit();
    } catch (const zul::OutOfMemory &) {
        written = false;
    }
    if (!written) {
        zul::ErrorBox(zul::formatMessage(zul::msg::kPoolFileNotWritten, path.c_str()), zul::msg::kWritePullCaption);
        return 1;
    }
    return 0;
}

ZUL_API int32_t _FreePull(uintptr_t *header, int32_t pool) {
    EngineState *state = zul::selectEngine(header);
    if (!state) return 0;
    if (!zul::checkPool(*state, pool, zul::msg::kFreePullCaption, false)) return 1;
    zul::releasePool(*state, pool);
    return 0;
}

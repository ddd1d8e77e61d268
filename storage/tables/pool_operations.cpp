// The pool operations: a pool is filled empty (_InitPull) or from its pool
// file (_ReadPull), written back (_WritePull) and emptied (_FreePull), on
// the engine state the export chose. Every refusal shows a message whose
// caption is the export's name.
#include <string>

#include "common/system_files.h"
#include "storage/engine/engine_state.h"
#include "storage/base/error_box.h"
#include "storage/tables/pool_operations.h"
#include "storage/tables/pool_file.h"
#include "storage/tables/pool_store.h"
#include "storage/base/messages.h"

namespace zul {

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

PoolRelease::~PoolRelease() {
    if (!kept_) releasePool(state_, pool_);
}

bool initPool(EngineState &state, int32_t pool) {
    if (!checkPool(state, pool, msg::kInitPullCaption, true)) return false;
    PoolRelease release(state, pool);
    openPool(state, pool);
    int32_t d = poolFirstPageSet(state, pool);
    if (state.poolModel[pool] == PoolModel::S) makeEmptyPageSet(state, pool, d);
    for (int32_t t = poolFirstTableIndex(state, pool); t < poolEndTableIndex(state, pool); ++t) {
        const Table &table = *state.tables[t];
        for (int32_t slot = 0; slot < table.keyCount; ++slot)
            makeEmptyPageSet(state, pool, table.firstDictionary + slot);
    }
    release.keep();
    return true;
}

bool readPool(EngineState &state, int32_t pool, const char *name) {
    if (!checkPool(state, pool, msg::kReadPullCaption, true)) return false;
    const std::string path = dataFile(state, name);
    std::FILE *file = dbe::openFile(path, "rb");
    if (!file) return false;
    // The value file beside it ("b" after the name) may be missing.
    state.poolFiles[pool] = dbe::openFile(path + "b", "rb");
    state.poolSourceFiles[pool] = file;
    PoolRelease release(state, pool);
    openPool(state, pool);
    if (readPoolFile(state, pool, file, false, nullptr) != PoolFileResult::Read) {
        ErrorBox(formatMessage(msg::kPoolFileDamaged, path.c_str()), msg::kReadPullCaption);
        return false;
    }
    release.keep();
    return true;
}

bool writePool(EngineState &state, int32_t pool, const char *name) {
    if (!checkPool(state, pool, msg::kWritePullCaption, false)) return false;
    if (state.poolEmpty[pool]) {
        ErrorBox(msg::kPoolNotInitialised, msg::kWritePullCaption);
        return false;
    }
    const std::string path = dataFile(state, name);
    // The old file stays whole until the new one is complete; the pool may
    // still be reading pages from it.
    dbe::ReplacementFile out(path);
    if (!out.file() || !writePoolFile(state, pool, out.file()) || !out.commit()) {
        ErrorBox(formatMessage(msg::kPoolFileNotWritten, path.c_str()), msg::kWritePullCaption);
        return false;
    }
    return true;
}

bool freePool(EngineState &state, int32_t pool) {
    if (!checkPool(state, pool, msg::kFreePullCaption, false)) return false;
    releasePool(state, pool);
    return true;
}

}  // namespace zul

// Start and stop of the engine: the system engine of INIT_SYST / STOP_SYST,
// the table layer of _INITzul / _ENDzul on a header, and the temporary main
// arena of _SetAlterP / _RestAlterP. Which header is the current one is the
// export layer's business: nothing here reads or sets it.
//
// A header's engine state is carved once from its header arena (it is the
// arena's first block, at the start of its first chunk) and reused by every
// later start on the same header, so that starting and stopping the same
// header again and again needs no more memory.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/host_hooks.h"
#include "common/system_files.h"
#include "storage/dict/dictionary_layer.h"
#include "storage/dict/dictionary_state.h"
#include "storage/engine/engine_start.h"
#include "storage/engine/configuration_reader.h"
#include "storage/engine/engine_state.h"
#include "storage/base/error_box.h"
#include "storage/tables/pool_store.h"
#include "storage/base/messages.h"
#include "storage/pages/page_set.h"
#include "zul1.h"

namespace zul {
namespace {

// The configuration a started system looks for.
constexpr const char *kSystemConfiguration = "*zul_arx.ini";

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

// The page sets of the pools and dictionary sets, all empty.
void createPageSets(EngineState &state) {
    auto *sets = static_cast<pages::PageSet *>(
        state.mainArena.allocZeroed(static_cast<int32_t>(sizeof(pages::PageSet)) * state.pageSetCount));
    for (int32_t d = 0; d < state.pageSetCount; ++d) new (&sets[d]) pages::PageSet();
    state.pageSets = sets;
}

// Gives back what the state holds: open files, pool arenas, the dictionary
// set arena, the main arena (and the saved one while a temporary arena is
// in force). The state's own memory stays with the header arena.
void releaseState(EngineState &state) {
    for (int32_t p = 0; p < kPoolCount; ++p) releasePool(state, p);
    // A load run left open is closed; its run file stays as far as written.
    if (state.loadRun.runFile) std::fclose(state.loadRun.runFile);
    if (state.loadRun.rawFile) std::fclose(state.loadRun.rawFile);
    state.loadRun = LoadRun{};
    if (state.setArena.initialised()) state.setArena.free();
    if (state.temporaryArena && state.savedMainArena.initialised()) state.savedMainArena.free();
    state.temporaryArena = 0;
    state.mainArena.free();
}

}  // namespace

void endTableLayer(uintptr_t *header) {
    EngineState *state = engineStateOf(header);
    if (!state) return;
    EngineGlobals &g = engineGlobals();
    // The work buffer stays while another engine still runs.
    if (--g.runningEngines == 0) {
        std::free(g.statementWork);
        g.statementWork = nullptr;
        g.statementWorkIndex = -1;
    }

    releaseState(*state);
    if (state->releaseStatements) state->releaseStatements(*state);
    const bool ownsArena = state->ownsHeaderArena != 0;
    header[ZUL_HEADER_ENGINE] = 0;
    if (ownsArena) {
        Arena *arena = headerArenaOf(header);
        arena->free();
        delete arena;
        header[ZUL_HEADER_ARENA] = 0;
    }
}

namespace {

// Starts the table layer on header. False when memory ran out; the header
// is then as before (no engine state).
bool startEngine(uintptr_t *header, const char *pattern) {
    EngineGlobals &g = engineGlobals();
    Arena *headerArena = headerArenaOf(header);
    bool ownsArena = false;
    if (!headerArena) {
        headerArena = new (std::nothrow) Arena();
        if (!headerArena) {
            showLowMemory();
            return false;
        }
        try {
            headerArena->init(Arena::kHeaderCapacity);
        } catch (const OutOfMemory &) {
            delete headerArena;
            return false;
        }
        header[ZUL_HEADER_ARENA] = reinterpret_cast<uintptr_t>(headerArena);
        ownsArena = true;
    }

    void *memory = nullptr;
    try {
        memory = headerArena->chunkCount() > 0 ? headerArena->chunk(0)
                                               : headerArena->allocZeroed(static_cast<int32_t>(sizeof(EngineState)));
    } catch (const OutOfMemory &) {
        if (ownsArena) {
            headerArena->free();
            delete headerArena;
            header[ZUL_HEADER_ARENA] = 0;
        }
        return false;
    }
    auto *state = new (memory) EngineState();
    state->ownsHeaderArena = ownsArena ? 1 : 0;
    header[ZUL_HEADER_ENGINE] = reinterpret_cast<uintptr_t>(state);
    ++g.runningEngines;
    if (header == g.systemHeader) state->dictionaryState = g.systemDictionaryState;

    try {
        state->mainArena.init(Arena::kMainCapacity);
        for (uint8_t &empty : state->poolEmpty) empty = 1;
        state->dateTypeIndex = -1;

        std::string path = pattern ? dbe::findConfigFile(pattern) : std::string();
        std::unique_ptr<std::FILE, FileCloser> file(path.empty() ? nullptr : std::fopen(path.c_str(), "rb"));
        if (file) {
            readConfiguration(*state, file.get());
        } else {
            ErrorBox(formatMessage(msg::kConfigNotFound, pattern ? pattern : ""), msg::kInitZulCaption);
            configureEmpty(*state);
        }
        createPageSets(*state);
        if (!g.statementWork) {
            g.statementWork = static_cast<char *>(std::malloc(kStatementWorkSize));
            if (!g.statementWork) {
                showLowMemory();
                throw OutOfMemory{};
            }
            g.statementWorkIndex = -1;
        }
        return true;
    } catch (const OutOfMemory &) {
    } catch (const std::bad_alloc &) {
        showLowMemory();
    }
    endTableLayer(header);
    return false;
}

}  // namespace

SystemStart startSystem(const char *systemFolder) {
    EngineGlobals &g = engineGlobals();
    if (g.systemHeader) return {g.systemDictionaryState, nullptr};
    const char *folder = systemFolder ? systemFolder : "";
    const std::size_t length = ::strnlen(folder, kSystemFolderSize);
    if (length >= kSystemFolderSize) {
        ErrorBox(formatMessage(msg::kSystemPathTooLong, folder), msg::kInitSystCaption);
        return {};
    }

    auto *header = static_cast<uintptr_t *>(std::calloc(ZUL_HEADER_WORDS, sizeof(uintptr_t)));
    auto *dictionaryState = static_cast<DictionaryState *>(std::calloc(1, sizeof(DictionaryState)));
    auto *headerArena = new (std::nothrow) Arena();
    bool ok = header && dictionaryState && headerArena;
    if (ok) {
        try {
            headerArena->init(Arena::kHeaderCapacity);
        } catch (...) {
            ok = false;
        }
    } else {
        showLowMemory();
    }
    if (ok) {
        header[ZUL_HEADER_ARENA] = reinterpret_cast<uintptr_t>(headerArena);
        std::memcpy(dictionaryState->systemFolder, folder, length + 1);
        g.systemHeader = header;
        g.systemDictionaryState = dictionaryState;
        ok = startEngine(header, kSystemConfiguration);
    }
    if (!ok) {
        g.systemHeader = nullptr;
        g.systemDictionaryState = nullptr;
        if (headerArena) headerArena->free();
        delete headerArena;
        std::free(dictionaryState);
        std::free(header);
        return {};
    }
    startDictionaryLayer(dictionaryState);
    return {dictionaryState, header};
}

void stopSystem(const char *baseFolder) {
    EngineGlobals &g = engineGlobals();
    uintptr_t *header = g.systemHeader;
    if (!header) return;
    // The dictionaries are saved while the engine is still whole.
    endDictionaryLayer(g.systemDictionaryState, baseFolder);
    endTableLayer(header);
    std::free(g.systemDictionaryState);
    Arena *arena = headerArenaOf(header);
    if (arena) {
        arena->free();
        delete arena;
    }
    std::free(header);
    g.systemHeader = nullptr;
    g.systemDictionaryState = nullptr;
}

bool startTableLayer(uintptr_t *header, const char *pattern) {
    if (!header) return false;
    // Already started: nothing changes.
    if (engineStateOf(header)) return true;
    return startEngine(header, pattern);
}

bool setTemporaryArena(EngineState &state) {
    if (state.temporaryArena) return false;
    Arena temporary;
    temporary.init(Arena::kTemporaryCapacity);
    state.savedMainArena = state.mainArena;
    state.mainArena = temporary;
    state.temporaryArena = 1;
    return true;
}

bool restoreMainArena(EngineState &state) {
    if (!state.temporaryArena) return false;
    state.mainArena.free();
    state.mainArena = state.savedMainArena;
    state.savedMainArena = Arena();
    state.temporaryArena = 0;
    return true;
}

}  // namespace zul

// Start and stop of the dictionary layer, and the open and close of single
// dictionaries.
#include "storage/dict/dictionary_layer.h"

#include <cstring>
#include <new>

#include "common/host_hooks.h"
#include "storage/dict/dictionary_file.h"
#include "storage/dict/dictionary_folders.h"
#include "storage/dict/dictionary_journal.h"
#include "storage/engine/engine_state.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "zul1.h"

namespace zul {

namespace {

void freeSlot(DictSlot &slot) {
    if (std::FILE *file = slotFile(slot.pageSet)) std::fclose(file);
    slot.pageSet = pages::PageSet{};
    slot.journalled = 0;
    if (slot.arena.initialised()) slot.arena.free();
    slot.name[0] = '\0';
}

}  // namespace

DictionaryState *moduleDictionaryState() { return engineGlobals().systemDictionaryState; }

int32_t openDictionary(DictionaryState *state, const char *base, int32_t mode) {
    DictTable *table = tableOf(state);
    if (!table || !baseNameFits(base)) return -2;
    for (const DictSlot &slot : table->slots)
        if (slot.isOpen() && std::strcmp(slot.name, base) == 0) return -1;
    const auto fileName = dictionaryFileName(*state, base);
    if (!fileName || base[0] == '\0') return -2;

    int32_t handle = 0;
    while (handle < kSlotCount && table->slots[handle].isOpen()) ++handle;
    if (handle == kSlotCount) return -2;
    DictSlot &slot = table->slots[handle];

    const bool readOnly = mode != 0;
    LoadResult loaded = LoadResult::Damaged;
    try {
        slot.arena.init(kSlotArenaCapacity);
        loaded = loadDictionaryFile(slot.pageSet, slot.arena, *fileName, readOnly,
                                    mode == 1 && state->nonEmptyCheck != 0, base);
    } catch (const OutOfMemory &) {
        loaded = LoadResult::Damaged;
    } catch (const std::bad_alloc &) {
        loaded = LoadResult::Damaged;
    }
    if (loaded == LoadResult::Damaged || (readOnly && loaded == LoadResult::NoFile)) {
        freeSlot(slot);
        return -2;
    }
    std::memcpy(slot.name, base, std::strlen(base) + 1);
    attachJournal(*table, slot, *state);
    return handle;
}

void closeDictionary(DictionaryState *state, int32_t handle) {
    DictTable *table = tableOf(state);
    DictSlot *slot = openSlot(table, handle);
    if (!slot) return;
    if (!slot->pageSet.readOnly) {
        // The folder is the one in force now: a _SET_PRNT since the open
        // moves the saved file.
        bool saved = false;
        if (const auto fileName = dictionaryFileName(*state, slot->name)) {
            try {
                saved = saveDictionaryFile(slot->pageSet, *fileName);
            } catch (...) {
                saved = false;
            }
        }
        if (!saved) ErrorBox(slot->name, msg::kSaveDictionaryCaption);
    }
    if (table->enumeration.handle == handle) table->enumeration.count = -1;
    freeSlot(*slot);
}

}  // namespace zul

ZUL_API void _DWInitD(void *dictionaryState) {
    auto *state = static_cast<zul::DictionaryState *>(dictionaryState);
    if (!state || state->table) return;
    state->table = new (std::nothrow) zul::DictTable();
    if (!state->table) dbe::showMessage(zul::msg::kLowMemory, zul::msg::kLowMemoryCaption, dbe::kStylePlain);
}

ZUL_API void _DWEndD(void *dictionaryState) {
    auto *state = static_cast<zul::DictionaryState *>(dictionaryState);
    zul::DictTable *table = zul::tableOf(state);
    if (!table) return;
    for (int32_t h = 0; h < zul::kSlotCount; ++h) zul::closeDictionary(state, h);
    zul::closeJournal(*table);
    delete table;
    state->table = nullptr;
}

ZUL_API int32_t _DWSLVinit(const char *base, int32_t mode, void *dictionaryState) {
    try {
        return zul::openDictionary(static_cast<zul::DictionaryState *>(dictionaryState), base, mode);
    } catch (...) {
        return -2;
    }
}

ZUL_API void _DWSLVend(int32_t handle, void *dictionaryState) {
    try {
        zul::closeDictionary(static_cast<zul::DictionaryState *>(dictionaryState), handle);
    } catch (...) {
    }
}

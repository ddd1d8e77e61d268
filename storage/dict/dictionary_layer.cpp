// Start and stop of the dictionary layer, and the open and close of single
// dictionaries.
#include "storage/dict/dictionary_layer.h"

#include <cstring>
#include <new>

#include "common/host_hooks.h"
#include "storage/dict/dictionary_file.h"
#include "storage/dict/dictionary_folders.h"
#include "storage/dict/dictionary_journal.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"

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

int32_t openDictionary(DictionaryState *state, const char *baseFolder, const char *base, int32_t mode) {
    DictTable *table = tableOf(state);
    if (!table || !baseNameFits(base)) return -2;
    for (const DictSlot &slot : table->slots)
        if (slot.isOpen() && std::strcmp(slot.name, base) == 0) return -1;
    const auto fileName = dictionaryFileName(*state, baseFolder, base);
    if (!fileName || base[0] == '\0') return -2;

    int32_t handle = 0;
    while (handle < kSlotCount && table->slots[handle].isOpen()) ++handle;
    if (handle == kSlotCount) return -2;
    DictSlot &slot = table->slots[handle];

    const bool readOnly = mode != 0;
    LoadResult loaded = LoadResult::Damaged;
    // A slot whose load ran out of memory is freed again: the open attached
    // nothing.
    try {
        slot.arena.init(kSlotArenaCapacity);
        loaded = loadDictionaryFile(slot.pageSet, slot.arena, *fileName, readOnly,
                                    mode == 1 && state->nonEmptyCheck != 0, base);
    } catch (...) {
        freeSlot(slot);
        throw;
    }
    if (loaded == LoadResult::Damaged || (readOnly && loaded == LoadResult::NoFile)) {
        freeSlot(slot);
        return -2;
    }
    std::memcpy(slot.name, base, std::strlen(base) + 1);
    attachJournal(*table, slot, *state);
    return handle;
}

void closeDictionary(DictionaryState *state, const char *baseFolder, int32_t handle) {
    DictTable *table = tableOf(state);
    DictSlot *slot = openSlot(table, handle);
    if (!slot) return;
    if (!slot->pageSet.readOnly) {
        // The folder is the one in force now: a _SET_PRNT since the open
        // moves the saved file.
        // A save that ran out of memory fails like any other: the old file
        // stays, and the slot is freed all the same.
        bool saved = false;
        if (const auto fileName = dictionaryFileName(*state, baseFolder, slot->name)) {
            try {
                saved = saveDictionaryFile(slot->pageSet, *fileName);
            } catch (...) {
                saved = false;
            }
        }
        if (!saved) ErrorBox(slot->name, msg::kSaveDictionaryCaption);
    }
    if (table->enumeration.handle == handle) table->enumeration.cursor.stop();
    freeSlot(*slot);
}

void startDictionaryLayer(DictionaryState *state) {
    if (!state || state->table) return;
    state->table = new (std::nothrow) DictTable();
    if (!state->table) showLowMemory();
}

void endDictionaryLayer(DictionaryState *state, const char *baseFolder) {
    DictTable *table = tableOf(state);
    if (!table) return;
    for (int32_t h = 0; h < kSlotCount; ++h) closeDictionary(state, baseFolder, h);
    closeJournal(*table);
    delete table;
    state->table = nullptr;
}

void slotName(DictionaryState *state, char *buffer, int32_t handle) {
    DictSlot *slot = openSlot(tableOf(state), handle);
    if (!slot || !buffer) return;
    std::memcpy(buffer, slot->name, std::strlen(slot->name) + 1);
}

int32_t slotOfName(DictionaryState *state, const char *base, int32_t *handle) {
    DictTable *table = tableOf(state);
    if (!table || !base) return -1;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        const DictSlot &slot = table->slots[i];
        if (slot.isOpen() && std::strcmp(slot.name, base) == 0) {
            if (handle) *handle = i;
            return static_cast<int8_t>(slot.pageSet.readOnly);
        }
    }
    return -1;
}

}  // namespace zul

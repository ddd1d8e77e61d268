/*
 * Finds the table, its slots and their files, answering null whenever the thing asked for is
 * absent, so callers need test only the returned pointer.
 */
#include "storage/dict/dictionary_table.h"

#include <cstring>

namespace zul {

DictTable *tableOf(void *dictionaryState) {
    return dictionaryState ? static_cast<DictionaryState *>(dictionaryState)->table : nullptr;
}

DictSlot *openSlot(DictTable *table, int32_t handle) {
    if (!table || handle < 0 || handle >= kSlotCount) return nullptr;
    DictSlot &slot = table->slots[handle];
    return slot.isOpen() ? &slot : nullptr;
}

DictSlot *slotNamed(DictTable *table, const char *base) {
    if (!table || !base) return nullptr;
    for (DictSlot &slot : table->slots)
        if (slot.isOpen() && std::strcmp(slot.name, base) == 0) return &slot;
    return nullptr;
}

std::FILE *slotFile(const pages::PageSet &set) {
    // The file field can hold the memory-only mark instead of a stream, hence the test before the
    // cast.
    return set.hasFile() ? reinterpret_cast<std::FILE *>(set.file) : nullptr;
}

}  // namespace zul

#include "storage/dict/dictionary_table.h"

namespace zul {

DictTable *tableOf(void *dictionaryState) {
    return dictionaryState ? static_cast<DictionaryState *>(dictionaryState)->table : nullptr;
}

DictSlot *openSlot(DictTable *table, int32_t handle) {
    if (!table || handle < 0 || handle >= kSlotCount) return nullptr;
    DictSlot &slot = table->slots[handle];
    return slot.isOpen() ? &slot : nullptr;
}

std::FILE *slotFile(const pages::PageSet &set) {
    return set.hasFile() ? reinterpret_cast<std::FILE *>(set.file) : nullptr;
}

}  // namespace zul

#include "storage/dict/slot_dispatch.h"

#include "storage/pages/page_cache.h"
#include "storage/pages/page_format.h"

namespace zul {

pages::DictionaryEngine &dictionaryEngine() {
    static pages::DictionaryEngine engine;
    return engine;
}

SlotContext &slotContext() {
    static SlotContext context;
    return context;
}

bool SlotContext::readPageData(const pages::PageSet &set, uint16_t, uint32_t offset, uint8_t *destination,
                               uint32_t size) {
    std::FILE *file = slotFile(set);
    if (!file) return false;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(destination, 1, size, file) == size;
}

Result runOnSlot(DictTable &table, int32_t handle, uint16_t operation, const char *text, uint32_t number,
                  uint8_t **blockCell) {
    uint32_t start = number;
    pages::DictRequest request;
    request.operation = operation;
    request.result = &start;
    request.text = text;
    request.blockCell = blockCell;
    request.pageSet = &table.slots[handle].pageSet;
    return pages::dispatch(dictionaryEngine(), request, slotContext());
}

const uint8_t *headerPage(const DictSlot &slot) {
    const pages::PageSet &set = slot.pageSet;
    if (set.segmentCount <= 0 || !set.lastPage || set.lastPage[0] < 0 || !set.pages || !set.pages[0] ||
        set.pageSlots[0] == 0)
        return nullptr;
    return set.pages[0][0];
}

uint32_t workingRootWordCount(DictTable &table, int32_t handle) {
    DictSlot &slot = table.slots[handle];
    const uint8_t *header = headerPage(slot);
    if (!header || pages::usedLength(header) < pages::kRootHead) return 0;
    const uint16_t selector = dictionaryEngine().segmentSelector;
    if (pages::get16(header + pages::kOffSegmentLimit) != 0 || selector == 0)
        return pages::get32(header + pages::kOffWordCount);
    // The caller chooses the segment: its own root page counts. A segment
    // that does not exist holds no word.
    pages::PageCache cache(slot.pageSet, slotContext());
    const uint8_t *root = cache.fetchExisting(selector, 0);
    if (!root || pages::usedLength(root) < pages::kRootHead) return 0;
    return pages::get32(root + pages::kOffWordCount);
}

int32_t dictionaryType(const DictSlot &slot) {
    const uint8_t *header = headerPage(slot);
    if (!header || pages::usedLength(header) <= pages::kOffKind) return 0;
    const int32_t kind = header[pages::kOffKind] == 1 ? 10 : 0;
    const uint8_t mode = header[pages::kOffMode];
    return kind + (mode == 1 ? 1 : mode == 2 ? 2 : 0);
}

}  // namespace zul

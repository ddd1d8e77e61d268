// Running page-store requests on the slot of a single dictionary.
//
// Every word operation on a slot names the slot's page set in the request
// block; the set carries the slot's arena, so pages the page store
// allocates come from it, and pages not yet in memory are read from the
// slot's open file. The result block and the segment selector are
// module-wide: one request runs at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/base/limits.h"
#include "storage/base/result.h"
#include "storage/dict/dictionary_table.h"
#include "storage/pages/dictionary_request.h"

namespace zul {

// The page store's module-wide state: result block, segment selector, block
// limit and the walks' scratch space.
pages::DictionaryEngine &dictionaryEngine();
inline pages::DictResult &dictResult() { return dictionaryEngine().result; }


// What the page store reaches of the dictionary layer: the pages a slot's
// file still holds.
class SlotContext : public pages::PageStoreContext {
public:
    bool readPageData(const pages::PageSet &set, uint16_t segment, uint32_t offset, uint8_t *destination,
                      uint32_t size) override;
};

SlotContext &slotContext();

// One request on the slot of handle (which must be open). number is the word
// number of the reads by number and the block restores; blockCell points at
// the cell holding the block buffer's address. The dispatcher's result; its
// texts and numbers are in dictResult().
Result runOnSlot(DictTable &table, int32_t handle, uint16_t operation, const char *text,
                  uint32_t number = 0, uint8_t **blockCell = nullptr);

// The header page of a slot (page 0 of segment 0), or null when the
// dictionary has no pages.
const uint8_t *headerPage(const DictSlot &slot);

// Word count of the working root page: page 0 of the selected segment in a
// dictionary whose segments the caller chooses, else the header page.
uint32_t workingRootWordCount(DictTable &table, int32_t handle);

// Dictionary type: 0 without pages; else 10 for kind 1, plus the text mode
// 1 or 2.
int32_t dictionaryType(const DictSlot &slot);

}  // namespace zul

/*
 * Moves the range, block and cursor state that nextText drives, with one prepareBlock per refill
 * and one deliver per word.
 */
#include "storage/dict/block_enumeration.h"

#include <cstring>

#include "storage/pages/page_format.h"

namespace zul {

void BlockEnumeration::start(int32_t first, int32_t last) {
    next = first;
    remaining = last - first + 1;
    index = 0;
    cursor = nullptr;
    // 0 makes the first nextText fetch a block; 5..4 gives remaining 0, hence idle.
    count = remaining > 0 ? 0 : -1;
}

void BlockEnumeration::prepareBlock() {
    pages::put16(block, static_cast<uint32_t>(capacity));
    block[2] = 0;
    block[3] = 0;
    index = 0;
    count = 0;
    cursor = reinterpret_cast<const char *>(block + 2);
}

const char *BlockEnumeration::deliver() {
    ++index;
    const char *text = cursor;
    cursor += std::strlen(cursor) + 1;
    return text;
}

}  // namespace zul

/*
 * Steps through a range of word numbers by loading one block of zero-terminated texts at a time
 * and handing them out from the buffer. start sets the range, readBlock or startAtKey has the page
 * store fill the buffer, and takeBlock turns the last word number reported into a text count and
 * moves the range on. take is then called while hasText() holds, and readBlock again when it no
 * longer does.
 */
#include "storage/pages/block_range_cursor.h"

#include <cstring>

#include "storage/pages/page_format.h"

namespace zul::pages {

// Leaves the range active but without text (count_ 0, not -1), so a block must be read before
// take.
void BlockRangeCursor::start(uint32_t first, uint32_t last) {
    next_ = first;
    remaining_ = last >= first ? last - first + 1 : 0;
    index_ = 0;
    text_ = nullptr;
    count_ = 0;
}

const char *BlockRangeCursor::take() {
    std::size_t length = 0;
    return take(length);
}

const char *BlockRangeCursor::take(std::size_t &length) {
    const char *text = text_;
    length = std::strlen(text_);
    ++index_;
    text_ += length + 1;
    return text;
}

bool BlockRangeCursor::readBlock(DictionaryEngine &engine, PageSet &set, PageStoreContext &context,
                                 uint16_t operation) {
    put16(buffer_, capacity_);
    buffer_[2] = 0;
    buffer_[3] = 0;
    const uint32_t words = remaining_ < blockWords_ ? remaining_ : blockWords_;
    // The request gets a copy; next_ moves on only once takeBlock accepts the block.
    uint32_t from = next_;
    uint8_t *block = buffer_;
    DictRequest request;
    request.operation = operation;
    request.result = &from;
    request.blockCell = &block;
    request.blockLimit = words;
    request.pageSet = &set;
    const Result result = dispatch(engine, request, context);
    return takeBlock(result, engine.result.workingNumber, words);
}

Result BlockRangeCursor::startAtKey(DictionaryEngine &engine, PageSet &set, PageStoreContext &context,
                                    const char *key, uint32_t last, uint32_t &number, bool &read) {
    put16(buffer_, capacity_);
    buffer_[2] = 0;
    buffer_[3] = 0;
    uint8_t *block = buffer_;
    DictRequest request;
    request.text = key;
    request.blockCell = &block;
    request.blockLimit = blockWords_;
    request.pageSet = &set;
    const FindBlockResult found = findAndRestoreBlock(engine, request, context);
    number = found.number;
    read = false;
    if (!found.blockRead) return found.find;
    // Must come before takeBlock, which counts the delivered words from next_, here number.
    start(number, last);
    // The words asked for as readBlock asks for them (the restore may
    // have written more; they are not handed out).
    const uint32_t words = remaining_ < blockWords_ ? remaining_ : blockWords_;
    read = takeBlock(found.block, engine.result.workingNumber, words);
    return found.find;
}

bool BlockRangeCursor::takeBlock(Result result, uint32_t lastNumber, uint32_t words) {
    const auto last = static_cast<int64_t>(lastNumber);
    index_ = 0;
    text_ = reinterpret_cast<const char *>(buffer_ + 2);
    // Signed 64-bit, so a last number below next_ gives zero or less instead of wrapping. With
    // next_ 10, lastNumber 14 and words 3, delivered is 5, count_ becomes 3 and next_ 13.
    const int64_t delivered = last - static_cast<int64_t>(next_) + 1;
    if (result != Result::Found || delivered <= 0) {
        buffer_[2] = 0;
        count_ = 0;
        return false;
    }
    // Never more than asked for: texts past the range are not handed out.
    count_ = static_cast<int32_t>(delivered < words ? delivered : words);
    remaining_ -= static_cast<uint32_t>(count_);
    next_ += static_cast<uint32_t>(count_);
    return true;
}

}  // namespace zul::pages

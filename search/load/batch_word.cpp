#include "search/load/batch_word.h"

#include <cstdio>

namespace fyn {

namespace {
std::string digits(uint32_t v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*u", width, static_cast<unsigned>(v));
    std::string s(buf);
    // "%0Nu" may give more digits; the field keeps its last ones.
    if (s.size() > static_cast<std::size_t>(width)) s.erase(0, s.size() - static_cast<std::size_t>(width));
    return s;
}
}  // namespace

std::string closingOrderKey() { return kClosingOrderKey; }

std::optional<std::string> displayOrderKey(std::string_view orderText, uint32_t running) {
    if (orderText.size() != kDisplayOrderTextLength) return std::nullopt;
    return std::string(orderText) + digits(running, 3);
}

std::string unorderedKey(uint32_t running) {
    std::string key(1, '1');
    key += digits(running, 6);
    return key;
}
std::string branchOrderKey(uint32_t running) {
    std::string key(1, '2');
    key += digits(running, 6);
    return key;
}

std::string batchWord(uint32_t indexInBatch, std::string_view orderKey, std::string_view wordText) {
    std::string w = digits(indexInBatch, 4);
    w.append(orderKey);
    w.append(wordText);
    return w;
}

std::optional<BatchWordParts> splitBatchWord(std::string_view word) {
    if (word.size() < kBatchHeadLength) return std::nullopt;
    uint32_t index = 0;
    for (std::size_t i = 0; i < kBatchIndexLength; ++i) {
        char c = word[i];
        if (c < '0' || c > '9') return std::nullopt;
        index = index * 10 + static_cast<uint32_t>(c - '0');
    }
    std::string_view key = word.substr(kBatchIndexLength, kBatchOrderKeyLength);
    // A field with display order 0000 gives its first word the key "0000000"
    // as well; the start word is told apart by its text, "0Mask 0", whose
    // "k" is the word's 16th character.
    const bool start = key == kClosingOrderKey && word.size() > kStartMarkPosition &&
                       word[kStartMarkPosition] == kStartMark;
    return BatchWordParts{index, key, word.substr(kBatchHeadLength), start};
}

}  // namespace fyn

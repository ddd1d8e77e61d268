// The texts of record words, kept across the records that name them.
//
// Most words of a record are shared with many others (its branch,
// territory, products, the kind of its owner), while a restore by number
// walks the record dictionary from its root each time; so the words met
// more than once are kept. A word is kept from its second restore on, which
// leaves the cache to the shared words rather than to the words of one
// record only (its name, address and telephone numbers).
//
// The cache holds a fixed number of words, placed by their segment and
// number (a later word at the same place replaces the earlier), and the
// word range of each segment. It holds the words of one open of one Dict:
// a call with another Dict, or after the Dict opened again, starts afresh;
// whoever extends the open dictionary clears it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/dataset/dictionary_handle.h"

namespace fyn {

class RecordWordCache {
public:
    // The word numbers of the segment's view of words (the segment
    // selected), from the dictionary at the first call.
    WordRange segmentWords(const Dict &words, uint32_t segment);
    // The text of word n of the segment (the segment selected), from the
    // cache or restored; empty when the dictionary holds no such word.
    std::optional<std::string> text(const Dict &words, uint32_t segment, int32_t n);
    // Forgets every word and range.
    void clear();

private:
    // Starts afresh when words is not the dictionary the cache holds.
    void bind(const Dict &words);

    struct Kept {
        uint64_t key = 0;  // 0: no word here
        std::string text;
    };
    // Kept words: enough for the shared words of a large data set (a few
    // megabytes), and a power of two for the placing.
    static constexpr unsigned kKeptBits = 16;
    // Words restored once: four times as many, as numbers only.
    static constexpr unsigned kSeenBits = 18;

    const Dict *dict_ = nullptr;
    uint64_t opens_ = 0;
    std::vector<Kept> kept_;
    std::vector<uint64_t> seen_;
    std::vector<std::optional<WordRange>> ranges_;  // by segment
};

}  // namespace fyn

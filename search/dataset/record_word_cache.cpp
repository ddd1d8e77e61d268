/*
 * Answers word look-ups from two tables indexed by a hash of segment and number: a first restore
 * leaves only its key in seen_, and a second one stores the text in kept_. Both look-up methods
 * call bind() before they touch a table, so entries made under a different Dict or open count are
 * dropped first.
 */
#include "search/dataset/record_word_cache.h"

namespace fyn {

namespace {

// A nonzero key for a word of a segment.
uint64_t keyOf(uint32_t segment, int32_t n) {
    // Adding 1 to the segment gives word 0 of segment 0 the key 1 << 32, so it never equals the 0
    // that marks an unused place.
    return (static_cast<uint64_t>(segment) + 1) << 32 | static_cast<uint32_t>(n);
}

// The place of a key in a table of 2^bits entries (Fibonacci hashing:
// neighbouring numbers spread over the table).
std::size_t placeOf(uint64_t key, unsigned bits) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

}  // namespace

void RecordWordCache::bind(const Dict &words) {
    if (dict_ == &words && opens_ == words.opens()) return;
    clear();
    dict_ = &words;
    opens_ = words.opens();
}

WordRange RecordWordCache::segmentWords(const Dict &words, uint32_t segment) {
    bind(words);
    if (segment >= ranges_.size()) ranges_.resize(segment + 1);
    std::optional<WordRange> &range = ranges_[segment];
    if (!range) range = words.range("");
    return *range;
}

std::optional<std::string> RecordWordCache::text(const Dict &words, uint32_t segment, int32_t n) {
    bind(words);
    if (kept_.empty()) {
        kept_.resize(std::size_t{1} << kKeptBits);
        seen_.assign(std::size_t{1} << kSeenBits, 0);
    }
    const uint64_t key = keyOf(segment, n);
    Kept &place = kept_[placeOf(key, kKeptBits)];
    if (place.key == key) return place.text;
    auto word = words.restore(n);
    if (!word) return word;
    uint64_t &seen = seen_[placeOf(key, kSeenBits)];
    if (seen == key) {
        place.key = key;
        place.text = *word;
    } else {
        seen = key;
    }
    return word;
}

void RecordWordCache::clear() {
    kept_.clear();
    kept_.shrink_to_fit();
    seen_.clear();
    seen_.shrink_to_fit();
    ranges_.clear();
    dict_ = nullptr;
}

}  // namespace fyn

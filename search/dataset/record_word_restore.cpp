/*
 * Both overloads run the loop of restoreWith() and differ only in the two callables that supply
 * the segment's word range and a word's text, straight from the dictionary or through the cache.
 */
#include "search/dataset/record_word_restore.h"

#include "search/dataset/record_walk.h"

namespace fyn {

namespace {

// wordsOf(): the segment's word range; restore(n): the text of word n.
template <class WordsOf, class Restore>
RestoredRecord restoreWith(std::span<const unsigned char> record, uint32_t segment, WordsOf &&wordsOf,
                           Restore &&restore) {
    RestoredRecord out;
    RecordWalk walk(record);
    out.status = walk.status();
    // This must come before wordsOf(): the range and the restores both read the dictionary through
    // the selected segment.
    selectSegment(segment);
    // Numbers outside the segment's words are counted, not asked for.
    const WordRange words = wordsOf();
    for (int32_t n; (n = walk.next()) >= 0;) {
        // A number inside the range counts as missing too when its restore finds nothing, so
        // words.size() + missing equals the count of numbers walked.
        auto word = n >= words.first && n <= words.last ? restore(n) : std::nullopt;
        if (word) out.words.push_back(std::move(*word));
        else ++out.missing;
    }
    selectSegment(0);
    return out;
}

}  // namespace

RestoredRecord restoreRecordWords(std::span<const unsigned char> record, uint32_t segment,
                                  const Dict &recordWords) {
    return restoreWith(
        record, segment, [&] { return recordWords.range(""); }, [&](int32_t n) { return recordWords.restore(n); });
}

RestoredRecord restoreRecordWords(std::span<const unsigned char> record, uint32_t segment, const Dict &recordWords,
                                  RecordWordCache &cache) {
    return restoreWith(
        record, segment, [&] { return cache.segmentWords(recordWords, segment); },
        [&](int32_t n) { return cache.text(recordWords, segment, n); });
}

}  // namespace fyn

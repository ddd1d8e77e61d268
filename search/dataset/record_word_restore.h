// The words of one record, restored from the record dictionary of its
// segment: the record walk (record_walk.h) gives the word numbers, and each
// is read back from the caller-segmented dictionary with the record's
// segment selected. Segment 0 is selected again at the end, the view that
// later unsegmented look-ups expect.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "search/dataset/dictionary_handle.h"
#include "search/dataset/record_word_cache.h"

namespace fyn {

struct RestoredRecord {
    unsigned char status = 0;
    // The words as stored: three leading bytes, then the word text.
    std::vector<std::string> words;
    // Word numbers that named no word of the segment (a damaged record);
    // they are skipped without asking the engine.
    uint32_t missing = 0;
};

// record: the exact bytes of one record, length field first.
RestoredRecord restoreRecordWords(std::span<const unsigned char> record, uint32_t segment,
                                  const Dict &recordWords);
// The same through the cache of the open record dictionary.
RestoredRecord restoreRecordWords(std::span<const unsigned char> record, uint32_t segment, const Dict &recordWords,
                                  RecordWordCache &cache);

}  // namespace fyn

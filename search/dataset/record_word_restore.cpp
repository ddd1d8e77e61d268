#include "search/dataset/record_word_restore.h"

#include "search/dataset/record_walk.h"

namespace fyn {

RestoredRecord restoreRecordWords(std::span<const unsigned char> record, uint32_t segment,
                                  const Dict &recordWords) {
    RestoredRecord out;
    RecordWalk walk(record);
    out.status = walk.status();
    selectSegment(segment);
    // Numbers outside the segment's words are counted, not asked for.
    const WordRange words = recordWords.range("");
    for (int32_t n; (n = walk.next()) >= 0;) {
        auto word = n >= words.first && n <= words.last ? recordWords.restore(n) : std::nullopt;
        if (word) out.words.push_back(std::move(*word));
        else ++out.missing;
    }
    selectSegment(0);
    return out;
}

}  // namespace fyn

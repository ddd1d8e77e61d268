/*
 * Turns a load batch into the next segment of the record file. The shorter overloads read the
 * batch dictionary into a list of words and hand it to the last one, which groups the words by
 * record index, replaces each text by its number in the segment's word dictionary and appends the
 * result. The segment number is read from the record file first, because it is part of the key
 * under which the words are looked up. The batch is deleted only after the append has succeeded.
 */
#include "search/load/loaded_segment_writer.h"

#include <string>

#include "common/system_files.h"
#include "search/dataset/open_file.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/dictionary_handle.h"
#include "common/little_endian.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_file_layout.h"
#include "search/load/batch_word.h"
#include "search/load/record_word.h"
#include "zul1.h"

namespace fyn {

namespace {

// The segment number the next append takes: the file's segment count.
std::optional<uint32_t> nextSegmentNumber(std::FILE *file) {
    unsigned char count[2];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(count, 1, 2, file) != 2) return std::nullopt;
    // Segments count from 0, so the count is also the next free number: with a count of 3,
    // segments 0 to 2 are taken and 3 comes next. A negative count, or one that has reached
    // kMaxSegmentCount, gives no number and the load ends with 0.
    int16_t n = dbe::getSigned16(count);
    if (n < 0 || n >= kMaxSegmentCount) return std::nullopt;
    return static_cast<uint32_t>(n);
}

// The number of a record word in the segment's words: the first of the
// classes 0x80, 0x81, 0x82 under which it is present, the class the caller
// names first.
std::optional<int32_t> numberOfWord(const Dict &words, uint32_t segment, std::string_view text,
                                    unsigned char likely) {
    static constexpr unsigned char kClasses[] = {kClassMostUsed, kClassOftenUsed, kClassEveryText};
    selectSegment(0);
    // A hint of 0 or of another class is ignored. A valid hint is tried here and skipped in the
    // loop below, so no key is looked up twice.
    if (likely && (likely == kClassMostUsed || likely == kClassOftenUsed || likely == kClassEveryText))
        if (auto n = words.find(leadingBytes(segment, likely) + std::string(text))) return n;
    for (unsigned char cls : kClasses) {
        if (cls == likely) continue;
        selectSegment(0);
        if (auto n = words.find(leadingBytes(segment, cls) + std::string(text))) return n;
    }
    return std::nullopt;
}

}  // namespace

int writeLoadedSegment() {
    LoadedSegmentStats stats;
    return writeLoadedSegment(stats);
}

int writeLoadedSegment(LoadedSegmentStats &stats) {
    std::vector<std::string> words;
    {
        // The enclosing block ends the life of this Dict before the overload called below deletes
        // the same dictionary.
        Dict batch(kLoadBatchStem, kOpenReadOnly);
        selectSegment(0);
        WordRange batchWords = batch.range("");
        if (batchWords.empty()) {
            stats = {};
            return 1;
        }
        words.reserve(static_cast<std::size_t>(batchWords.size()));
        for (int32_t n = batchWords.first; n <= batchWords.last; ++n) {
            selectSegment(0);
            // A number that cannot be restored still yields an entry, an empty string, which the
            // other overload passes to splitBatchWord like the rest.
            words.push_back(batch.restore(n).value_or(std::string()));
        }
    }
    return writeLoadedSegment(words, nullptr, stats);
}

int writeLoadedSegment(const std::vector<std::string> &batchWords, const WordClassOf &classOf,
                       LoadedSegmentStats &stats) {
    stats = {};
    if (batchWords.empty()) return 1;

    const std::string recordFile = engineBaseFolder() + kRecordFileName;
    if (!dbe::fileExists(recordFile) && !createRecordFile(recordFile)) return 0;
    OpenFile file(recordFile, "r+b");
    if (!file.get()) return 0;
    auto segment = nextSegmentNumber(file.get());
    if (!segment) return 0;
    Dict words(kStemWordSegmentBatch, kOpenReadOnly);
    if (!words.isOpen()) return 0;

    SegmentRecords records;
    for (const auto &word : batchWords) {
        auto parts = splitBatchWord(word);
        if (!parts || parts->indexInBatch >= kRecordsPerSegment) {
            ++stats.wordsOutOfRange;
            continue;
        }
        // If the first word met has index 5, the list grows to six entries and 0 to 4 stay without
        // a record until a word of theirs turns up.
        if (records.size() <= parts->indexInBatch) records.resize(parts->indexInBatch + 1);
        auto &record = records[parts->indexInBatch];
        if (!record) {
            record = SegmentRecord{};
            ++stats.records;
        }
        // A start word has done its work by creating the record, so a record with no further words
        // still counts as present.
        if (parts->isStart) continue;
        const unsigned char likely = classOf ? classOf(parts->wordText) : 0;
        if (auto number = numberOfWord(words, *segment, parts->wordText, likely))
            record->wordNumbers.push_back(static_cast<uint32_t>(*number));
        else
            ++stats.wordsNotFound;
    }
    selectSegment(0);
    words.close();
    if (!appendRecordSegment(file.get(), records, stats.segment)) return 0;
    _DELSLV1(kLoadBatchStem);
    return 1;
}

}  // namespace fyn

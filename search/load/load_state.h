// The state of a load from a delivery: the delivered record file with its
// segment bases, the delivered record dictionary, the field catalogue being
// written, and what the steps counted. One load at a time; the exports of
// the load hand this state to the steps, which never reach for it
// themselves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "fyn1.h"
#include "search/dataset/dictionary_handle.h"
#include "search/dataset/record_reader.h"

namespace fyn {

// The progress routine of the host: one percentage, its result ignored.
using ProgressFn = fyn_progress_fn;

// The delivered record file "fyn_data\_fynt.nar", open for reading.
class DeliveredRecords {
public:
    DeliveredRecords() = default;
    ~DeliveredRecords() { close(); }
    DeliveredRecords(const DeliveredRecords &) = delete;
    DeliveredRecords &operator=(const DeliveredRecords &) = delete;

    // Opens a file under a system name and reads its segment count and
    // bases; false (nothing open) when it cannot be opened or its head is
    // damaged.
    bool open(std::string_view systemName);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    int32_t segmentCount() const { return header_.segmentCount(); }

    // Reads record r (readRecordAt from its segment's base, which names the
    // block offsets of a delivery); false when it cannot be read.
    bool read(uint32_t record);
    // The record of the last successful read, its length field first.
    std::span<const unsigned char> current() const { return reader_.currentRecord(); }

private:
    std::FILE *file_ = nullptr;
    StdioRecordSource source_{nullptr};
    RecordReader reader_{source_};
    RecordFileHeader header_;
};

struct SelectionStats {
    uint32_t examined = 0;    // record numbers looked at
    uint32_t listed = 0;      // records listed in "_fyn_nn"
    uint32_t reported = 0;    // numbers written to the rejection report
    uint32_t unreadable = 0;  // record numbers without a readable record (absent or damaged)
    uint32_t wordsMissing = 0;  // word numbers that named no delivered word
};

struct ConversionStats {
    uint32_t records = 0;         // records converted (listed records, read or not)
    uint32_t unreadable = 0;      // listed records that could not be read: written empty
    uint32_t batches = 0;
    uint32_t wordsRefused = 0;    // words the batch dictionary refused (too long)
    uint32_t wordsOverLimit = 0;  // words of a record beyond its running numbers
    uint32_t sharedTextsMissing = 0;  // product words naming no shared text
    uint32_t segmentsFailed = 0;  // batches whose segment could not be appended
};

struct ArchiveStats {
    uint32_t offsets = 0;         // offsets of "ARCH.adr"
    uint32_t deleted = 0;         // offsets marking a deleted record
    uint32_t damaged = 0;         // records that could not be read or decoded
    uint32_t trailingBytes = 0;   // bytes of "ARCH.adr" after its last whole offset
    uint32_t selected = 0;        // records listed in "_fyn_nn"
    uint32_t batches = 0;
    uint32_t segmentsFailed = 0;  // batches whose segment could not be appended
    uint32_t wordsRefused = 0;    // words the batch dictionary refused (too long)
    uint32_t wordsOverLimit = 0;  // words of a record beyond its running numbers
};

struct LoadState {
    DeliveredRecords delivered;
    Dict deliveredWords;  // "fyn_data\_fyny"
    Dict fields;          // "_fynk"
    SelectionStats selection;
    ConversionStats conversion;
    ArchiveStats archive;
};

LoadState &loadState();

// Shows one message when words of the loaded records were lost: refused by
// the batch dictionary (too long for it) or beyond a record's running
// numbers. Nothing is shown when every word was kept.
void reportLostWords(uint32_t refused, uint32_t overLimit, const char *caption);

}  // namespace fyn

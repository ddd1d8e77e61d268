/*
 * Picks the identifying fields out of a stored record. A record number is packed into a code, the
 * record's bytes are read through the data set state and restored to words, and the words with one
 * of three tags become tag and value pairs. From those pairs recordKeyOf builds the branch and
 * number key, while the exported function hands them out as a flat buffer.
 */
#include "search/dataset/record_keys.h"

#include "fyn1.h"
#include "search/dataset/host_text.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_file_layout.h"
#include "search/dataset/record_reader.h"
#include "search/load/record_word.h"

namespace fyn {

namespace {

constexpr std::string_view kNumberTag = "NOMER_ANK";
constexpr std::string_view kBranchTag = "KOD_OTR";
constexpr std::string_view kDateTag = "DATE1";
constexpr std::size_t kBranchCodeLength = 2;

}  // namespace

std::optional<RestoredRecord> readStoredRecord(DataSetState &state, uint32_t record) {
    if (!state.records.isOpen()) return std::nullopt;
    const uint32_t segment = segmentOfRecord(record);
    unsigned char code[6];
    packRecCode(record, code);
    // The segment is passed as a number, so only code bytes 2 to 4, the index in the segment, go
    // with it.
    if (!state.records.readRecord(segment, code + kRecordCodeIndexByte)) return std::nullopt;
    return restoreRecordWords(state.records.currentRecord(), segment, state.dictionaries.recordWords,
                              state.recordWordTexts);
}

std::optional<RecordText> recordKeyList(DataSetState &state, uint32_t record) {
    auto restored = readStoredRecord(state, record);
    if (!restored) return std::nullopt;
    RecordText keys;
    if (restored->status >= kStatusEmpty) return keys;
    // Three leading bytes and the kind digit come before the tag.
    constexpr std::size_t kTagAt = static_cast<std::size_t>(kLeadingByteCount) + 1;
    for (const std::string &w : restored->words) {
        // A word of this size or less has no room for a tag, and the check also keeps substr
        // within the word.
        if (w.size() <= kTagAt) continue;
        std::string_view text = std::string_view(w).substr(kTagAt);
        const std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos) continue;
        const std::string_view tag = text.substr(0, blank);
        if (tag == kNumberTag || tag == kBranchTag || tag == kDateTag)
            keys.push_back({std::string(tag), std::string(text.substr(blank + 1))});
    }
    return keys;
}

std::optional<RecordKey> recordKeyOf(const RecordText &keyList) {
    std::optional<std::string> number, branch;
    for (const TextPair &p : keyList) {
        // The first pair of a tag wins and repeats are ignored. A branch value "0712" with number
        // "15" gives the key "07", "15".
        if (p.tag == kNumberTag && !number) number = p.value;
        if (p.tag == kBranchTag && !branch) branch = p.value;
    }
    if (!number || number->empty() || !branch || branch->size() < kBranchCodeLength) return std::nullopt;
    return RecordKey{branch->substr(0, kBranchCodeLength), *number};
}

}  // namespace fyn

FYN_API int32_t _PQ14(char **keyList, const char *recordNumber) {
    if (!keyList) return 0;
    fyn::DataSetState &state = fyn::dataSetState();
    auto record = fyn::parseRecordNumber(fyn::hostText(recordNumber));
    if (!record) return 0;
    auto keys = fyn::recordKeyList(state, *record);
    if (!keys) return 0;
    // The state owns the buffer, so the pointer given out stays usable after the return, until
    // recordTextBuffer is next changed. An empty record still returns 1, with a buffer of one zero
    // byte.
    state.recordTextBuffer = fyn::recordTextBuffer(*keys);
    *keyList = state.recordTextBuffer.data();
    return 1;
}

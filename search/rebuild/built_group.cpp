// A group that the host builds record by record: _FYN97 starts it empty in
// "_m_tmp" of the data folder, _FYN98 (search/select/host_field_operations.h)
// adds a word 0x81 + the record code of each record, and _FYN99 makes it
// the current group.
//
// The new current group holds the records added, each once, that lie in a
// segment of the data set; words of another form are passed over. Its
// header counts those records (the host's own count is not read).
#include <algorithm>

#include "fyn1.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/record_code.h"
#include "search/rebuild/group_runs.h"
#include "search/rebuild/groups.h"
#include "zul1.h"

namespace fyn {

namespace {

// The record of a word 0x81 + record code; empty for any other word.
std::optional<uint32_t> builtRecord(std::string_view word) {
    if (word.size() != 1 + static_cast<std::size_t>(kRecordCodeLength)) return std::nullopt;
    unsigned char code[6];
    for (int i = 0; i < kRecordCodeLength; ++i) code[i] = static_cast<unsigned char>(word[1 + static_cast<std::size_t>(i)]);
    const uint32_t record = unpackRecCode(code);
    unsigned char again[6];
    packRecCode(record, again);
    if (!std::equal(code, code + kRecordCodeLength, again)) return std::nullopt;
    return record;
}

void dropBuiltGroup(DataSetState &state) {
    state.dictionaries.groupBeingBuilt.close();
    _DELSLV1(dataSetName(state, kStemBuiltGroup).c_str());
}

}  // namespace

GroupResult startBuiltGroup(DataSetState &state) {
    if (state.segmentCount <= 0) return GroupResult::NotOpen;
    // A build left unfinished is dropped: the new one starts empty.
    dropBuiltGroup(state);
    if (!state.dictionaries.groupBeingBuilt.open(dataSetName(state, kStemBuiltGroup), kOpenWritable))
        return GroupResult::WriteFailed;
    return GroupResult::Done;
}

GroupResult finishBuiltGroup(DataSetState &state) {
    const Dict &built = state.dictionaries.groupBeingBuilt;
    if (state.segmentCount <= 0 || !built.isOpen()) return GroupResult::NotOpen;
    std::vector<uint32_t> records;
    built.walk(memberWordPrefix(""), [&](std::string_view w) {
        auto record = builtRecord(w);
        if (record && segmentOfRecord(*record) < static_cast<uint32_t>(state.segmentCount)) records.push_back(*record);
        return true;
    });
    dropBuiltGroup(state);
    return makeCurrentGroup(state, GroupRuns::ofRecords(records));
}

}  // namespace fyn

FYN_API int32_t _FYN97(void) {
    return fyn::startBuiltGroup(fyn::dataSetState()) == fyn::GroupResult::Done ? 1 : 0;
}

FYN_API int32_t _FYN99(int32_t count) {
    (void)count;  // the header counts the records that were added
    return fyn::finishBuiltGroup(fyn::dataSetState()) == fyn::GroupResult::Done ? 1 : 0;
}

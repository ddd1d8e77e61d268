// Re-indexing of a data folder whose records are present.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/dataset/data_set_state.h"
#include "search/dataset/record_code.h"
#include "search/load/index_build.h"

namespace fyn {

// Postings and the forward index keep four bytes of a record code, which
// reach records below 2^18: 32 segments of 8192 records.
inline constexpr uint32_t kMaxIndexedSegments = kMaxPostedRecords / kRecordsPerSegment;
bool recordCountFitsPostings(const RecordFileHeader &header);

// Removes "_fyni", "_fyns" and "_fynn" of a folder.
void removeIndexDictionaries(const std::string &folderPrefix);

// The whole re-index of a data folder (empty name: the base folder). An
// open data set is closed first. 1 built; 0 when the folder name is
// refused, the record file cannot be opened or holds more records than
// the postings can name, or the host asked to stop (the index is then
// removed again). Nothing of the data set is open afterwards.
int reindexDataFolder(DataSetState &state, std::string_view folderName, const Progress &progress);

}  // namespace fyn

// The key fields of a record: its questionnaire number "NOMER_ANK", its
// branch code "KOD_OTR" and its date "DATE1", which identify an enterprise
// across releases of the directory where record numbers do not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "search/dataset/data_set_state.h"
#include "search/dataset/record_text.h"
#include "search/dataset/record_word_restore.h"

namespace fyn {

// The words of a record of the open data set, restored from "_fyny"; empty
// when the record cannot be read (no data set, a number past the data, a
// damaged record file).
std::optional<RestoredRecord> readStoredRecord(DataSetState &state, uint32_t record);

// The key fields of the record as tag and value pairs, in the record's
// order; an empty list for an empty record; empty when it cannot be read.
std::optional<RecordText> recordKeyList(DataSetState &state, uint32_t record);

// The key of a record for carrying its changes over: the branch code (the
// first two bytes of "KOD_OTR") and the questionnaire number. Empty when the
// list lacks either field or the branch code is shorter than two bytes.
struct RecordKey {
    std::string branch;
    std::string number;
};
std::optional<RecordKey> recordKeyOf(const RecordText &keyList);

}  // namespace fyn

// Opening and closing the directory data set.
//
// The open takes the data folder (relative to the engine's base folder),
// opens the mandatory dictionaries "_fynk", "_fyns", "_fyny" and the record
// file "_fynt.nar", checks the data set against the host's expected counts,
// and then builds what an older data set lacks, each build guarded by its
// mark so that an up-to-date data set opens with look-ups alone: the range
// words "9t"/"9p" of "_fyni" from "_fyn_stt.txt", the field table, the "9u"
// words from "_fynh", the forward index "_fynn" (with the upgrade of the
// old "$" field entries) and the current form of the user's "_fynq".
//
// Every failure closes what the open opened and leaves the state closed; no
// build runs before the checks have passed, so a refused data set keeps its
// files as they were. An open of an open data set closes it first, and the
// close is harmless on a closed one.
//
// Expected-counts block of the host (little-endian, unaligned):
//   +0        int8    number of segments
//   +1 + 4s   uint32  number of the last word of "_fyny" in segment s that
//                     begins with the byte 0x80, s = 0 .. count - 1
#pragma once

#include <cstdint>
#include <string_view>

#include "search/dataset/data_set_state.h"

namespace fyn {

enum class OpenResult {
    Opened,
    Refused,       // no record file, a damaged head, a mandatory dictionary missing, a bad name
    CountsDiffer,  // the data set does not match the host's expected counts
};

// The open; with checkCounts, the data set must match expectedCounts (a
// null block matches nothing).
OpenResult openDataSet(DataSetState &state, std::string_view folderName, bool checkCounts,
                       const unsigned char *expectedCounts);

// Closes everything of the data set; deletes "_tt_tmp" when it was open.
void closeDataSet(DataSetState &state);

// Closes only the record file, "_fyny" and "_fynk" (the loader's partial close).
void closeRecordsAndFields(DataSetState &state);

// 1 when the block's count and every segment's last 0x80 word number of
// "_fyny" match, else 0. Segment 0 is selected again at the end.
int checkSegmentCounts(DataSetState &state, const unsigned char *expectedCounts);

// The name of a data set dictionary: folderPrefix + stem.
std::string dataSetName(const DataSetState &state, std::string_view stem);

}  // namespace fyn

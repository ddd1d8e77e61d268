// Joining a one-segment dictionary file to a caller-segmented dictionary
// file as its next segment, at file level (no dictionary is loaded).
//
// Dictionary file layout (little-endian, no padding), all lengths first,
// then all data:
//   u16  segment count S
//   per segment: u16 page count n, then n u16 used lengths
//   the data of all pages, segment after segment
// A page's data in the file is the page without its used length (used
// length - 2 bytes; nothing for a page of used length 0). The joined file
// is: S + 1, the tables of the target's S segments, the temporary's table,
// the target's data, the temporary's data. Both files must hold exactly the
// data their tables describe, or the join would shift the pages.
//
// The joined file is written beside the target and renamed over it in one
// step, so a failure at any point leaves the target as it was; the
// temporary is removed only after the join is in place. A target that does
// not exist yet becomes the temporary itself (its first segment).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fyn {

// Page counts above this cannot come from the engine.
inline constexpr uint32_t kMaxPagesPerSegment = 4096;
// The segment count is 16 bits; a full target takes no further segment.
inline constexpr uint32_t kMaxJoinedSegments = 65534;

enum class JoinResult {
    Joined,             // the temporary is the target's last segment now
    BecameTarget,       // there was no target: the temporary took its place
    NoTemporary,        // the temporary cannot be opened
    BadTemporary,       // not exactly one segment, tables cut off or not matching the data
    BadTarget,          // tables cut off or not matching the data, counts out of range
    WriteFailed,        // the joined file could not be written or put in place
};

// The join on two system file names of ".ADM" files.
JoinResult joinDictionaryFiles(std::string_view targetFile, std::string_view temporaryFile);

// The members used by the data set. Each returns 1 when the segment was
// appended (or became the first), 0 otherwise, the target then unchanged.
//
// appendWordSegment(s): the temporary "_n7y_tmp" of the data folder joins
// "_fyny"; an empty temporary first receives the placeholder word
// [128 + s / 32, 128 + s % 32, 0x80, blank], so that segment numbers stay
// those of the record segments.
int appendWordSegment(uint32_t segment);
// The placeholder word of record segment s.
std::string wordSegmentPlaceholder(uint32_t segment);
// appendFieldIndexSegment(f): "_n7n_tmp" joins "_fynn"; an empty temporary
// first receives the two-byte word [128 + f / 32, 128 + f % 32].
int appendFieldIndexSegment(uint32_t field);
// appendLoadedWordSegment(): the loader's "_n7y_tmp" of the base folder
// joins the base folder's "_fyny"; no placeholder.
int appendLoadedWordSegment();

// The common form: temporary dictionary `temporaryName` (a name for the
// engine, resolved against its base folder) joins the dictionary file of
// `targetName`, both of folder `filePrefix`; placeholder (when not empty)
// is added with the bulk add of the member when the temporary has no words.
enum class PlaceholderAdd { None, PlainBulk, AskingBulk };
int appendDictSegment(std::string_view filePrefix, std::string_view dictionaryPrefix,
                      std::string_view targetStem, std::string_view temporaryStem,
                      std::string_view placeholder, PlaceholderAdd add);

}  // namespace fyn

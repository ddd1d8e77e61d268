// The file of a single dictionary: opening it into a page set, and writing a
// page set back.
//
// File layout (little-endian, no padding), all lengths first, then all data:
//
//   u16             segment count S (at most 400)
//   for s = 0..S-1: u16 page count n(s) (at most 4096),
//                   then n(s) u16 used lengths, one per page in page order
//   for s = 0..S-1, for p = 0..n(s)-1:
//                   the page without its used length: used length - 2
//                   bytes, nothing for a page of used length 0
//
// A used length counts its own two bytes, so it is 0 (a page that never got
// data) or 2..4094 (the page budget); 1 cannot occur. Page 0 of a segment
// (the header page or a segment root) is 0, 2 (emptied) or at least 37: its
// head and the length of its body. A file shorter than 2 bytes holds no
// segment. An empty dictionary is saved as S = 0 (nothing was ever asked of
// it) or as S = 1, n(0) = 1 with the single used length 0.
//
// Only the header page (page 0 of segment 0) is read at open; the file stays
// open and every other page is read when the page store first needs it, at
// the offset computed from the lengths before it.
#pragma once

#include <cstdint>
#include <string>

#include "storage/dict/dictionary_table.h"

namespace zul {

// Segments a file may hold: a writable page set has room for 400.
inline constexpr int32_t kMaxFileSegments = 400;

enum class LoadResult {
    Attached,   // the file is open behind the page set
    NoFile,     // missing, or an empty dictionary: the page set has no pages
    Damaged,    // the lengths do not describe the file: nothing attached
};

// Opens fileName (a system file name) into set, whose tables come from the
// arena. With warnIfEmpty (a read-only open asking for a filled dictionary),
// a missing or empty file shows the non-empty warning for displayName.
// Throws OutOfMemory (after the arena's message) when memory runs out.
LoadResult loadDictionaryFile(pages::PageSet &set, Arena &arena, const std::string &fileName, bool readOnly,
                              bool warnIfEmpty, const char *displayName);

// Writes set to fileName through a work file beside it that replaces the old
// file only when it was written whole. Pages that are not in memory are
// copied from the set's open file. False when the new file could not be
// written; the old file is then unchanged.
bool saveDictionaryFile(const pages::PageSet &set, const std::string &fileName);

}  // namespace zul

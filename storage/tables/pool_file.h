// The pool file: a pool's dictionaries and, for model "L", its records.
//
// All numbers little-endian, no padding:
//
//   model "S" only: the value dictionary, as a page-set block;
//   per table, in table order:
//       i32 record count (model "L": at most capacity x 1,024);
//       per key slot, in slot order: a page-set block;
//   model "L" only, per table, in table order:
//       the table's name in 4 bytes (up to three characters, 0-padded);
//       record count records of record-length bytes (layout: record_bits.h).
//
//   page-set block:
//       i16 segment count S, 1..400;
//       per segment: i16 page count K, 1..4,096; K x u16 page length (the
//       page's used length counting its own two bytes: 0 for an empty page,
//       else 2..4,094); then the K pages' data, each page length - 2 bytes.
//
// A file is read with the page 0 of each dictionary's first segment in
// memory; every other page stays in the file and is read when a walk first
// reaches it, so the file stays open until the pool is freed. Pools of
// group one (numbers 0..9) are read read-only, with tables of exactly the
// stored size; pools of group two get room to grow.
#pragma once

#include <cstdint>
#include <cstdio>

namespace zul {

struct EngineState;
struct Table;

// Points of a read at which a caller may take measures (the planner's
// statistics); position is the file offset reached.
class PoolFileObserver {
public:
    virtual ~PoolFileObserver() = default;
    virtual void valueDictionaryRead(int64_t position) = 0;
    virtual void keyRead(const Table &table, int32_t slot, int32_t pageSet, int64_t position) = 0;
    virtual void recordsStarted() = 0;
    virtual void recordsRead(const Table &table, int64_t position) = 0;
};

enum class PoolFileResult : uint8_t {
    Read,          // the whole file was read
    EndedAtTable,  // the file ended where a table's record count was due (stopAtTableEnd only)
    Damaged,       // a number out of its range, a wrong table name, or an early end
};

// Reads file into the pool, which openPool has made ready. The page sets
// keep file as their source. Throws OutOfMemory.
PoolFileResult readPoolFile(EngineState &state, int32_t pool, std::FILE *file, bool stopAtTableEnd,
                            PoolFileObserver *observer);

// Writes the pool to file (left open). Pages not in memory are fetched from
// the pool's source file first. False when a page could not be had or a
// write failed. Leaves the pool as it was.
bool writePoolFile(EngineState &state, int32_t pool, std::FILE *file);

// Per pool-value-list entry: the first word number of its values in the
// value dictionary and the characters of a value index.
void valueCodeWidths(EngineState &state, int32_t pool);
// The key widths of a model "S" table from the code widths of its fields'
// value entries (the table field's width for a field without one).
void keyWidthsFromValues(EngineState &state, Table &table);

}  // namespace zul

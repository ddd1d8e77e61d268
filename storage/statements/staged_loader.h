// The staged loader: turns the load records of one pool of model "S" into
// that pool's file, in steps whose work is kept in step files, so that an
// interrupted load continues at the step it had reached.
//
// A load run (startLoadRun .. endLoadRun) collects the records: every insert
// into a table of the pool appends a load record to "STEP.ALL". A load
// (runLoad) then builds the pool:
//
//   value step   the values of the pool-value-list fields go into the
//                pool's value dictionary, which is written to the value part;
//                the records, with every field turned into its stored code,
//                go to "STEP.1", and "STEP.ALL" is removed;
//   table step s (s = 1 .. the last step) builds slot 0 (the record words)
//                of the tables whose capacity number is s into their part
//                "0", and the other keys of the tables of capacity s - 1 into
//                their part "1"; the records a later step still needs go to
//                "STEP.2", which then takes the place of "STEP.1";
//   assembly     joins the value part and the table parts into the pool file
//                and puts the raw-record file in the place of the pool's
//                value file; the step files and parts are removed.
//
// A failed step (a damaged file, a file that cannot be written, the host's
// stop through the message pump) leaves the step files as they were, and
// the next runLoad continues with that step.
//
// Files, all in the data folder F, for the pool file name N (at most 8
// characters). Numbers little-endian, no padding.
//
//   "STEP.ALL"  i16 length H (1..40), then H bytes "<pool>@<N>" (the pool
//               number in decimal); then the load records, each an i16
//               length L (1..32,767) followed by L bytes: the table's name
//               (zero-terminated, at most 3 characters), then for each
//               field given, a u8 field index (in the table's field list)
//               and the value text, zero-terminated (at most 255 bytes).
//   "STEP.1",   u8 pool number, N in 8 bytes (zero-padded), u8 the last
//   "STEP.2"    step finished (0 after the value step); then the records,
//               each an i16 length L (8..32,767) followed by L bytes: u16
//               index of the table in the engine's table list, u32 the
//               record's number (its place among the records of its table,
//               from 0), then for each field of the table in field order a
//               u8 length and that many bytes of the field's code.
//   "@N"        the value part: the value dictionary as a page-set block.
//   "0TN"       per table T: i32 record count, then the page-set block of
//               slot 0 (the record words).
//   "1TN"       per table with more than one key: the page-set blocks of
//               slots 1 .. key count - 1, in slot order.
//   "Nz"        the raw-record file: the CHARC texts of the records (the
//               layout of the CHARC kind's value file), which becomes "Nb".
//   "!N"        the pool file being assembled, renamed to "N" when whole.
//
// Codes of a field (in "STEP.1", and the pieces of the words): a field with
// a pool-value-list entry stores its value index (its word number in the
// value dictionary less the entry's first number) in the entry's code
// width of 5-bit characters; any other field its packed form in base-32
// characters (most significant first), as many as the field's first width
// (a CHARC field's packed form is the place of its text in the raw-record
// file). A field without a packed form (DOUBLE) is kept only through a
// value entry. The key field of a table (its record number) is no part of
// a record.
//
// Words: a key word is, for each field of the key in order, the field's
// code cut or padded with the digit 0 (0x80) to the key's width for that
// field, followed (slot 0 always, other keys unless marked "d") by the
// record number in the table's record-number width.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "storage/engine/engine_state.h"

namespace zul {

struct Table;

// The longest pool file name: "STEP.1" keeps it in 8 bytes.
inline constexpr std::size_t kMaxPoolFileName = 8;
// Records between two runs of the host's message pump.
inline constexpr int32_t kPumpInterval = 200;

// One value of a load record: the field's index and its text.
struct LoadField {
    int32_t field;
    const char *text;
};

// Where the progress texts go: into text when it is given, else as the
// host window's text.
struct LoadProgress {
    void *window = nullptr;
    char *text = nullptr;
    void show(const char *progress) const;
};

// Opens a load run of pool (its number in decimal) into the pool file name:
// creates "STEP.ALL" and the raw-record file. False, with a message under
// caption and nothing left open, when the pool is not a configured pool of
// model "S", the name does not fit, a run is already open, or a file cannot
// be created.
bool startLoadRun(EngineState &state, const char *poolText, const char *name, const char *caption);
// Closes the open load run; true when nothing was open or everything
// written reached its files.
bool endLoadRun(EngineState &state);
// The open load run of pool, or null.
LoadRun *loadRunOf(EngineState &state, int32_t pool);
// Appends a load record of table (a table of the run's pool); false, with a
// message, when a value is no value of its field or a write failed.
bool appendLoadRecord(EngineState &state, LoadRun &run, Table &table, const std::vector<LoadField> &fields);

// Builds the pool from the load run's files, or continues an interrupted
// load. With quietNewValues 0 each new value of a field whose entry lacks
// the N flag is shown ("Новое значение в поле %s: %s"). True when the pool
// file was built.
bool runLoad(EngineState &state, const LoadProgress &progress, int32_t quietNewValues);

}  // namespace zul

// The engine configuration file ("zul_arx.ini"), read once at start into
// the engine state's main arena.
//
// The file, in logical lines (see config_lines.h), in this order:
//   1. field definitions "name,kind,A,B" (name up to five characters; kinds
//      SHORT, LONG, BIN, AMOUNT, YYMMDD, DOUBLE, TIME, CHARC, TXT), ended by
//      a line that begins with ".";
//   2. the date field's name, or "." for none;
//   3. the data folder (at most 79 characters), kept as written, e.g. "data\";
//   4. "n,m": n pools numbered 0..n-1 and m pools numbered 10..10+m-1, each
//      at most 10;
//   5. the dictionary limit (page sets all pools may use, 0..32,667);
//   6. the table limit (tables all pools may have, 0..32,767);
//   7. the pools, numbers 0..n-1 and then 10..10+m-1, each:
//        model line "L", or "S" followed by the pool value list lines up
//          to a line beginning with "." (a line ending in ",N" sets the
//          entry's N flag);
//        D, the number of page sets of the pool's keys (model "S": every
//          table's all-fields key counts);
//        T, the number of tables;
//        per table three lines:
//          "capacity,name" (model "L"), or "capacity,name[,keyfield]"
//            (model "S"); table names up to three characters, the key field
//            name four (it heads the field text);
//          the field names, four characters each, separated by ","; model
//            "S" ends the line with "[N]";
//          "." for no keys, or key items "names[N]" separated by ",", each
//            name of four characters, optionally preceded by "s", "d" or "+".
//
// Every error is reported with ErrorBox; it ends the reading. An error in
// a pool leaves that pool and all after it out (the group sizes are cut);
// an error before the pools leaves no pools at all.
#pragma once

#include <cstdio>

namespace zul {

struct EngineState;

// Reads file into state, whose main arena is initialised and whose pool
// arrays are cleared. Throws OutOfMemory when the arena cannot give memory.
void readConfiguration(EngineState &state, std::FILE *file);

// The configuration of an engine without a configuration file: no field
// definitions, no date field, empty data folder, no pools, limits 0.
void configureEmpty(EngineState &state);

}  // namespace zul

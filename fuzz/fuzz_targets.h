// Bodies of the fuzz targets of the storage engine's file readers. Each
// takes one input as libFuzzer hands it over and returns 0; a fault shows as
// a crash or a sanitizer report. The libFuzzer programs (fuzz_entry.cpp) and
// the corpus replay test (tests/fuzz) call the same bodies.
//
// All three work in one folder of their own, made at the first call (under
// /dev/shm when there is one, since the dictionary save flushes its file to
// disk) and the current folder while an input runs, and silence the
// engine's messages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dbe::fuzz {

// A dictionary file ".ADM", opened read-only and writable through the
// single-dictionary exports: finds, ranges, reads by number, enumeration,
// adds and removals, the save at close, and a read-only open of what was
// saved. The first byte chooses the segment of caller-chosen segments and
// the order of the opens; the rest is the file.
int dictionaryFile(const uint8_t *data, std::size_t size);

// A configuration file "zul_arx.ini": the table layer is started on it
// (_INITzul), every declared pool is filled empty and freed, and it stops.
int configurationFile(const uint8_t *data, std::size_t size);

// A pool file of the test configuration's pool 0 (model "L") or pool 10
// (model "S"), chosen by the first byte: read (_ReadPull), its words and
// records walked, a word added and removed in each page set, written
// (_WritePull), freed, and what was written read again.
int poolFile(const uint8_t *data, std::size_t size);

}  // namespace dbe::fuzz

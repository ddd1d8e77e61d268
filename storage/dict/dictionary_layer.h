// The dictionary layer: start and stop on a dictionary state, and the open
// and close of single dictionaries in the slots of its table.
#pragma once

#include <cstdint>

#include "storage/dict/dictionary_table.h"

namespace zul {

// The dictionary state made by INIT_SYST, used by the exports that do not
// take one; null while the engine is not started.
DictionaryState *moduleDictionaryState();

// Opens base in the lowest free slot: the handle; -1 when a slot already
// holds that base name; -2 when nothing could be attached (name too long,
// table full, damaged file, or no file for a read-only open).
int32_t openDictionary(DictionaryState *state, const char *base, int32_t mode);

// Closes the slot of handle (a writable dictionary is written back first);
// a free slot or a handle outside the table is left alone.
void closeDictionary(DictionaryState *state, int32_t handle);

}  // namespace zul

// The dictionary layer: start and stop on a dictionary state, and the open
// and close of single dictionaries in the slots of its table.
#pragma once

#include <cstdint>

#include "storage/dict/dictionary_table.h"

namespace zul {

// Every function takes the dictionary state it works on; those that name
// files also take the base folder in force.

// Makes the dictionary table of a state that has none.
void startDictionaryLayer(DictionaryState *state);
// Closes every slot (writable dictionaries are written into baseFolder),
// closes the journal and frees the table.
void endDictionaryLayer(DictionaryState *state, const char *baseFolder);

// Opens base in the lowest free slot: the handle; -1 when a slot already
// holds that base name; -2 when nothing could be attached (name too long,
// table full, damaged file, or no file for a read-only open).
int32_t openDictionary(DictionaryState *state, const char *baseFolder, const char *base, int32_t mode);

// Closes the slot of handle (a writable dictionary is written back first,
// into baseFolder); a free slot or a handle outside the table is left alone.
void closeDictionary(DictionaryState *state, const char *baseFolder, int32_t handle);

// The name of the open slot of handle into buffer; nothing for a free slot.
void slotName(DictionaryState *state, char *buffer, int32_t handle);
// The open mode (0 writable, 1 read-only) of the slot holding base, its
// handle into *handle; -1 when no slot holds it.
int32_t slotOfName(DictionaryState *state, const char *base, int32_t *handle);

// File operations by base name (the dictionary should not be open):
// 1 when the file opens for reading, else 0; deletion and rename 0 done,
// -1 not (both rename names in the folder of the old one).
int32_t dictionaryFileExists(const DictionaryState *state, const char *baseFolder, const char *base);
int32_t removeDictionaryFile(const DictionaryState *state, const char *baseFolder, const char *base);
int32_t renameDictionaryFile(const DictionaryState *state, const char *baseFolder, const char *oldBase,
                             const char *newBase);

}  // namespace zul

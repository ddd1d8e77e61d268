// The dictionary state: the block that INIT_SYST creates for the dictionary
// layer. Its address is handed to the host (the result of INIT_SYST), and
// hosts reach three of its fields by offset, so those offsets are fixed:
//
//   offset      3  8-bit    non-empty check (a host may set it)
//   offset    832  200 B    system folder, zero-terminated, ending in "\"
//   offset 21,928  pointer  the dictionary table, made by _DWInitD
//
// The bytes between them are the dictionary layer's own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/base/limits.h"
#include "zul1.h"

namespace zul {

struct DictTable;

struct DictionaryState {
    uint8_t reserved0[3];
    uint8_t nonEmptyCheck;
    uint8_t reserved1[828];
    char systemFolder[kSystemFolderSize];
    uint8_t reserved2[20896];
    DictTable *table;
};

static_assert(offsetof(DictionaryState, nonEmptyCheck) == 3);
static_assert(offsetof(DictionaryState, systemFolder) == 832);
static_assert(offsetof(DictionaryState, table) == 21928);
static_assert(offsetof(DictionaryState, nonEmptyCheck) == ZUL_DICT_STATE_NONEMPTY_CHECK);
static_assert(offsetof(DictionaryState, systemFolder) == ZUL_DICT_STATE_SYSTEM_FOLDER);
static_assert(offsetof(DictionaryState, table) == ZUL_DICT_STATE_TABLE);
static_assert(sizeof(DictionaryState) == 21928 + sizeof(void *));

}  // namespace zul

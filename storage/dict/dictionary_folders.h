// The folder rule of single dictionaries and the file names built from it.
//
// A base name that begins with the digit "5" lives in the system folder of
// the dictionary state (the folder given to INIT_SYST); every other one in
// the base folder, the data folder of the engine configuration, which
// _SET_PRNT replaces. A dictionary's file is folder + base name + ".ADM".
// Names are spelled the system's way (backslashes); only the file layer maps
// them to native paths.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "storage/base/limits.h"
#include "storage/dict/dictionary_state.h"

namespace zul {

inline constexpr const char *kDictionaryExtension = ".ADM";

// Replaces the base folder field (kBaseFolderSize bytes) by folder: false,
// with a message, when folder is too long (the field keeps its folder).
bool setBaseFolder(char *field, const char *folder);

// True when base is a usable base name: not null, at most 99 characters.
bool baseNameFits(const char *base);

// The folder of a base name by the rule above (base must not be null), with
// baseFolder the base folder in force.
const char *folderFor(const DictionaryState &state, const char *baseFolder, const char *base);

// Folder (by the rule above, applied to folderOf, which is base unless
// given) + base + extension, or nothing when the base name does not fit or
// the whole name would reach 200 bytes.
std::optional<std::string> dictionaryFileName(const DictionaryState &state, const char *baseFolder,
                                              const char *base, const char *folderOf = nullptr);

// System folder + name, or nothing when it would reach 200 bytes.
std::optional<std::string> systemFileName(const DictionaryState &state, const char *name);

}  // namespace zul

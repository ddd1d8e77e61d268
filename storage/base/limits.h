// The limits of the engine that more than one layer knows: words, names,
// folders and paths, and the word buffers that hold them. The public ones
// are numbers of zul1.h, so that the search engine sizes its buffers alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zul1.h"

namespace zul {

// A word the page store can code has at most 219 bytes (below 220).
inline constexpr std::size_t kMaxWordBytes = ZUL_MAX_WORD_BYTES;
// A word handed to a dictionary with its terminator.
inline constexpr int32_t kDispatcherTextSize = ZUL_MAX_WORD_BYTES + 1;
// The engine's own word buffers: a word with the room of the message
// buffer.
inline constexpr int32_t kWordBufferSize = ZUL_WORD_BUFFER_SIZE;
// A base name has at most 99 characters.
inline constexpr std::size_t kBaseNameSize = ZUL_BASE_NAME_SIZE;
// Folder, base name and extension together stay below 200 bytes.
inline constexpr std::size_t kPathLimit = ZUL_PATH_LIMIT;
// The system folder field, terminator included.
inline constexpr std::size_t kSystemFolderSize = ZUL_SYSTEM_FOLDER_SIZE;
// The data folder of the configuration, which is the base folder of single
// dictionaries: at most 79 characters and a terminator.
inline constexpr std::size_t kBaseFolderSize = ZUL_BASE_FOLDER_SIZE;
inline constexpr int32_t kDataFolderSize = ZUL_BASE_FOLDER_SIZE;
// Single dictionaries open at a time.
inline constexpr int32_t kSlotCount = ZUL_SLOT_COUNT;

}  // namespace zul

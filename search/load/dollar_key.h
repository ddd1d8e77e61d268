// The "$" key of a record word: the sort key of its tag and value
// (sort_key.h) followed by "$". Key words of the index ("_fyni", "_ii_tmp")
// have this form; the "$" ends the key so that a value is not found as a
// prefix of a longer one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search/dataset/dictionary_handle.h"

namespace fyn {

inline constexpr char kKeyEnd = '$';

// The key of a word text that begins with its tag (tag, blank, value);
// empty when the text holds no blank.
std::optional<std::string> makeDollarKey(std::string_view tagAndValue);

// Whether a value gets a key word at all: not when its first byte is 0, 1
// or 2 (empty, continued, continuation).
bool valueIsKeyed(std::string_view tagAndValue);

// Adds the key of a record word (three leading bytes, kind digit, tag,
// blank, value) to the loader's index; nothing is added for a value that is
// not keyed. Returns 1; 0 when the word is too short to hold a tag or the
// add failed.
int addDollarKey(std::string_view recordWord, const Dict &index);

}  // namespace fyn

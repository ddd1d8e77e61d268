/*
 * Turns the tag and value of a record word into a sort key closed by "$" and adds it to an index,
 * passing over values whose first byte rules them out.
 */
#include "search/load/dollar_key.h"

#include "search/dataset/sort_key.h"
#include "search/load/record_word.h"

namespace fyn {

std::optional<std::string> makeDollarKey(std::string_view tagAndValue) {
    auto key = makeSortKey(tagAndValue);
    if (!key) return std::nullopt;
    key->push_back(kKeyEnd);
    return key;
}

bool valueIsKeyed(std::string_view tagAndValue) {
    std::size_t blank = tagAndValue.find(' ');
    if (blank == std::string_view::npos) return false;
    if (blank + 1 >= tagAndValue.size()) return false;
    // Where char is signed, bytes from 0x80 up would compare as negative without the cast, and
    // values beginning with one would get no key.
    return static_cast<unsigned char>(tagAndValue[blank + 1]) > 2;
}

int addDollarKey(std::string_view recordWord, const Dict &index) {
    // The key is made from the tag on: after the leading bytes and the kind.
    constexpr std::size_t kTagStart = kLeadingByteCount + 1;
    if (recordWord.size() <= kTagStart) return 0;
    std::string_view tagAndValue = recordWord.substr(kTagStart);
    // Counts as success: 0 is kept for a word that is too short or a failed add.
    if (!valueIsKeyed(tagAndValue)) return 1;
    auto key = makeDollarKey(tagAndValue);
    if (!key) return 0;
    return index.add(*key) > 0 ? 1 : 0;
}

}  // namespace fyn

/*
 * Builds the byte strings that field look-ups search for and takes apart the definition word they
 * find. It touches no dictionary: callers pass the keys to a range search themselves. A key that
 * would exceed the buffer limit gives an empty result instead of a shortened key, which could
 * match another field.
 */
#include "search/dataset/field_code.h"

namespace fyn {

// Field 37 gives the bytes 129 and 133: 37 >> 5 is 1, 37 & 31 is 5, and 128 is added to each.
std::string fieldCodeText(uint32_t f) {
    FieldCode c = fieldCodeOf(f);
    return std::string{static_cast<char>(c.c0), static_cast<char>(c.c1)};
}

std::optional<FieldEntryKey> fieldEntryKey(std::string_view tag) {
    std::string key;
    key.reserve(tag.size() + 2);
    key.push_back(static_cast<char>(kFieldEntryLead));
    key.append(tag);
    if (tag.empty() || tag.back() != ' ') key.push_back(' ');
    if (key.size() > kMaxFieldKeyLength) return std::nullopt;
    // The tag "Name" gives a key of 6 bytes and a keyLength of 5, which is the tag with its blank
    // but without the lead byte.
    return FieldEntryKey{key, static_cast<int32_t>(key.size() - 1)};
}

std::optional<FieldDefinitionKey> fieldDefinitionKey(std::string_view text) {
    std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    std::string key;
    key.push_back(kFieldDefinitionLead);
    key.append(text.substr(0, blank + 1));
    if (key.size() > kMaxFieldKeyLength) return std::nullopt;
    unsigned char lead = blank + 1 < text.size() ? static_cast<unsigned char>(text[blank + 1]) : 0;
    return FieldDefinitionKey{key, lead};
}

FieldAttributes fieldAttributesOf(std::string_view word, std::size_t keyLength) {
    auto at = [&](std::size_t i) -> unsigned char {
        return i < word.size() ? static_cast<unsigned char>(word[i]) : 0;
    };
    return {at(keyLength), at(keyLength + 1), at(keyLength + 2)};
}

}  // namespace fyn

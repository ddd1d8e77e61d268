// Field codes and the keys that find a field's entry and definition.
//
// A field tag ("Name", "Branch", "KOD_TERR" ...) has a number f: its word
// number in the index dictionary "_fyni" less one, since the field entries
// (byte 0x80 + tag + blank) are the index's first words. The two-byte field
// code is (f >> 5) + 128, (f & 31) + 128 (each modulo 256), and a zero byte;
// the field number is also the segment selected before a look-up in a
// dictionary segmented by field.
//
// The look-ups themselves need the dictionaries; this file holds the pure
// parts: the codes, the keys and the reading of a field definition word
// ("0" + tag + " " + a1 a2 a3 + rest, in "_fynk").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fyn {

inline constexpr int kFieldCodeLength = 2;
// Lead byte of a field entry of "_fyni"; it codes first in the dictionary,
// which makes the entries words 1..K.
inline constexpr unsigned char kFieldEntryLead = 0x80;
// Lead byte of a field definition word of "_fynk".
inline constexpr char kFieldDefinitionLead = '0';
// The key buffers of the field look-ups hold 200 bytes with the terminator.
inline constexpr std::size_t kMaxFieldKeyLength = 199;

struct FieldCode {
    unsigned char c0;
    unsigned char c1;
};

constexpr FieldCode fieldCodeOf(uint32_t f) {
    return {static_cast<unsigned char>((f >> 5) + 128u), static_cast<unsigned char>((f & 31u) + 128u)};
}
constexpr uint32_t fieldNumberOf(FieldCode c) {
    return (static_cast<uint32_t>(c.c0) - 128u) * 32u + (static_cast<uint32_t>(c.c1) - 128u);
}
std::string fieldCodeText(uint32_t f);

// The key of a field entry: 0x80, the tag, a blank unless the tag already
// ends with one. keyLength (the field key length of the look-up) is the key's
// length less one. Empty when the key would not fit the key buffer.
struct FieldEntryKey {
    std::string key;
    int32_t keyLength;
};
std::optional<FieldEntryKey> fieldEntryKey(std::string_view tag);

// The key of a field definition: "0" + text up to and including its first
// blank; valueLead is the byte after that blank (0 at the end of the text).
// Empty when the text has no blank or the key would not fit.
struct FieldDefinitionKey {
    std::string key;
    unsigned char valueLead;
};
std::optional<FieldDefinitionKey> fieldDefinitionKey(std::string_view text);

// The three attribute bytes after the key in a definition word. A word that
// ends early gives 0 for each missing byte.
struct FieldAttributes {
    unsigned char a1 = 0;
    unsigned char a2 = 0;
    unsigned char a3 = 0;
};
FieldAttributes fieldAttributesOf(std::string_view definitionWord, std::size_t keyLength);

}  // namespace fyn

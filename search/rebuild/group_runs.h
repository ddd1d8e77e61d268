// A group of records in memory, in the shape of its member words.
//
// A member word (see search/dataset/current_group.h) names a run: the 32
// records whose record codes share their first four bytes. Its list holds
// the fifth code byte of each member of the run, 0x80 + (record & 31),
// ascending and without repeats. Here a run is its four code bytes and a
// 32-bit mask, bit b set for the list byte 0x80 + b.
//
// A word with an empty list is kept as a run with an empty mask: the group
// operations leave such words behind (a record taken out of a run of one
// member, the symmetric difference of a group with itself), and they are
// written back as they were. List bytes outside 0x80..0x9F name no record
// and are passed over when a word is read, as are repeats; the words
// written from a mask are always sound.
//
// Header words:
//   "_fyng" header   0x80 g1 g2 + the member count (packNum5) [+ tail]
//   "_fynm" header   0x80 + the member count (packNum5) [+ tail]
// The count is always written in the five-byte number code (packNum5), the
// code that every reader of a header uses.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/dataset/dictionary_handle.h"

namespace fyn {

// Bytes of a record code that a run shares.
inline constexpr std::size_t kRunCodeLength = 4;
// The list byte of the first record of a run, and the number of records in
// a run.
inline constexpr unsigned char kFirstListByte = 0x80;
inline constexpr uint32_t kRunLength = 32;

// Group code of a saved group: g1 g2. The current group has none (empty).
// A group's words begin with 0x80 + code (header) or 0x81 + code (members).
std::string headerPrefix(std::string_view code);
std::string memberWordPrefix(std::string_view code);

// The four code bytes of a record's run, and the bit of the record in it.
std::string runOf(uint32_t record);
constexpr uint32_t bitOf(uint32_t record) { return 1u << (record % kRunLength); }

// The mask of a list of fifth bytes (bytes outside 0x80..0x9F ignored) and
// the list of a mask.
uint32_t listMask(std::string_view list);
std::string listBytes(uint32_t mask);

class GroupRuns {
public:
    // Runs by their four code bytes; the mask may be empty.
    std::map<std::string, uint32_t> runs;

    static GroupRuns ofRecords(const std::vector<uint32_t> &records);
    // The member words of group code `code` in dict (the current group:
    // empty code). Words of one run are merged.
    static GroupRuns read(const Dict &dict, std::string_view code);

    uint32_t memberCount() const;
    std::vector<uint32_t> records() const;

    // The words of the group under `code`: its header (0x80 + code + the
    // member count) first, then one member word per run.
    std::vector<std::string> words(std::string_view code) const;
};

// Union and symmetric difference keep every run of either group; the
// intersection keeps the runs of both (also with no common member).
GroupRuns unite(const GroupRuns &a, const GroupRuns &b);
GroupRuns differ(const GroupRuns &a, const GroupRuns &b);
GroupRuns intersect(const GroupRuns &a, const GroupRuns &b);

// The word of dict that begins with prefix, when exactly one does: count 0
// (none), 1 (word set) or 2 (several, or one that cannot be read).
struct PrefixedWord {
    int count = 0;
    std::string word;
};
PrefixedWord prefixedWord(const Dict &dict, std::string_view prefix);

// The member count of a header word of code length codeLength; empty when
// the word is too short or a count byte is below 0x80 (a damaged header).
std::optional<uint32_t> headerCount(std::string_view header, std::size_t codeLength);
// The header word with its count replaced by n (lead, code and tail kept).
std::string withHeaderCount(std::string_view header, std::size_t codeLength, uint32_t n);

}  // namespace fyn

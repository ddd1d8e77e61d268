// The current group "_fynm" and the saved groups "_fyng".
//
// Word forms (each byte of a group code and of a record code is 128 plus a
// bit group, so none is zero):
//   "_fyng" header   0x80 g1 g2 + the member count (five-byte number code) + ...
//   "_fyng" member   0x81 g1 g2 + record code bytes 0..3 + one byte per
//                    member sharing them: its record code byte 4, ascending
//   "_fynm" header   0x80 + the member count
//   "_fynm" member   0x81 + record code bytes 0..3 + the list of bytes 4
// Group g has the code g1 = g / 32 + 128, g2 = g % 32 + 128; groups 0 to
// 4095 have one. A record is in a group when the member word of its first
// four code bytes exists and its list holds the record's fifth byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/dataset/data_set_state.h"

namespace fyn {

inline constexpr unsigned char kGroupHeaderLead = 0x80;
inline constexpr unsigned char kGroupMemberLead = 0x81;
// Bytes of a current-group member word before its list: lead and four code bytes.
inline constexpr std::size_t kMemberListStart = 5;
// Groups with a two-byte code.
inline constexpr int32_t kGroupCodeLimit = 4096;

// g1 g2 of group g; empty for a group outside 0..4095.
std::optional<std::string> groupCode(int32_t g);

// The member word prefix of a record in the current group: 0x81 + code bytes 0..3.
std::string memberPrefix(uint32_t record);

// Whether the current-group dictionary holds the record.
bool groupHoldsRecord(const Dict &group, uint32_t record);

// The records of a group dictionary in current-group form, ascending.
std::vector<uint32_t> groupRecords(const Dict &group);

// The member count of the header word of a current group (0 without one).
uint32_t groupCount(const Dict &group);

// Closes "_fynm" and deletes it.
void dropCurrentGroup(DataSetState &state);

// Replaces the current group by the words (its header and member words):
// they are written whole to the work dictionary "_mm_tmp" of the data
// folder, which then takes the place of "_fynm". "_fynm" is open read-only
// afterwards, holding the old group when the new one could not be written
// (false).
bool replaceCurrentGroup(DataSetState &state, const std::vector<std::string> &words);

// Makes saved group g the current group ("_fynm" stays closed when g has no
// header word or no code), then brings the branch and territory lists to
// the new group: rebuilt for g other than 0, the saved full lists copied
// back for g = 0.
void makeSavedGroupCurrent(DataSetState &state, int32_t g);

// Replaces the administrator file of stem `to` by a copy of that of `from`
// (names with fullPrefix); false, the target unchanged, when `from` does
// not exist or the copy fails.
bool copyDictionaryFile(DataSetState &state, std::string_view from, std::string_view to);

}  // namespace fyn

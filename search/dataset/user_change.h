// Storing one user change of a record in "_fynq", the user's dictionary:
// the user's value of a field replaces the record's own words of that tag
// in record texts, and its key words and cancel words let the index follow.
//
// Words written (record number in seven digits, record code of five bytes):
//   "0" + record + a1 + tag + " " + value   the value; a1 is the field's kind
//                                           digit, a blank for a tag that
//                                           "_fynk" does not define
//   makeSortKey("1" + tag + " " + value) + record code
//                                           its key word; for a field whose
//                                           a2 is "8", one key per comma- or
//                                           semicolon-separated part, of the
//                                           part's digits and "$"
//   "3" + a "_fynn" word of the record and field     forward words cancelled
//   "2" + field code + packNum5(posting word number)  postings cancelled
// Earlier values of the same field of the record, with their key words, are
// removed first. An empty value removes the field's value, every key word of
// the field for the record and its cancel words, so that the record text and
// the index both show the data set's value again. Only fields of kind "0"
// (or undefined ones, the user's own columns) may be changed.
//
// A change text is the record number in seven digits, one separator byte,
// the tag, a blank and the new value: at most 110 bytes from the host.
//
// A change of "Addr" also changes the derived fields: "POST_INDEX" when the
// text before the first comma (the postal index) changes to at most seven
// ASCII bytes, and "Addr2" (the street, its type word moved behind its name)
// when the first differing comma-separated part after the index is a street
// whose old and new forms are both single terms of the index. An empty
// address derives nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The longest change text the host may give.
inline constexpr std::size_t kMaxChangeTextLength = 110;
// Seven digits and the separator come before the tag.
inline constexpr std::size_t kChangeTagStart = 8;

// 1 when stored, 0 when the field's kind is not "0" or "_fynq" is not open.
int applyUserChange(DataSetState &state, uint32_t record, std::string_view tag, std::string_view value);

// The key words of a phone-like value (tagKey: "1" + tag + " ").
std::vector<std::string> digitGroupKeys(std::string_view tagKey, std::string_view value,
                                        std::string_view recordCode);

// text: "1" + tag + " " + value. Adds one key word per comma- or
// semicolon-separated part of the value to the dictionary (1), or removes
// them (the number removed).
int addDigitGroupKeys(const Dict &userChanges, std::string_view text, std::string_view recordCode);
int removeDigitGroupKeys(const Dict &userChanges, std::string_view text, std::string_view recordCode);

// A change text taken apart.
struct ChangeText {
    uint32_t record = 0;
    std::string tag;
    std::string value;
};

// The change of a host's text, which must hold the current record number
// (the tag begins eight bytes after it); empty when the text is too long,
// names no current record, or has no tag and blank where they belong.
std::optional<ChangeText> parseHostChange(std::string_view text, std::string_view currentRecord);
// The change of a carried text: the record number in its first seven bytes.
std::optional<ChangeText> parseCarriedChange(std::string_view text);

// The whole change for the host: checked (a record of the data set, a field
// that may change), applied with the derived address changes, written back
// and read again. "_fynq" is created (with its title) when absent and is open
// read-only afterwards. 1 when the change is on disk, else 0 with nothing
// stored.
int storeHostChange(DataSetState &state, std::string_view text);

// The change of a carried text into "_fynq" as it is open for writing (the
// migration's twin: no length test, no reopen). 1 applied, else 0.
int applyCarriedChange(DataSetState &state, std::string_view text);

// The derived changes of an address change (its tag "Addr") into "_fynq"
// open for writing; returns 1.
int applyAddressDerivedChanges(DataSetState &state, const ChangeText &change);

}  // namespace fyn

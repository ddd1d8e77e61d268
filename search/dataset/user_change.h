// Storing one user change of a record in "_fynq" (the user's dictionary,
// open for writing in the state): the user's value of a field replaces the
// record's own words of that tag in record texts, and its key words and
// cancel words let the index follow.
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
// removed first; an empty value removes and adds nothing. Only fields of
// kind "0" (or undefined ones) may be changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/dataset/data_set_state.h"

namespace fyn {

// 1 when stored, 0 when the field's kind is not "0" or "_fynq" is not open.
int applyUserChange(DataSetState &state, uint32_t record, std::string_view tag, std::string_view value);

// The key words of a phone-like value (tagKey: "1" + tag + " ").
std::vector<std::string> digitGroupKeys(std::string_view tagKey, std::string_view value,
                                        std::string_view recordCode);

}  // namespace fyn

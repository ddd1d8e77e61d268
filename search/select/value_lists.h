// Field value lists: the distinct values of one field among the records of
// the current group, in the index's order, from what the user typed and
// optionally only those that contain a text, merged with the user's own
// values of the field.
//
// Two roads give the same list. A small group (at most a tenth of the data
// set) is read through its own records into the temporary selection
// "_tt_tmp" (one word per distinct term of the group); a larger one walks
// the field's postings in "_fyns" and keeps a term when one of its postings
// names a record of the group. "_tt_tmp" is built for one field and one
// group: a list of another field, or after the group changed, builds it
// again; the same field and group reuse it.
//
// The user's changes take part: a posting the user cancelled ("_fynq"
// word "2" + field code + posting number) and a forward word the user
// cancelled ("3" + the "_fynn" word) name no value, and the user's own
// entries ("1" + tag + key + record code) of records of the group add
// theirs. A value given by both is returned once.
//
// Values are texts of the index's key form (folded): a term from the third
// byte after its tag's blank, without its closing "$"; for kinds "2" and
// "4" its first blank-separated word, for kind ";" its part before the
// first colon.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The longest value text a list hands out, its zero byte included: longer
// values are cut.
inline constexpr std::size_t kListValueSize = 200;

void openValueList(DataSetState &state, std::string_view tag, std::string_view value, std::string_view contains);
void openDigitValueList(DataSetState &state, std::string_view tag, std::string_view value,
                        std::string_view contains);

// The next value: 0 at the end or when stopped, 1 a user's value, 1 + the
// pending state for a value of the index; the text in the list's result.
int nextListValue(DataSetState &state);

// Fills "_tt_tmp" with the group's terms of the field of fieldCode.
void fillSelection(DataSetState &state);

// The next entry of a list field's value that differs from `text` and
// contains the filter: 2 with the entry in text, 1 and an empty text at the
// end.
int nextValueEntry(DataSetState &state, std::string &text);

}  // namespace fyn

// View dictionaries: the host's saved list layouts, ordinary dictionaries
// named by the host.
//
// Words of a view:
//   tag + "$"                                  a field shown (older form)
//   title + "$" + tag + " " + a1 a2 a3         a field shown (current form)
//   "Actions_" + text                          the view's actions (one)
//   "CanExport&"                               the view allows export
//   "ZZ_USR" + x + "$" + y + " " + z,
//   "_ADDFLD" + x + "$" + y + " " + z          user columns, added fields (older)
//   z + "$" + "ZZ_USR" + x + " " + y,
//   z + "$" + x + " " + y                      the same in the current form
// A field of "_fynk" ("1" + tag + " " + ...) is offered in a current-form
// view when its definition ("0" + tag + " " + a1 a2 a3 + " " + title) has
// a1 "2" or a2 other than "0". Words too short for their form, and fields
// without a definition, are passed over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The fields of "_fynk" in current view form (title + "$" + tag + " " +
// a1 a2 a3), with their tags; onlyOffered keeps the offered ones.
struct ViewField {
    std::string tag;
    std::string word;
};
std::vector<ViewField> currentViewFields(const Dict &fields);

// The current form of an older user column word ("ZZ_USR..." or
// "_ADDFLD..."); empty when it is malformed.
std::optional<std::string> currentColumnWord(std::string_view oldWord);

}  // namespace fyn

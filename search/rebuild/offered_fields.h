// The fields offered in views after a load: "1" words of the field
// catalogue for every field that the records of the current group use.
#pragma once

#include "search/dataset/data_set_state.h"

namespace fyn {

// Adds to target, for the field entries of the open index in their order:
//   "1" + tag + " "                  a used field whose tag begins with "A"
//                                    (0x41) or above
//   "1" + name + " " + kind digits   a used field "0" + name, followed by
//                                    the leading characters of the used
//                                    fields with the same name behind
//                                    another character below "A"
// and last "1Addr ". A field is used when a record of the group has a term
// of it, or a user entry of it ("_fynq" word "1" + tag) belongs to one. Entries "Addr1$" and "Addr2$" are never offered.
// The table of "0" fields has no fixed size. Returns 1.
int addOfferedFields(WordTarget target, DataSetState &state);

}  // namespace fyn

// Building the forward index "_fynn" from the index "_fyni" and the
// postings "_fyns", at open when the data set has none.
//
// Field i is the i-th field entry of "_fyni" (the words 0x80 + tag + blank,
// words 1..K); its terms are the words that begin with its tag and blank.
// A posting is packNum5(term) + record code bytes 1..4, in (term, record)
// order. "_fynn" has one segment per field, segment i holding for every
// posting of a term of field i the word
//   field code of i (2 bytes) + 0x80 + the posting's four record-code bytes
//   + the posting's five term-code bytes
// that is field code + record code + packNum5(term). A field's postings are
// those up to its last posting: the last posting whose term is at most the
// field's last term (where packNum5(last term + 1) would be inserted, less
// one), so a field without terms or without postings, or several of them
// in a row, get the placeholder segment and every later field keeps its
// segment number. Postings after the last field's are no field's.
//
// An older index ends its field entries with "$" in place of the blank;
// they are upgraded first, into a work dictionary renamed over "_fyni" only
// when complete.
#pragma once

#include "search/dataset/data_set_state.h"

namespace fyn {

// Builds "_fynn" (1), or does nothing when "_fyni" or "_fyns" is not open
// (0). "_fyni" is open read-only afterwards.
int buildForwardIndex(DataSetState &state);

// The old-form upgrade of the field entries alone: 1 when "_fyni" was
// upgraded or already in the current form, 0 when the upgrade failed (the
// old "_fyni" is then kept).
int upgradeFieldEntries(DataSetState &state);

}  // namespace fyn

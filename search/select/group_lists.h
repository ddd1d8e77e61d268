// The branch and territory lists of the current group, the two counts that
// choose between scanning the group and scanning a whole field, and the
// walks of the trees for the host.
//
// The full trees of the data set are "_fynpp" (branches) and "_fynrr"
// (territories); the group's trees are "_fynp" and "_fynr". A tree word is
// a level digit, the entry's code, a blank and the entry's text. A group's
// tree lists an entry when the entry or one of its descendants occurs among
// the group's records, that is when the code of some group record's term of
// the field ("Branch", "KOD_TERR") begins with the entry's code. A group
// without any branch gets the one entry "000 <НЕТ ПРОДУКЦИИ>".
//
// The field look-up result of the state (fieldCode, fieldKeyLen) is both
// read and left behind: addGroupTerms and addRecordTerm work on the field
// of the last getFieldCode, and the list builders and tree walks leave the
// code of "Branch" or "KOD_TERR" there, which later calls of the host rely
// on (so a caller looks its field up again after a list rebuild).
//
// The field's terms of the group are read either through the group's
// records (a small group: at most a tenth of the data set) or by one pass
// over the field's segment of "_fynn", whose placeholder word (two bytes)
// is passed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/dataset/data_set_state.h"

namespace fyn {

// The number of records of the data set: the digits of the "_fynk" word
// "n" + digits (0 when there is none).
uint32_t dataSetRecordCount(const DataSetState &state);
// The member count of the current group (0 without one).
uint32_t currentGroupCount(const DataSetState &state);

// Adds the group's terms (packNum5 of each term number) of the field of
// fieldCode to the target dictionary. Returns 1.
int addGroupTerms(DataSetState &state, WordTarget target);

void buildBranchList(DataSetState &state);
void buildGroupTerritoryList(DataSetState &state);

enum class TreeKind { Territories = 0, Branches = 1 };

// The texts (CP1251) of the tree entries under code that have records in
// the group; at most 65535 (the count of the host's buffer is 16 bits).
std::vector<std::string> groupTreeEntries(DataSetState &state, std::string_view code, TreeKind kind,
                                          bool firstOnly);

// The host's buffer of _FYN116: a 16-bit count (little-endian), then the
// texts, each closed by a zero byte.
std::string treeEntryBuffer(const std::vector<std::string> &texts);

// Adds the term of the field of fieldCode of one record to the target:
// the term's value text followed by the record number in seven digits, or
// the record number alone when the record has no term. 1 with a term, 0
// without. Segment 0 is selected again on every path.
int addRecordTerm(DataSetState &state, uint32_t record, WordTarget target);

// The product kind of a text: "Add" 1, "Exp" 2, "Imp" 3, "Servis" 4,
// "Use" 5; 0 for any other.
int productKindOf(std::string_view text);

// Whether the group holds a record with a branch of that kind.
int groupHasProductKind(DataSetState &state, int kind);

}  // namespace fyn

// The index build of a data set: the terms of "_fyni", the link words of
// the temporary "_ii_tmp", the postings of "_fyns", the product tree
// "_fynpp" and the territory tree "_fynrr", made from the record words
// "_fyny" and the record file "_fynt.nar". A load runs it on the base
// folder after the new records are written; a re-index runs it on a data
// folder whose records are present.
//
// All state of a build is one IndexBuild, passed to every step. Its
// dictionaries are those the steps share:
//   recordWords  "_fyny" (read only)     fields  "_fynk"
//   index        "_fyni", written until the product list, then read only
//   keys         "_ii_tmp", the link words between the steps
//   work         "_fynvv" (product branch keys) and later "_fyns" (postings)
//
// Link words of "_ii_tmp":
//   "Branch " + key of a whole branch value + "$"       long branch items
//   "P" + key text of a product value + "$" + digit     "Prd2/4/6" words
//   branch code + " " + group term                      group links
//   "T" + territory code + "$" + address key             territory links
// A key text is a "$" key (dollar_key.h) from its first letter on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search/dataset/dictionary_handle.h"
#include "search/dataset/record_reader.h"
#include "search/load/load_progress.h"

namespace fyn {

inline constexpr const char *kStemIndexLinks = "_ii_tmp";
inline constexpr const char *kStemTerritoryList = "_fynww";

// The five product groups in the order of their kind digits 1..5.
inline constexpr std::size_t kProductGroupCount = 5;
// The group of a kind digit: "1" Add, "2" Exp, "3" Imp, "4" Servis, "5" Use;
// empty for any other.
std::optional<std::size_t> productGroupOfKind(char kind);
// The group of the third character of a branch code: as productGroupOfKind,
// and "6" is Servis as well.
std::optional<std::size_t> productGroupOfBranchDigit(char digit);
// The group of the first character of a product branch key: "1" to "5" as
// productGroupOfKind, and "7", "8", "9" are Servis.
std::optional<std::size_t> productGroupOfBranchKey(char lead);
std::string_view productGroupName(std::size_t group);  // "Add" ...

struct IndexBuild {
    // The prefix of the data set's dictionary names (empty for the base folder).
    std::string folderPrefix;
    Dict recordWords;
    Dict fields;
    Dict index;
    Dict keys;
    Dict work;
    RecordFileSource *records = nullptr;
    RecordFileHeader header;
    // First word numbers of the group terms "0Add " ... "0Use " in "_fyni"
    // (1 for a group without terms), in the order of productGroupName.
    std::array<int32_t, kProductGroupCount> productGroupStart{1, 1, 1, 1, 1};

    std::string named(std::string_view stem) const { return folderPrefix + std::string(stem); }
};

// ---- Terms and links (record words to "_fyni" and "_ii_tmp") ----

// Kpt values: text in parentheses and the blanks after them are dropped,
// and a value that does not end in "0" gets one.
std::string applyKptRule(std::string_view word);
// The word with the digits of its value alone (phone-like fields).
std::string digitsOnlyWord(std::string_view word);

bool buildFieldTerms(IndexBuild &build, const Progress &progress);
// A long branch word (25 characters and more with its leading bytes) gives
// its whole key to "_ii_tmp"; the result is the word cut to its code.
std::string addBranchKeys(IndexBuild &build, std::string_view word);
void addProductTextKey(IndexBuild &build, std::string_view word);

// The word that ties a branch code to its group term (through the group
// link of "_ii_tmp"): digit + group name + " " + packNum5(term - group
// start) + rest; empty when the code has no group term.
std::optional<std::string> derivedGroupWord(const IndexBuild &build, std::string_view code, char digit,
                                            std::string_view rest);
void noteProductGroupStarts(IndexBuild &build);
void buildProductGroupTerms(IndexBuild &build);
void buildProductGroupLinks(IndexBuild &build);
// "_fynpp" from the delivered product tree, for the branches of the data.
void buildProductList(const std::string &folderPrefix);

// ---- Territories and addresses ----

// The territory tree, the address keys and the territory links, then the
// field entries. Opens the index of the build's folder itself (the build's
// index must be closed); "_ii_tmp" must be open as the build's keys.
void buildTerritoryKeys(IndexBuild &build);
// The same for a re-index: no territory tree, addresses without their
// place words.
void rebuildAddressKeys(IndexBuild &build);
// The field entries (0x80 + tag + " ") of every tag of the index.
void addFieldEntries(const Dict &index);

// ---- Postings ----

// Postings of every present record into the build's work dictionary.
// False when the host asked to stop.
bool buildLoadPostings(IndexBuild &build, const Progress &progress);
int addRecordPostings(IndexBuild &build, RecordReader &reader, uint32_t record);
std::optional<std::string> productGroupWord(const IndexBuild &build, std::string_view word);
void addBranchGroupPosting(IndexBuild &build, std::string_view word, const unsigned char code[6]);
void addAddressPostings(IndexBuild &build, std::string_view word, const unsigned char code[6]);
void addPosting(IndexBuild &build, std::string_view key, const unsigned char code[6]);

}  // namespace fyn

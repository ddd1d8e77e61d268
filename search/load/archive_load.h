// The load of an update archive (archive_format.h) into the data set of the
// base folder.
//
// Order: the inputs are checked before anything is written (the archive
// folder's name, its two files, the fragments "fyn_data\_up", the address
// codes "fyn_data\sr", the date). Then the constants go to "_fynk",
// "_fynh" and the places "_7slpa" (progress 1), the product keys to
// "_fynv1" (2), and every record of "ARCH.adr" is selected or not (4 to 13,
// one report per tenth of the offsets): a record is selected when its
// "NameTbl" is "R03", its "DATE1" later than the cut-off and its address
// gives a territory code of six digits whose first is at most "1" and third
// at most "2"; its key in "_fyn_nn" (selection key, below) orders the
// records by territory, branch, year and archive place. The selected
// records are then built, in key order, into batches of 8192 records
// through the word builder of archive records (archive_field_words.h) and
// the batch writer (progress 14 to 38); last the record count "n%07lu"
// goes to "_fynk", the places to the territory list "fyn_data\_fynterr"
// and the longest value per tag to "fyn_l.txt".
//
// Selection key (word of "_fyn_nn"): six territory digits, the two first
// characters of "KOD_OTR", the four year digits of "DATE1", then the
// record's offset v as five bytes 128 + v / 10^8, 128 + v / 10^6 % 100,
// 128 + v / 10^4 % 100, 128 + v / 100 % 100, 128 + v % 100.
//
// A record that cannot be read (its length or bytes past the end of
// "ARCH.txt", a negative length) or whose coding is damaged is skipped and
// counted; the load goes on with the others.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/load/archive_format.h"
#include "search/load/field_catalogue.h"
#include "search/load/load_state.h"

namespace fyn {

inline constexpr const char *kStemArchiveProductKeys = "_fynv1";
inline constexpr const char *kFieldWidthsName = "fyn_l.txt";
// The archive folder is the first line of "fyn_data\_fyn.ini", at most this
// long.
inline constexpr std::size_t kLongestArchiveFolder = 150;
inline constexpr std::size_t kOffsetKeyLength = 5;

// The five key bytes of an archive offset, and back (empty when the bytes
// are no such key).
std::string archiveOffsetKey(uint32_t offset);
std::optional<uint32_t> archiveOffsetOfKey(std::string_view lastFiveBytes);

// The field catalogue of the word builder, from the words of "_fynk": a
// slot per tag of a "0" word (tag, blank, attributes: attribute 2 is the
// second, the index mode; "N" for "HotMest") or of an "m" word ("m", tag,
// blank, the kind character: attribute 1); the order text of the tag's "p"
// word (after its "="); the "w" words (currency units) shorter than 20
// characters and the "j" words (volume units) shorter than 25, and the "v"
// words (value replacements), each without its first character.
FieldCatalogue readArchiveFieldCatalogue();

// The selection of one decoded record against the cut-off date (yyyymmdd):
// its key without the offset bytes, or empty when it is not selected.
// addressCodes and places as for addressToTerritory.
std::optional<std::string> selectArchiveRecord(const std::vector<ArchiveField> &fields, std::string_view dateKey,
                                               const Dict &addressCodes, const Dict &places);

// The items of a "PrdList" or "CommR" value: cut at commas outside
// parentheses and at semicolons, blanks at an item's start dropped; an item
// that holds ": " gives its head (up to and with ": ") to the items after it.
std::vector<std::string> archiveListItems(std::string_view value);

// Whether the archive load can start: a folder name without control
// characters of at most kLongestArchiveFolder bytes, both archive files,
// the fragments and the address codes, and a date dd.mm.yyyy.
bool archiveIsComplete(std::string_view folder, std::string_view date);

// The load itself, once archiveIsComplete held and the folder's derived
// files were removed; 1 when it ran to its end, 0 when it could not write
// the data set or found more records than the data set can hold.
int loadArchive(LoadState &state, std::string_view folder, std::string_view date, ProgressFn progress);

}  // namespace fyn

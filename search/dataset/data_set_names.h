// Names of the directory data set: file stems, the folder prefix and the
// full prefix.
//
// The data set lives in a data folder named relative to the storage engine's
// base folder (an empty name is the base folder itself). Dictionaries are
// opened by folderPrefix + stem, which the engine resolves against its base
// folder; plain files and renames of dictionary files use fullPrefix, the
// base folder followed by folderPrefix. Names keep the system's backslashes;
// only the file layer turns them into native paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fyn {

// Permanent stems of the data set.
inline constexpr const char *kStemFields = "_fynk";        // field catalogue and constants
inline constexpr const char *kStemRecordWords = "_fyny";   // words of all records, by record segment
inline constexpr const char *kStemIndex = "_fyni";         // index terms and range words
inline constexpr const char *kStemPostings = "_fyns";      // one word per (term, record)
inline constexpr const char *kStemForwardIndex = "_fynn";  // one word per (field, record, term), by field
inline constexpr const char *kStemUserChanges = "_fynq";
inline constexpr const char *kStemCurrentGroup = "_fynm";
inline constexpr const char *kStemSavedGroups = "_fyng";
inline constexpr const char *kStemDigitTexts = "_fynh";
inline constexpr const char *kStemProducts = "_fynp";
inline constexpr const char *kStemProductsSaved = "_fynpp";
inline constexpr const char *kStemTerritories = "_fynr";
inline constexpr const char *kStemTerritoriesSaved = "_fynrr";
// Temporary stems.
inline constexpr const char *kStemMigrationKeys = "_fynnk";
inline constexpr const char *kStemPreviousUserChanges = "_fyn0";
inline constexpr const char *kStemUpgradedUserChanges = "_fynqq";
inline constexpr const char *kStemIndexUpgrade = "_i_tmp";
inline constexpr const char *kStemForwardBatch = "_n7n_tmp";
inline constexpr const char *kStemWordSegmentBatch = "_n7y_tmp";  // words of one record segment
inline constexpr const char *kStemSelection = "_tt_tmp";
inline constexpr const char *kStemSelectionHelperA = "5atmp";
inline constexpr const char *kStemSelectionHelperB = "5btmp";
inline constexpr const char *kStemGroupWork = "_mm_tmp";    // a new current group before it replaces "_fynm"
inline constexpr const char *kStemSavedGroupsWork = "_g_tmp";  // saved groups before they replace "_fyng"
inline constexpr const char *kStemBuiltGroup = "_m_tmp";    // a group the host builds record by record
// The enterprises' keys of a group carried to another data set: a
// dictionary of the base folder (no folder prefix), so that it outlives a
// change of data set.
inline constexpr const char *kTransferKeys = "_fyn_out";

// The packed record file of the data set.
inline constexpr const char *kRecordFileName = "_fynt.nar";
// Extension of a single dictionary's file.
inline constexpr const char *kDictionaryExtension = ".ADM";

// The engine refuses base names of more than 99 characters.
inline constexpr std::size_t kMaxBaseNameLength = 99;
// The longest stem that is put behind a folder prefix ("_n7n_tmp").
inline constexpr std::size_t kLongestStemLength = 8;

// folderPrefix for a data folder name: empty for an empty name, else the
// name and a backslash. Refused (empty result) when the name begins with
// "5", which would send every dictionary to the engine's system folder while
// the record file stays in the base folder, and when a base name made from
// it could exceed the engine's limit.
std::optional<std::string> makeFolderPrefix(std::string_view folderName);

// fullPrefix: the base folder (as the engine gives it) and folderPrefix.
std::string makeFullPrefix(std::string_view baseFolder, std::string_view folderPrefix);

// A dictionary name or a plain file name under a prefix.
std::string prefixedName(std::string_view prefix, std::string_view stem);

// The file test of a dictionary's existence: the administrator file
// (base folder + dictionary name + ".ADM") opens for reading and its first
// two bytes are not both zero.
bool dictionaryFileHasWords(std::string_view baseFolder, std::string_view dictionaryName);

}  // namespace fyn

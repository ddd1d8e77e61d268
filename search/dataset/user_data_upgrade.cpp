/*
 * Rebuilds an open user dictionary that holds "*0" words but no single "*1" word, and tells
 * whether the record of a user value is in the current group. The rebuild gathers the "0" words,
 * applies each one again into a separate work dictionary, and renames that over "_fynq" only when
 * every step succeeded.
 */
#include "search/dataset/user_data_upgrade.h"

#include <vector>

#include "common/system_files.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/user_change.h"
#include "zul1.h"

namespace fyn {

namespace {

inline constexpr std::size_t kRecordDigits = 7;
// "0", seven digits, the kind digit: the tag begins here.
inline constexpr std::size_t kUserValueTagStart = 1 + kRecordDigits + 1;

// Reads bytes 1 to 7 and leaves the lead byte unchecked; a short word or a non-digit gives no
// record. Seven digits stay below 10,000,000, so the sum cannot overflow.
std::optional<uint32_t> recordOfUserValue(std::string_view word) {
    if (word.size() < 1 + kRecordDigits) return std::nullopt;
    uint32_t n = 0;
    for (std::size_t i = 1; i <= kRecordDigits; ++i) {
        char c = word[i];
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    return n;
}

}  // namespace

std::string userDataTitle() { return "Словарь данных пользователя"_cp866; }

// A word without a readable record number counts as outside the group.
int inCurrentGroup(const DataSetState &state, std::string_view userValueWord) {
    auto record = recordOfUserValue(userValueWord);
    if (!record) return 0;
    return groupHoldsRecord(state.dictionaries.currentGroup, *record) ? 1 : 0;
}

void upgradeUserData(DataSetState &state) {
    Dict &userChanges = state.dictionaries.userChanges;
    if (!userChanges.isOpen() || userChanges.range("*0").empty()) return;
    WordRange mark = userChanges.range("*1");
    if (!mark.empty() && mark.first == mark.last) return;

    std::vector<std::string> values;
    userChanges.walk("0", [&](std::string_view w) {
        values.emplace_back(w);
        return true;
    });
    // applyUserChange writes through the state, so the work dictionary must take the place of the
    // old one there.
    Dict old = std::move(userChanges);
    const std::string workName = dataSetName(state, kStemUpgradedUserChanges);
    _DELSLV1(workName.c_str());
    bool ok = userChanges.open(workName, kOpenWritable);
    state.userDataReadOnly = 0;
    ok = ok && userChanges.add(userDataTitle()) > 0 && userChanges.add("*1") > 0;
    for (const std::string &w : values) {
        if (!ok) break;
        auto record = recordOfUserValue(w);
        // In "000001230Phone 5-55" the tag starts at 9 and the blank is at 14, giving "Phone" and
        // "5-55". Searching from 9 passes over a blank kind digit at 8.
        std::size_t blank = w.find(' ', kUserValueTagStart);
        bool stored = false;
        if (record && blank != std::string::npos && blank > kUserValueTagStart) {
            std::string_view word(w);
            stored = applyUserChange(state, *record, word.substr(kUserValueTagStart, blank - kUserValueTagStart),
                                     word.substr(blank + 1)) == 1;
        }
        // A value the change refuses (its field is no longer of kind "0")
        // is kept as it was rather than lost.
        if (!stored && userChanges.add(w) < 0) ok = false;
    }
    // Both dictionaries are closed before the rename replaces the file.
    userChanges.close();
    old.close();
    state.userDataReadOnly = 1;
    const std::string prefix = fullPrefix(state);
    const std::string work = prefixedName(prefix, kStemUpgradedUserChanges) + kDictionaryExtension;
    if (ok) ok = dbe::renameFile(work, prefixedName(prefix, kStemUserChanges) + kDictionaryExtension);
    if (!ok) dbe::removeFile(work);
    // Opens the new file after a successful rename, otherwise the old one, which is still in
    // place.
    if (dictExists(state, kStemUserChanges) == 1)
        userChanges.open(dataSetName(state, kStemUserChanges), kOpenReadOnly);
}

}  // namespace fyn

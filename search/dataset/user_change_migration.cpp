#include "search/dataset/user_change_migration.h"

#include <cstdio>
#include <optional>
#include <set>

#include "common/system_files.h"
#include "fyn1.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/host_text.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_keys.h"
#include "search/dataset/sort_key.h"
#include "search/dataset/user_change.h"
#include "search/dataset/user_data_upgrade.h"
#include "zul1.h"

namespace fyn {

namespace {

inline constexpr std::size_t kRecordDigits = 7;
// "0" + seven digits + the kind digit: the tag of a user value begins here.
inline constexpr std::size_t kValueTagStart = 1 + kRecordDigits + 1;
// A posting: the term's number code, then the record code less its first byte.
inline constexpr std::size_t kPostingLength = kNum5Length + kRecordCodeLength - 1;
inline constexpr unsigned char kRecordCodeFirstByte = 128;
constexpr std::string_view kNumberTag = "NOMER_ANK";
constexpr std::string_view kReportLineEnd = "\r\n";

// The engine name and the administrator file of a stem of the data set.
std::string engineName(const DataSetState &state, const char *stem) { return dataSetName(state, stem); }
std::string fileOf(const DataSetState &state, const char *stem) {
    return prefixedName(fullPrefix(state), stem) + kDictionaryExtension;
}

bool allDigits(std::string_view t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

// The seven record digits of a word that begins with a lead byte and them.
std::optional<std::string> recordDigitsOf(std::string_view word) {
    if (word.size() < 1 + kRecordDigits) return std::nullopt;
    std::string_view digits = word.substr(1, kRecordDigits);
    if (!allDigits(digits)) return std::nullopt;
    return std::string(digits);
}

std::optional<std::string> onlyWord(const Dict &dict, std::string_view prefix) {
    WordRange r = dict.range(prefix);
    if (r.empty() || r.first != r.last) return std::nullopt;
    return dict.restore(r.first);
}

// "_fynq" open read-only again when it exists (-1 when not).
void reopenUserChanges(DataSetState &state) {
    Dict &user = state.dictionaries.userChanges;
    user.close();
    state.userDataReadOnly = 1;
    if (dictExists(state, kStemUserChanges) == 1) user.open(engineName(state, kStemUserChanges), kOpenReadOnly);
}

bool fileExists(const DataSetState &state, const char *stem) { return dbe::fileExists(fileOf(state, stem)); }

}  // namespace

bool UserDataFiles::open(Dict &dict, const std::string &name, int32_t mode) { return dict.open(name, mode); }

void UserDataFiles::writeBack(Dict &dict) { dict.close(); }

bool UserDataFiles::rename(const std::string &from, const std::string &to) { return dbe::renameFile(from, to); }

bool UserDataFiles::remove(const std::string &name) {
    _DELSLV1(name.c_str());
    return !dbe::fileExists(engineBaseFolder() + name + kDictionaryExtension);
}

bool UserDataFiles::writeFile(const std::string &systemName, const std::string &content) {
    dbe::ReplacementFile out(systemName);
    if (!out.file()) return false;
    if (!content.empty() && std::fwrite(content.data(), 1, content.size(), out.file()) != content.size()) return false;
    return out.commit();
}

UserDataFiles &plainUserDataFiles() {
    static UserDataFiles files;
    return files;
}

bool repairUserChanges(DataSetState &state, UserDataFiles &files) {
    if (!fileExists(state, kStemPreviousUserChanges)) return true;
    // "_fynq" is not open while it may be replaced.
    state.dictionaries.userChanges.close();
    if (fileExists(state, kStemMigrationKeys) || dictExists(state, kStemUserChanges) != 1)
        return files.rename(fileOf(state, kStemPreviousUserChanges), fileOf(state, kStemUserChanges));
    files.remove(engineName(state, kStemPreviousUserChanges));
    return true;
}

int saveChangedRecordKeys(DataSetState &state, std::string_view folderName, UserDataFiles &files) {
    closeDataSet(state);
    auto prefix = makeFolderPrefix(folderName);
    if (!prefix) return 0;
    state.folderPrefix = *prefix;
    state.fullPrefix = fullPrefix(state);
    DataSetDictionaries &d = state.dictionaries;
    auto fail = [&]() {
        closeDataSet(state);
        return 0;
    };
    if (!repairUserChanges(state, files)) return fail();
    if (!state.records.open(prefixedName(state.fullPrefix, kRecordFileName))) return fail();
    state.segmentCount = state.records.header().segmentCount();
    if (!files.open(d.recordWords, engineName(state, kStemRecordWords), kOpenReadOnly)) return fail();
    const bool haveChanges = dictExists(state, kStemUserChanges) == 1;
    // Changes that cannot be read must not leave keys that would drop them.
    if (haveChanges && !files.open(d.userChanges, engineName(state, kStemUserChanges), kOpenReadOnly)) return fail();
    const std::string keysName = engineName(state, kStemMigrationKeys);
    if (!files.remove(keysName)) return fail();

    // The key words of every changed record that has both key fields.
    std::set<std::string> records;
    d.userChanges.walk("0", [&](std::string_view w) {
        if (auto digits = recordDigitsOf(w)) records.insert(*digits);
        return true;
    });
    std::vector<std::string> keyWords;
    for (const std::string &digits : records) {
        auto keys = recordKeyList(state, static_cast<uint32_t>(std::stoul(digits)));
        auto key = keys ? recordKeyOf(*keys) : std::nullopt;
        if (!key) continue;
        keyWords.push_back("0" + digits + key->branch + key->number);
        keyWords.push_back("1" + key->branch + key->number);
    }

    Dict keys;
    if (!files.open(keys, keysName, kOpenWritable)) return fail();
    for (const std::string &w : keyWords)
        if (keys.add(w) < 0) {
            keys.close();
            files.remove(keysName);
            return fail();
        }
    files.writeBack(keys);
    // The keys count once they are read back: all of them, in a file that
    // exists even when there are none.
    bool written = fileExists(state, kStemMigrationKeys) && files.open(keys, keysName, kOpenReadOnly);
    for (std::size_t i = 0; written && i < keyWords.size(); ++i) written = keys.find(keyWords[i]).has_value();
    keys.close();
    if (!written) {
        files.remove(keysName);
        return fail();
    }
    closeDataSet(state);
    return 1;
}

int addNewRecordsOfTerms(DataSetState &state, int32_t firstTerm, int32_t lastTerm, const Dict &keys) {
    std::vector<std::string> found;
    for (int32_t t = std::max(firstTerm, 1); t <= lastTerm; ++t)
        state.dictionaries.postings.walk(num5Text(static_cast<uint32_t>(t)), [&](std::string_view w) {
            if (w.size() < kPostingLength) return true;
            unsigned char code[kRecordCodeLength];
            code[0] = kRecordCodeFirstByte;
            for (std::size_t i = 1; i < kRecordCodeLength; ++i)
                code[i] = static_cast<unsigned char>(w[kNum5Length + i - 1]);
            found.push_back("2" + recordNumberText(unpackRecCode(code)));
            return true;
        });
    for (const std::string &w : found) keys.add(w);
    return 1;
}

int findNewRecordsOfKeys(DataSetState &state, const Dict &keys) {
    constexpr std::size_t kBranchEnd = 3;  // "1" and two branch bytes
    for (const std::string &w : keys.words("1")) {
        if (w.size() <= kBranchEnd) continue;
        auto key = makeSortKey(std::string(kNumberTag) + " " + w.substr(kBranchEnd));
        if (!key) continue;
        // The whole term: a number is never taken for a longer one.
        WordRange r = state.dictionaries.index.range(*key + "$");
        if (!r.empty()) addNewRecordsOfTerms(state, r.first, r.last, keys);
    }
    for (const std::string &w : keys.words("2")) {
        auto digits = recordDigitsOf(w);
        if (!digits) continue;
        auto list = recordKeyList(state, static_cast<uint32_t>(std::stoul(*digits)));
        auto key = list ? recordKeyOf(*list) : std::nullopt;
        if (!key) continue;
        if (keys.find("1" + key->branch + key->number)) keys.add("3" + key->branch + key->number + *digits);
    }
    return 1;
}

namespace {

// The new record number of an old one through the keys: exactly one key
// of the old record, and exactly one new record of exactly that key.
std::optional<std::string> newRecordOf(const Dict &keys, const std::string &oldDigits) {
    auto oldKey = onlyWord(keys, "0" + oldDigits);
    if (!oldKey || oldKey->size() <= 1 + kRecordDigits) return std::nullopt;
    const std::string prefix = "3" + oldKey->substr(1 + kRecordDigits);
    std::optional<std::string> found;
    int matches = 0;
    keys.walk(prefix, [&](std::string_view w) {
        if (w.size() == prefix.size() + kRecordDigits && allDigits(w.substr(prefix.size()))) {
            ++matches;
            found = std::string(w.substr(prefix.size()));
        }
        return matches < 2;
    });
    if (matches != 1) return std::nullopt;
    return found;
}

}  // namespace

CarryResult carryUserChanges(DataSetState &state, UserDataFiles &files) {
    CarryResult out;
    if (!state.records.isOpen()) return out;
    DataSetDictionaries &d = state.dictionaries;
    Dict &user = d.userChanges;
    user.close();
    const std::string userFile = fileOf(state, kStemUserChanges);
    const std::string previousFile = fileOf(state, kStemPreviousUserChanges);
    const std::string keysName = engineName(state, kStemMigrationKeys);
    auto stop = [&]() {
        reopenUserChanges(state);
        return out;
    };
    if (!repairUserChanges(state, files) || !fileExists(state, kStemMigrationKeys)) return stop();
    Dict keys;
    if (!files.open(keys, keysName, kOpenWritable)) return stop();
    // The new records are found afresh on the data set that is open: words
    // an earlier call left would name the records of another release.
    for (const char *lead : {"2", "3"})
        for (const std::string &w : keys.words(lead)) keys.remove(w);
    findNewRecordsOfKeys(state, keys);

    if (dictExists(state, kStemUserChanges) != 1) {
        // Nothing to carry over.
        files.writeBack(keys);
        if (!files.remove(keysName)) return stop();
        out.result = 1;
        return stop();
    }

    // 1. The old changes move aside; until the keys are removed they are
    // what a repair puts back.
    if (!files.rename(userFile, previousFile)) return stop();
    Dict previous;
    auto undo = [&]() {
        previous.close();
        user.close();
        keys.close();
        files.rename(previousFile, userFile);
        out.carried = 0;
        out.dropped.clear();
        return stop();
    };
    if (!files.open(previous, engineName(state, kStemPreviousUserChanges), kOpenReadOnly)) return undo();
    if (!files.open(user, engineName(state, kStemUserChanges), kOpenWritable)) return undo();
    state.userDataReadOnly = 0;
    if (user.add(userDataTitle()) < 0) return undo();

    // 2. Every old change under its new record number.
    const std::vector<std::string> oldValues = previous.words("0");
    for (const std::string &w : oldValues) {
        auto oldDigits = recordDigitsOf(w);
        if (!oldDigits || w.size() <= kValueTagStart) continue;
        const std::string rest = w.substr(kValueTagStart);
        auto newDigits = newRecordOf(keys, *oldDigits);
        if (newDigits && applyCarriedChange(state, *newDigits + " " + rest) == 1) ++out.carried;
        else out.dropped.push_back(*oldDigits + " " + rest);
    }
    std::string report;
    for (const std::string &t : out.dropped) report += t + std::string(kReportLineEnd);
    if (!files.writeFile(prefixedName(fullPrefix(state), kDroppedChangesReport), report)) return undo();

    const std::vector<std::string> written = user.words("");
    files.writeBack(user);
    state.userDataReadOnly = 1;
    // The new changes count once they are read back whole.
    if (!files.open(user, engineName(state, kStemUserChanges), kOpenReadOnly) || user.words("") != written) {
        user.close();
        files.remove(engineName(state, kStemUserChanges));
        return undo();
    }

    // 3. From here on the new changes hold.
    previous.close();
    files.writeBack(keys);
    if (!files.remove(keysName)) return undo();
    // 4. A "_fyn0" left here is removed by the next repair.
    files.remove(engineName(state, kStemPreviousUserChanges));
    out.result = 1;
    return out;
}

}  // namespace fyn

FYN_API int32_t _PQ15(const char *folderName) {
    return fyn::saveChangedRecordKeys(fyn::dataSetState(), fyn::hostText(folderName), fyn::plainUserDataFiles());
}

FYN_API int32_t _PQ16(int32_t keysHandle) {
    fyn::Dict keys = fyn::Dict::adopt(keysHandle);
    fyn::findNewRecordsOfKeys(fyn::dataSetState(), keys);
    keys.release();
    return 1;
}

FYN_API int32_t _PQ17(void) {
    return fyn::carryUserChanges(fyn::dataSetState(), fyn::plainUserDataFiles()).result;
}

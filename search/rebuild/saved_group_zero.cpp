// Saved group 0: every record of the data set, written to "_fyng" in place
// of all saved groups.
//
// Words (group code 0x80 0x80):
//   header   0x80 0x80 0x80, packNum5 of the number of records n
//   members  0x81 0x80 0x80, the first four bytes of the record code of
//            record 32k, then the fifth code bytes of records 32k .. 32k + 31
//            (or n - 1), ascending
// Records 32k .. 32k + 31 share the first four code bytes, so each member
// word holds one run of at most 32 list bytes. With n = 0 the header holds
// packNum5(0) and one member word of seven bytes with an empty list.
#include "fyn1.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/dictionary_rewrite.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_count.h"
#include "search/rebuild/group_runs.h"
#include "search/rebuild/saved_groups.h"
#include "zul1.h"

namespace fyn {

std::vector<std::string> savedGroupZeroWords(const std::vector<uint32_t> &members) {
    const std::string groupCode{static_cast<char>(0x80), static_cast<char>(0x80)};
    std::vector<std::string> words = GroupRuns::ofRecords(members).words(groupCode);
    // An empty group 0 still has its member word of record 0's run, with an
    // empty list.
    if (members.empty()) {
        unsigned char code[6];
        packRecCode(0, code);
        words.push_back(memberWordPrefix(groupCode) +
                        std::string(reinterpret_cast<const char *>(code), kRecordCodeLength - 1));
    }
    return words;
}

std::vector<std::string> savedGroupZeroWords(uint32_t records) {
    std::vector<uint32_t> all(records);
    for (uint32_t r = 0; r < records; ++r) all[r] = r;
    return savedGroupZeroWords(all);
}

bool replaceSavedGroups(const std::string &folderPrefix, const std::vector<std::string> &words) {
    // Written beside and renamed over: the old groups stay whole until the
    // new ones are on disk.
    return writeDictionaryOver(folderPrefix + kStemSavedGroupsWork, folderPrefix + kStemSavedGroups, words);
}

int writeSavedGroupZero(DataSetState &state) {
    Dict opened;
    const Dict *fields = &state.dictionaries.fields;
    if (!fields->isOpen()) {
        opened.open(state.folderPrefix + kStemFields, kOpenReadOnly);
        fields = &opened;
    }
    replaceSavedGroups(state.folderPrefix, savedGroupZeroWords(recordCountOf(*fields)));
    return 1;
}

}  // namespace fyn

FYN_API int32_t _FYN51(void) { return fyn::writeSavedGroupZero(fyn::dataSetState()); }

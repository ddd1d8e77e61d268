// A group carried to another data set by the enterprises' own keys, which
// survive a new release where record numbers do not: _FYN126 writes the
// keys of the current group's members to "_fyn_out" in the base folder,
// _FYN128 (on another data set) makes the current group of the members of
// saved group 0 whose key is there.
//
// The transfer key of a record is the branch code (the first two bytes of
// its "KOD_OTR") followed by its questionnaire number "NOMER_ANK". A record
// that cannot be read, is empty or lacks either field has no key: it is
// not written and never taken.
#include <set>

#include "fyn1.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/dictionary_rewrite.h"
#include "search/dataset/record_keys.h"
#include "search/rebuild/group_runs.h"
#include "search/rebuild/groups.h"
#include "zul1.h"

namespace fyn {

namespace {

// The work dictionary of a new "_fyn_out", beside it in the base folder.
constexpr const char *kTransferKeysWork = "_out_tmp";

}  // namespace

std::optional<std::string> recordKey(DataSetState &state, uint32_t record) {
    auto keys = recordKeyList(state, record);
    selectSegment(0);
    if (!keys) return std::nullopt;
    auto key = recordKeyOf(*keys);
    if (!key) return std::nullopt;
    return key->branch + key->number;
}

GroupResult writeTransferKeys(DataSetState &state) {
    if (state.segmentCount <= 0 || !state.dictionaries.currentGroup.isOpen()) return GroupResult::NotOpen;
    std::set<std::string> keys;
    for (uint32_t record : GroupRuns::read(state.dictionaries.currentGroup, "").records())
        if (auto key = recordKey(state, record)) keys.insert(*key);
    if (keys.empty()) {
        // An empty dictionary does not exist for _FYN128 either.
        _DELSLV1(kTransferKeys);
        return GroupResult::Done;
    }
    if (!writeDictionaryOver(kTransferKeysWork, kTransferKeys, std::vector<std::string>(keys.begin(), keys.end())))
        return GroupResult::WriteFailed;
    return GroupResult::Done;
}

GroupResult takeTransferredGroup(DataSetState &state) {
    if (state.segmentCount <= 0) return GroupResult::NotOpen;
    if (!dictionaryFileHasWords(engineBaseFolder(), kTransferKeys)) return GroupResult::Done;
    GroupResult result;
    std::optional<GroupRuns> first = readSavedGroup(state, kFirstSavedGroup, result);
    if (!first) return result;
    std::vector<uint32_t> taken;
    {
        Dict keys(kTransferKeys, kOpenReadOnly);
        if (!keys.isOpen()) return GroupResult::Damaged;
        for (uint32_t record : first->records()) {
            auto key = recordKey(state, record);
            if (key && keys.find(*key)) taken.push_back(record);
        }
    }
    return makeCurrentGroup(state, GroupRuns::ofRecords(taken));
}

}  // namespace fyn

FYN_API int32_t _FYN126(void) {
    return fyn::writeTransferKeys(fyn::dataSetState()) == fyn::GroupResult::Done ? 1 : 0;
}

FYN_API int32_t _FYN128(void) {
    return fyn::takeTransferredGroup(fyn::dataSetState()) == fyn::GroupResult::Done ? 1 : 0;
}

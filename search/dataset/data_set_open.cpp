/*
 * Opens a data set in a fixed order and closes it again, with the host's entry points at the end.
 * The open sets the folder prefix first, since dictionary names and the full prefix are made from
 * it, then opens the mandatory files, compares the word counts and only then builds missing parts.
 * A refusal after the prefix is set goes through the full close, so that no handle of a
 * half-opened data set stays in the shared state.
 */
#include "search/dataset/data_set_open.h"

#include "common/little_endian.h"
#include "common/system_files.h"
#include "fyn1.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/digit_group_words.h"
#include "search/dataset/field_table.h"
#include "search/dataset/forward_index_build.h"
#include "search/dataset/range_words.h"
#include "search/dataset/user_change_migration.h"
#include "search/dataset/user_data_upgrade.h"
#include "zul1.h"

namespace fyn {

namespace {

// Words of "_fyny" of segments below 32 begin with the byte 0x80 (the high
// byte of their segment code); the host counts those.
constexpr char kCountedWordLead[] = "\x80";

bool openMandatory(DataSetState &state, Dict &dict, const char *stem) {
    return dict.open(dataSetName(state, stem), kOpenReadOnly);
}

// Closing first matters when the file is absent: the handle then ends up closed instead of still
// serving the dictionary it had before.
void openIfPresent(DataSetState &state, Dict &dict, const char *stem) {
    dict.close();
    if (dictExists(state, stem) == 1) dict.open(dataSetName(state, stem), kOpenReadOnly);
}

// Needs folderPrefix to be set already. The segment count taken from the header here is what
// checkSegmentCounts later compares and loops over.
bool openRecordFile(DataSetState &state) {
    state.fullPrefix = fullPrefix(state);
    if (!state.records.open(prefixedName(state.fullPrefix, kRecordFileName))) return false;
    state.segmentCount = state.records.header().segmentCount();
    return true;
}

OpenResult refuse(DataSetState &state, OpenResult result) {
    closeDataSet(state);
    return result;
}

}  // namespace

std::string dataSetName(const DataSetState &state, std::string_view stem) {
    return prefixedName(state.folderPrefix, stem);
}

OpenResult openDataSet(DataSetState &state, std::string_view folderName, bool checkCounts,
                       const unsigned char *expectedCounts) {
    // This must come before folderPrefix changes: the close deletes temporary dictionaries by
    // names made from the old prefix, and would otherwise look for them in the new folder.
    closeDataSet(state);
    auto prefix = makeFolderPrefix(folderName);
    if (!prefix) return OpenResult::Refused;
    state.folderPrefix = *prefix;
    DataSetDictionaries &d = state.dictionaries;
    // The user's changes whole again after a carrying over that stopped.
    repairUserChanges(state, plainUserDataFiles());

    if (!openMandatory(state, d.fields, kStemFields) || !openMandatory(state, d.postings, kStemPostings))
        return refuse(state, OpenResult::Refused);
    // The record file has to be open before the count check, which relies on its segment count.
    if (!openRecordFile(state)) return refuse(state, OpenResult::Refused);
    state.userDataReadOnly = 1;
    openIfPresent(state, d.userChanges, kStemUserChanges);
    if (!openMandatory(state, d.recordWords, kStemRecordWords)) return refuse(state, OpenResult::Refused);
    state.selection.reset();
    openIfPresent(state, d.index, kStemIndex);

    // The check comes before every build, so that a data set the host does
    // not expect is left exactly as it was.
    if (checkCounts && checkSegmentCounts(state, expectedCounts) != 1)
        return refuse(state, OpenResult::CountsDiffer);

    buildRangeWords(state);
    // A current group left by an earlier session is taken over as it is; only without one does
    // saved group 0 take its place.
    if (dictExists(state, kStemCurrentGroup) == 1)
        d.currentGroup.open(dataSetName(state, kStemCurrentGroup), kOpenReadOnly);
    else
        makeSavedGroupCurrent(state, 0);
    d.productTexts.close();
    d.selection.close();
    d.groupTerms.close();
    buildFieldTable(state);
    buildDigitGroupWords(state);
    if (dictExists(state, kStemForwardIndex) != 1) buildForwardIndex(state);
    // The existence is tested again after the build, so the handle stays closed if no forward
    // index file with words is there.
    openIfPresent(state, d.forwardIndex, kStemForwardIndex);
    upgradeUserData(state);
    return OpenResult::Opened;
}

int checkSegmentCounts(DataSetState &state, const unsigned char *expectedCounts) {
    if (!expectedCounts) return 0;
    // The count byte is read as signed. For two segments the block is nine bytes long: the count,
    // then bytes 1 to 4 for segment 0 and bytes 5 to 8 for segment 1.
    if (static_cast<signed char>(expectedCounts[0]) != state.segmentCount) return 0;
    int result = 1;
    for (int32_t s = 0; s < state.segmentCount && result == 1; ++s) {
        // The selected segment is not tied to one dictionary, so the loop's choice would also
        // affect later look-ups; that is why segment 0 is selected again after the loop, on a
        // mismatch too.
        selectSegment(static_cast<uint32_t>(s));
        WordRange r = state.dictionaries.recordWords.range(kCountedWordLead);
        uint32_t expected = dbe::get32(expectedCounts + 1 + 4 * s);
        // The comparison uses the number of the last matching word, not the size of the range.
        if (static_cast<uint32_t>(r.last) != expected) result = 0;
    }
    selectSegment(0);
    return result;
}

// Leaves folderPrefix as it is, because the temporary dictionaries deleted below are named with
// it. Their open handles serve as the mark that there is something to delete, so a second call
// deletes nothing.
void closeDataSet(DataSetState &state) {
    DataSetDictionaries &d = state.dictionaries;
    state.records.close();
    d.recordWords.close();
    state.recordWordTexts.clear();
    d.forwardIndex.close();
    d.postings.close();
    d.fields.close();
    d.currentGroup.close();
    d.userChanges.close();
    d.index.close();
    d.productTexts.close();
    d.savedGroups.close();
    d.groupTerms.close();
    // A group the host was building is dropped with its data set.
    if (d.groupBeingBuilt.isOpen()) {
        d.groupBeingBuilt.close();
        _DELSLV1(dataSetName(state, kStemBuiltGroup).c_str());
    }
    if (d.selection.isOpen()) {
        d.selection.close();
        _DELSLV1(dataSetName(state, kStemSelection).c_str());
    }
    state.selection.reset();
    // Term numbers noted by a selection name terms of this data set only.
    state.settings.termBase = 0;
    state.segmentCount = 0;
    state.userDataReadOnly = 1;
}

// The other dictionaries stay open, and segmentCount and the selection keep their values.
void closeRecordsAndFields(DataSetState &state) {
    state.records.close();
    state.dictionaries.recordWords.close();
    state.dictionaries.fields.close();
}

}  // namespace fyn

// A null folder name means the base folder. A null block ends in 2, provided that the mandatory
// files open.
FYN_API int32_t _FYN02(const char *folderName, const unsigned char *expectedCounts) {
    fyn::OpenResult r = fyn::openDataSet(fyn::dataSetState(), folderName ? folderName : "", true, expectedCounts);
    switch (r) {
    case fyn::OpenResult::Opened: return 1;
    case fyn::OpenResult::CountsDiffer: return 2;
    case fyn::OpenResult::Refused: break;
    }
    return 0;
}

// Skips the count comparison, so the only failure possible here is a refusal, reported as 0.
FYN_API int32_t _FYN02r(const char *folderName) {
    fyn::OpenResult r = fyn::openDataSet(fyn::dataSetState(), folderName ? folderName : "", false, nullptr);
    return r == fyn::OpenResult::Opened ? 1 : 0;
}

FYN_API int32_t _FYN03r(void) {
    fyn::closeDataSet(fyn::dataSetState());
    return 1;
}

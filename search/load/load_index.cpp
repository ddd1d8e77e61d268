/*
 * Takes a freshly written data set through term, group, link, product, territory and posting steps
 * in a fixed order around one shared IndexBuild, then adds the offered fields. A flag carries the
 * outcome forward: after a stop the remaining build steps are skipped, yet the common closing code
 * still runs. A separate function clears what earlier loads derived.
 */
#include "search/load/load_index.h"

#include "common/system_files.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "fyn1.h"
#include "search/load/delivered_files.h"
#include "search/load/delivered_load.h"
#include "search/load/loaded_segment_writer.h"
#include "search/load/new_record_selection.h"
#include "search/load/value_encodings.h"
#include "search/rebuild/offered_fields.h"
#include "search/rebuild/saved_groups.h"
#include "zul1.h"

namespace fyn {

namespace {

// Dictionaries a load derives (stems of the base folder).
constexpr const char *kDerivedDictionaries[] = {
    kStemRecordWords, kStemIndex, kStemPostings, kStemForwardIndex, kStemFields, kStemDigitTexts,
    kStemCurrentGroup, kStemSavedGroups, kStemProducts, kStemProductsSaved, kStemTerritories,
    kStemTerritoriesSaved, kStemProductBranchKeys, "_fynv1", kStemNewRecords, kLoadBatchStem,
    // temporaries of the load's steps
    kStemIndexLinks, kStemTerritoryList, kStemWordSegmentBatch, kStemForwardBatch, "_n7xtem1", "_n7xtem2",
    kStemIndexUpgrade,
};
// Plain files a load derives.
constexpr const char *kDerivedFiles[] = {kRecordFileName, "_fyn_stt.txt"};

void copyTerritoryList() {
    Dict from(kDeliveredTerritories, kOpenReadOnly);
    Dict to(kStemTerritoryList, kOpenWritable);
    for (const std::string &w : from.words("")) to.add(w);
}

}  // namespace

// Dictionaries are deleted by bare stem, so baseFolder decides only where the plain files are
// looked for. Results are ignored, and one failed removal does not hold up the rest.
void removeDerivedFiles(const std::string &baseFolder) {
    for (const char *stem : kDerivedDictionaries) _DELSLV1(stem);
    for (const char *file : kDerivedFiles) dbe::removeFile(prefixedName(baseFolder, file));
}

int buildLoadedIndex(DataSetState &state, const Progress &progress) {
    IndexBuild build;  // a load works on the base folder: no prefix
    build.recordWords.open(kStemRecordWords, kOpenReadOnly);
    build.fields.open(kStemFields, kOpenWritable);
    OpenRecordFile records;
    if (!records.open(prefixedName(fullPrefix(), kRecordFileName))) return 0;
    // The build keeps a pointer into records, so that object must stay open until the postings are
    // done.
    build.records = &records.source();
    build.header = records.header();
    build.index.open(kStemIndex, kOpenWritable);
    build.keys.open(kStemIndexLinks, kOpenWritable);

    bool whole = buildFieldTerms(build, progress) && progress.report(41);
    if (whole) {
        build.work.open(kStemProductBranchKeys, kOpenReadOnly);
        buildProductGroupTerms(build);
        whole = progress.report(42);
    }
    if (whole) {
        buildProductGroupLinks(build);
        whole = progress.report(43);
    }
    // Terms are complete here. The index is reopened read-only below, because the postings step
    // only looks up term numbers in it; work is closed because the same slot later holds the
    // postings.
    build.index.close();
    build.work.close();
    if (whole) {
        buildProductList("");
        whole = progress.report(44);
    }
    if (whole) {
        copyTerritoryList();
        whole = progress.report(45);
    }
    if (whole) {
        buildTerritoryKeys(build);
        whole = progress.report(46);
    }
    if (whole) {
        build.index.open(kStemIndex, kOpenReadOnly);
        build.work.open(kStemPostings, kOpenWritable);
        // Reports 46 + (s + 1) * 50 / segments itself: four segments give 58, 71, 83 and 96.
        whole = buildLoadPostings(build, progress);
    }
    build.keys.close();
    build.work.close();
    build.index.close();
    // The link keys serve only the build, and must be closed before their files can be deleted.
    _DELSLV1(kStemIndexLinks);
    build.recordWords.close();
    build.fields.close();
    records.close();
    // Tested only after the closing above, so a stopped build also leaves through it.
    if (!whole || !progress.report(98)) return 0;

    {
        Dict userChanges(kStemUserChanges, kOpenWritable);
        userChanges.add(kUserChangesTitle);
    }
    writeSavedGroupZero(state);
    if (!progress.report(99)) return 0;

    if (_FYN02r("") != 1) return 0;
    state.dictionaries.fields.open(kStemFields, kOpenWritable);
    addOfferedFields(state.dictionaries.fields.target(), state);
    state.dictionaries.fields.close();
    _FYN03r();
    _DELSLV1(kStemTerritoryList);
    // The result is ignored: with all the work done, a stop request no longer turns success into
    // 0.
    progress.report(100);
    return 1;
}

}  // namespace fyn

// Re-indexing of the data set present in a data folder: the terms, links
// and postings of "_fyni" and "_fyns" are built again from the record words
// "_fyny" and the record file, and the folder gets a user dictionary.
//
// The index that was there is removed first ("_fyni", "_fyns" and the
// forward index "_fynn" made from them), so that the new one is whole and
// the field numbers of "_fynn" cannot disagree with it; "_fynn" is built
// again at the next open. The territory list "_fynww" of the folder gives
// the address keys; without it the index has none.
#include "fyn1.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "fyn1.h"
#include "search/dataset/data_set_state.h"
#include "search/load/delivered_load.h"
#include "search/load/index_build.h"
#include "search/load/value_encodings.h"
#include "search/rebuild/reindex.h"
#include "zul1.h"

namespace fyn {

void removeIndexDictionaries(const std::string &folderPrefix) {
    for (const char *stem : {kStemIndex, kStemPostings, kStemForwardIndex})
        _DELSLV1((folderPrefix + stem).c_str());
}

bool recordCountFitsPostings(const RecordFileHeader &header) {
    return header.segmentCount() <= static_cast<int32_t>(kMaxIndexedSegments);
}

int reindexDataFolder(DataSetState &state, std::string_view folderName, const Progress &progress) {
    progress.report(0);
    _FYN03r();
    auto prefix = makeFolderPrefix(folderName);
    if (!prefix) return 0;
    state.folderPrefix = *prefix;

    IndexBuild build;
    build.folderPrefix = *prefix;
    build.recordWords.open(build.named(kStemRecordWords), kOpenReadOnly);
    build.fields.open(build.named(kStemFields), kOpenReadOnly);
    OpenRecordFile records;
    if (!records.open(prefixedName(fullPrefix(), kRecordFileName))) return 0;
    if (!recordCountFitsPostings(records.header())) return 0;
    build.records = &records.source();
    build.header = records.header();

    removeIndexDictionaries(build.folderPrefix);
    build.index.open(build.named(kStemIndex), kOpenWritable);
    build.keys.open(kStemIndexLinks, kOpenWritable);
    bool whole = buildFieldTerms(build, progress);
    if (whole) {
        build.work.open(build.named(kStemProductBranchKeys), kOpenReadOnly);
        buildProductGroupTerms(build);
        buildProductGroupLinks(build);
    }
    build.index.close();
    build.work.close();
    if (whole) {
        rebuildAddressKeys(build);
        build.index.open(build.named(kStemIndex), kOpenReadOnly);
        build.work.open(build.named(kStemPostings), kOpenWritable);
        whole = buildLoadPostings(build, progress);
    }
    build.index.close();
    build.work.close();
    build.keys.close();
    _DELSLV1(kStemIndexLinks);
    if (!whole) {
        // Stopped by the host: no half index stays behind as if whole.
        removeIndexDictionaries(build.folderPrefix);
        return 0;
    }
    progress.report(90);
    {
        Dict userChanges(build.named(kStemUserChanges), kOpenWritable);
        userChanges.add(kUserChangesTitle);
    }
    progress.report(100);
    return 1;
}

}  // namespace fyn

FYN_API int32_t _FYN68(const char *folderName, fyn_progress_fn progress) {
    fyn::DataSetState &state = fyn::dataSetState();
    // A stop asked of an earlier operation does not end this one.
    state.stopFlag = 0;
    return fyn::reindexDataFolder(state, folderName ? folderName : "", fyn::Progress(progress, &state.stopFlag));
}

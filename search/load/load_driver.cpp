// The load driver: a delivery in "fyn_data" becomes the data set of the
// base folder, with its index.
//
// Order: the inputs are checked before anything is written (the archive
// link, the highest delivered record, the delivered record file and record
// words, the date); then the files a load derives are removed, so that the
// new data set is not appended to an old one; then the delivery is
// selected and converted, and the index is built. A failure after the
// clean start, a delivery with more records than the postings can name, or
// a stop asked by the host removes the derived files again: nothing
// half-written stays behind as if whole.
#include "common/code_page_literal.h"
#include "common/host_hooks.h"
#include "fyn1.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/record_code.h"
#include "search/load/archive_load.h"
#include "search/load/delivered_files.h"
#include "search/load/delivered_load.h"
#include "search/load/load_index.h"
#include "search/load/load_state.h"
#include "search/load/new_record_selection.h"

namespace fyn {

using dbe::operator""_cp1251;

namespace {

constexpr const char *kLoadCaption = "_FYN28";

const std::string kTooManyRecords =
    "В поставке больше новых записей, чем может вместить набор данных (262144)"_cp1251;

void report(const std::string &textCp1251) { dbe::showMessage(textCp1251.c_str(), kLoadCaption, dbe::kStyleError); }

bool deliveryIsComplete(const std::string &base, std::string_view date) {
    if (!dateAsYyyymmdd(date) || !readHighestRecord(base)) return false;
    if (!dictionaryFileHasWords(base, kDeliveredRecordWords)) return false;
    OpenRecordFile delivered;
    return delivered.open(base + kDeliveredRecordFile);
}

// The load after its inputs were checked: the clean start, the records of
// the delivery or the archive, and the index. Anything after the clean
// start that fails removes the derived files again.
template <class LoadRecords>
int loadCheckedInput(DataSetState &state, const Progress &progress, LoadRecords &&loadRecords) {
    const std::string base = engineBaseFolder();
    removeDerivedFiles(base);
    int result = loadRecords();
    if (result == 1 && !progress.stopped()) result = buildLoadedIndex(state, progress);
    else result = 0;
    if (result != 1) removeDerivedFiles(base);
    return result;
}

int loadIntoBaseFolder(DataSetState &state, std::string_view date, const Progress &progress) {
    if (!progress.report(0)) return 0;
    _FYN03r();
    state.folderPrefix.clear();
    const std::string base = engineBaseFolder();
    LoadState &load = loadState();
    if (auto folder = readArchiveLink(base)) {
        if (!archiveIsComplete(*folder, date)) return 0;
        const int result = loadCheckedInput(
            state, progress, [&] { return loadArchive(load, *folder, date, progress.routine()); });
        if (result != 1 && load.archive.selected > kMaxPostedRecords) report(kTooManyRecords);
        return result;
    }
    if (!deliveryIsComplete(base, date)) return 0;
    const int result =
        loadCheckedInput(state, progress, [&] { return loadDelivery(load, date, progress.routine()); });
    if (result != 1 && load.selection.listed > kMaxPostedRecords) report(kTooManyRecords);
    return result;
}

}  // namespace

}  // namespace fyn

FYN_API int32_t _FYN28(const char *date, fyn_progress_fn progress) {
    fyn::DataSetState &state = fyn::dataSetState();
    // A stop asked of an earlier operation does not end this one.
    state.stopFlag = 0;
    return fyn::loadIntoBaseFolder(state, date ? date : "", fyn::Progress(progress, &state.stopFlag));
}

FYN_API int32_t _FYN100(fyn_progress_fn progress, const char *folder, const char *date) {
    const std::string_view folderText = folder ? folder : "", dateText = date ? date : "";
    if (!folder || !fyn::archiveIsComplete(folderText, dateText)) return 0;
    fyn::DataSetState &state = fyn::dataSetState();
    _FYN03r();
    state.folderPrefix.clear();
    const std::string base = fyn::engineBaseFolder();
    fyn::removeDerivedFiles(base);
    const int32_t result = fyn::loadArchive(fyn::loadState(), folderText, dateText, progress);
    if (result != 1) fyn::removeDerivedFiles(base);
    return result;
}

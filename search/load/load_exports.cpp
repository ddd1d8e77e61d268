// The exports of the load: record conversion and load statistics.
#include "fyn1.h"
#include "search/dataset/data_set_state.h"
#include "search/load/load_state.h"
#include "search/load/load_statistics.h"
#include "search/load/record_conversion.h"

FYN_API int32_t _FYN23(fyn_progress_fn progress) {
    return fyn::convertDeliveredRecords(fyn::loadState(), progress);
}

FYN_API int32_t _FYN43(void) { return fyn::writeLoadStatistics(); }

FYN_API int32_t _FYN44(void) {
    fyn::releaseSelectionHelpers(fyn::dataSetState());
    return 1;
}

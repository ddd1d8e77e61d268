/*
 * Asks the engine for its base folder anew on each call and combines it with the data set's folder
 * prefix, for file names and for existence tests.
 */
#include "search/dataset/data_set_prefix.h"

#include "fyn1.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_state.h"
#include "zul1.h"

namespace fyn {

std::string engineBaseFolder() {
    char *folder = nullptr;
    _GET_PRNT(&folder);
    return folder ? std::string(folder) : std::string();
}

std::string fullPrefix() { return fullPrefix(dataSetState()); }

std::string fullPrefix(const DataSetState &state) { return makeFullPrefix(engineBaseFolder(), state.folderPrefix); }

int dictExists(std::string_view stem) { return dictExists(dataSetState(), stem); }

// Reads the file at each call, so a dictionary just created or deleted is seen at once.
int dictExists(const DataSetState &state, std::string_view stem) {
    return dictionaryFileHasWords(engineBaseFolder(), prefixedName(state.folderPrefix, stem)) ? 1 : 0;
}

}  // namespace fyn

FYN_API int32_t _FYN131(char **prefix) {
    fyn::DataSetState &state = fyn::dataSetState();
    state.fullPrefix = fyn::fullPrefix();
    // The pointer leads into the state's own string: the caller must not free it, and it holds
    // only until fullPrefix is next assigned.
    if (prefix) *prefix = state.fullPrefix.data();
    return 1;
}

// File operations on single dictionaries by base name: existence test,
// deletion and rename. None of them looks at the dictionary table: the
// dictionary should not be open.
#include <cstdio>

#include "common/system_files.h"
#include "storage/dict/dictionary_folders.h"
#include "storage/dict/dictionary_layer.h"

namespace zul {

int32_t dictionaryFileExists(const DictionaryState *state, const char *baseFolder, const char *base) {
    if (!state) return 0;
    const auto fileName = dictionaryFileName(*state, baseFolder, base);
    if (!fileName) return 0;
    std::FILE *file = dbe::openFile(*fileName, "rb");
    if (!file) return 0;
    std::fclose(file);
    return 1;
}

int32_t removeDictionaryFile(const DictionaryState *state, const char *baseFolder, const char *base) {
    if (!state) return -1;
    const auto fileName = dictionaryFileName(*state, baseFolder, base);
    if (!fileName) return -1;
    return dbe::removeFile(*fileName) ? 0 : -1;
}

// Both names are taken in the folder of the old name. The rename replaces a
// file of the new name in one step, so a missing old file leaves it alone.
int32_t renameDictionaryFile(const DictionaryState *state, const char *baseFolder, const char *oldBase,
                             const char *newBase) {
    if (!state || !oldBase) return -1;
    const auto from = dictionaryFileName(*state, baseFolder, oldBase);
    const auto to = dictionaryFileName(*state, baseFolder, newBase, oldBase);
    if (!from || !to) return -1;
    if (!dbe::fileExists(*from)) return -1;
    return dbe::renameFile(*from, *to) ? 0 : -1;
}

}  // namespace zul

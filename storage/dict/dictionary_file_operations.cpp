// File operations on single dictionaries by base name: existence test,
// deletion and rename. A deletion or rename of a name that is open in a slot
// is refused with -1: here the file would go while its slot lives on, and a
// writable close would write it back (or a read-only slot read a deleted
// file).
#include <cstdio>

#include "common/system_files.h"
#include "storage/dict/dictionary_folders.h"
#include "storage/dict/dictionary_layer.h"
#include "zul1.h"

namespace {

int32_t existsIn(const zul::DictionaryState *state, const char *base) {
    if (!state) return 0;
    const auto fileName = zul::dictionaryFileName(*state, base);
    if (!fileName) return 0;
    std::FILE *file = dbe::openFile(*fileName, "rb");
    if (!file) return 0;
    std::fclose(file);
    return 1;
}

}  // namespace

ZUL_API int32_t _DWSLVYes(const char *base, void *dictionaryState) {
    return existsIn(static_cast<const zul::DictionaryState *>(dictionaryState), base);
}

ZUL_API int32_t SLV_YES(const char *base) { return existsIn(zul::moduleDictionaryState(), base); }

ZUL_API int32_t _SLV_YES1(const char *base) { return SLV_YES(base); }

ZUL_API int32_t DELSLV(const char *base) {
    zul::DictionaryState *state = zul::moduleDictionaryState();
    if (!state || zul::slotNamed(zul::tableOf(state), base)) return -1;
    const auto fileName = zul::dictionaryFileName(*state, base);
    if (!fileName) return -1;
    return dbe::removeFile(*fileName) ? 0 : -1;
}

ZUL_API int32_t _DELSLV1(const char *base) { return DELSLV(base); }

// Both names are taken in the folder of the old name. The rename replaces a
// file of the new name in one step, so a missing old file leaves it alone.
ZUL_API int32_t RENSLV(const char *oldBase, const char *newBase) {
    zul::DictionaryState *state = zul::moduleDictionaryState();
    if (!state || !oldBase) return -1;
    zul::DictTable *table = zul::tableOf(state);
    if (zul::slotNamed(table, oldBase) || zul::slotNamed(table, newBase)) return -1;
    const auto from = zul::dictionaryFileName(*state, oldBase);
    const auto to = zul::dictionaryFileName(*state, newBase, oldBase);
    if (!from || !to) return -1;
    if (!dbe::fileExists(*from)) return -1;
    return dbe::renameFile(*from, *to) ? 0 : -1;
}

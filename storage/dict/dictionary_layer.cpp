// Start and stop of the dictionary layer. The dictionary table is not made
// yet: the table stays null, which every dictionary export reads as "no
// dictionary open".
#include "storage/dict/dictionary_state.h"
#include "zul1.h"

ZUL_API void _DWInitD(void *dictionaryState) {
    if (!dictionaryState) return;
    static_cast<zul::DictionaryState *>(dictionaryState)->table = nullptr;
}

ZUL_API void _DWEndD(void *dictionaryState) {
    if (!dictionaryState) return;
    static_cast<zul::DictionaryState *>(dictionaryState)->table = nullptr;
}

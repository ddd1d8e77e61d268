// Exports of the section "Word recoding into 5-bit codes" of zul1.h.
#include "storage/dict/word_recoding.h"
#include "storage/exports/export_guard.h"
#include "zul1.h"

ZUL_API int32_t _prkdWord(char *text, char *output, int32_t strict) {
    return zul::guarded(0, [&] { return zul::codeInPlace(text, output, strict != 0) ? 1 : 0; });
}

ZUL_API void _backWord(const char *coded, char *output) {
    zul::guarded([&] { zul::decodeInto(coded, output); });
}

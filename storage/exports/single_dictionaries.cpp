// Exports of the section "Single dictionaries" of zul1.h. Each converts its
// arguments, calls one function of the dictionary layer and gives its
// result. The plain upper-case names and the underscored ones are the same
// operation under the two names hosts know it by; the members without a
// dictionary state work on the one of INIT_SYST, and every file name is
// built on the base folder of the current engine.
#include <cstring>

#include "storage/dict/dictionary_folders.h"
#include "storage/dict/dictionary_layer.h"
#include "storage/dict/word_families.h"
#include "storage/dict/word_operation_support.h"
#include "storage/exports/current_engine.h"
#include "storage/exports/export_guard.h"
#include "storage/pages/dictionary_request.h"
#include "zul1.h"

using zul::guarded;
using zul::PlainAdd;
using zul::Result;
using zul::ValueAdd;
namespace pages = zul::pages;

namespace {

void *systemState() { return zul::systemDictionaryState(); }
zul::DictionaryState *stateOf(void *state) { return static_cast<zul::DictionaryState *>(state); }

// The integers of the adds (2 present, 1 added, -1 failed), the removals
// (1, or -1) and the finds (1 present, 0 absent, -1 refused, -2 damaged).
int32_t addCode(Result r) { return r == Result::Present ? 2 : r == Result::Found ? 1 : -1; }
int32_t removeCode(Result r) { return r == Result::Found ? 1 : -1; }
int32_t findCode(Result r) {
    switch (r) {
        case Result::Found: return 1;
        case Result::Absent: return 0;
        case Result::Refused: return -1;
        default: return -2;
    }
}

// The buffer whose address _GET_PRNT hands out; the next call overwrites it.
char basePathBuffer[104];

int32_t openIn(const char *base, int32_t mode, void *state) {
    return guarded(-2, [&] { return zul::openDictionary(stateOf(state), zul::currentBaseFolder(), base, mode); });
}
void closeIn(int32_t h, void *state) {
    guarded([&] { zul::closeDictionary(stateOf(state), zul::currentBaseFolder(), h); });
}
int32_t existsIn(const char *base, void *state) {
    return guarded(0, [&] { return zul::dictionaryFileExists(stateOf(state), zul::currentBaseFolder(), base); });
}
int32_t rangeIn(int32_t *first, int32_t *last, const char *prefix, int32_t h, void *state, bool kind1) {
    return guarded(-1, [&] { return zul::wordRange(state, first, last, prefix, h, kind1); });
}
void restoreIn(int32_t number, char *buffer, int32_t h, void *state, uint16_t operation) {
    guarded([&] { zul::readByNumber(state, number, buffer, h, operation); });
}
void restoreRecodedIn(int32_t number, char *buffer, int32_t h, void *state, bool kind1) {
    guarded([&] { zul::readRecoded(state, number, buffer, h, kind1); });
}
int32_t addIn(const char *word, int32_t h, void *state, PlainAdd member) {
    return guarded(-1, [&] { return addCode(zul::addPlainWord(state, const_cast<char *>(word), h, member)); });
}
int32_t removeIn(char *word, int32_t h, void *state) {
    return guarded(-1, [&] { return removeCode(zul::removePlainWord(state, word, h)); });
}
int32_t findIn(void *state, int32_t h, const char *word, int32_t *number, int32_t *length, uint16_t operation) {
    return guarded(-1, [&] { return findCode(zul::findWord(state, h, word, number, length, operation)); });
}
int32_t nextIn(char *buffer, int32_t h, void *state, bool kind1, bool decode) {
    return guarded(0, [&] { return zul::nextWordOfPrefix(state, buffer, h, kind1, decode); });
}
int32_t addValueIn(const char *word, int32_t h, char **out, void *state, ValueAdd member) {
    return guarded(-1, [&] { return addCode(zul::addValueWord(state, const_cast<char *>(word), h, out, member)); });
}

}  // namespace

ZUL_API int32_t _ZULklslv(uint16_t segment) {
    zul::selectSegment(segment);
    return segment;
}

ZUL_API int32_t SLV_INIT(const char *base, int32_t mode) { return openIn(base, mode, systemState()); }
ZUL_API int32_t _SLV_INIT1(const char *base, int32_t mode) { return openIn(base, mode, systemState()); }
ZUL_API void SLV_END(int32_t h) { closeIn(h, systemState()); }
ZUL_API void _SLV_END1(int32_t h) { closeIn(h, systemState()); }

ZUL_API int32_t SLV_RESTNUMB(int32_t *first, int32_t *last, const char *prefix, int32_t h) {
    return rangeIn(first, last, prefix, h, systemState(), false);
}
ZUL_API int32_t _SLV_RESTNUMB1(int32_t *first, int32_t *last, const char *prefix, int32_t h) {
    return rangeIn(first, last, prefix, h, systemState(), false);
}
ZUL_API void SLV_RESTW(int32_t number, char *buffer, int32_t h) {
    restoreIn(number, buffer, h, systemState(), pages::kOpTextByNumber);
}
ZUL_API void _SLV_RESTW1(int32_t number, char *buffer, int32_t h) {
    restoreIn(number, buffer, h, systemState(), pages::kOpTextByNumber);
}

ZUL_API int32_t SLV_ADD1(const char *word, int32_t h) { return addIn(word, h, systemState(), PlainAdd::Cp866); }
ZUL_API int32_t _SLV_ADDR1(const char *word, int32_t h) { return addIn(word, h, systemState(), PlainAdd::Cp866); }
ZUL_API int32_t SLV_ADD2(const char *word, int32_t h) { return addIn(word, h, systemState(), PlainAdd::Cp1251); }
ZUL_API int32_t _SLV_ADDR2(const char *word, int32_t h) { return addIn(word, h, systemState(), PlainAdd::Cp1251); }
ZUL_API int32_t _SLV_ADDM1(const char *word, int32_t h) { return addIn(word, h, systemState(), PlainAdd::Bulk866); }
ZUL_API int32_t _SLV_ADDM2(char *word, int32_t h) { return addIn(word, h, systemState(), PlainAdd::Bulk); }
ZUL_API int32_t _SLV_ADDM3(char *word, int32_t h) { return addIn(word, h, systemState(), PlainAdd::BulkUnasked); }

ZUL_API int32_t YES_WORD(int32_t h, const char *word, int32_t *number, int32_t *length) {
    return findIn(systemState(), h, word, number, length, pages::kOpFind);
}
ZUL_API int32_t _YES_WORD1(int32_t h, const char *word, int32_t *number, int32_t *length) {
    return findIn(systemState(), h, word, number, length, pages::kOpFind);
}
ZUL_API int32_t SLV_MIN(char *word, int32_t h) { return removeIn(word, h, systemState()); }
ZUL_API int32_t _SLV_MIN1(char *word, int32_t h) { return removeIn(word, h, systemState()); }

ZUL_API int32_t SLV_GETZNPZNN(char *buffer, int32_t h) { return nextIn(buffer, h, systemState(), false, false); }
ZUL_API int32_t _SLV_GETZNPZNN1(char *buffer, int32_t h) { return nextIn(buffer, h, systemState(), false, false); }

ZUL_API int32_t SLV_YES(const char *base) { return existsIn(base, systemState()); }
ZUL_API int32_t _SLV_YES1(const char *base) { return existsIn(base, systemState()); }
ZUL_API int32_t DELSLV(const char *base) {
    return guarded(-1, [&] { return zul::removeDictionaryFile(stateOf(systemState()), zul::currentBaseFolder(), base); });
}
ZUL_API int32_t _DELSLV1(const char *base) {
    return guarded(-1, [&] { return zul::removeDictionaryFile(stateOf(systemState()), zul::currentBaseFolder(), base); });
}
ZUL_API int32_t RENSLV(const char *oldBase, const char *newBase) {
    return guarded(-1, [&] {
        return zul::renameDictionaryFile(stateOf(systemState()), zul::currentBaseFolder(), oldBase, newBase);
    });
}

ZUL_API char *_GET_PRNT(char **folder) {
    const char *base = zul::currentBaseFolder();
    const std::size_t length = ::strnlen(base, zul::kBaseFolderSize - 1);
    std::memcpy(basePathBuffer, base, length);
    basePathBuffer[length] = '\0';
    if (folder) *folder = basePathBuffer;
    return basePathBuffer;
}

ZUL_API void _SET_PRNT(const char *folder) {
    if (folder) zul::setBaseFolder(zul::currentBaseFolder(), folder);
}

ZUL_API void GET_NAME(char *buffer, int32_t h) { zul::slotName(stateOf(systemState()), buffer, h); }
ZUL_API int32_t GET_NUMB(const char *base, int32_t *h) { return zul::slotOfName(stateOf(systemState()), base, h); }
ZUL_API int32_t GET_TYPSLV(int32_t h) { return zul::dictionaryTypeOf(systemState(), h); }

ZUL_API void _GET_EG(void **state) {
    if (state) *state = systemState();
}

ZUL_API void *_GetAddrZUL(void **state) {
    void *engine = zul::currentEngine().state;
    if (state) *state = engine;
    return engine;
}

ZUL_API int32_t _DWSLVinit(const char *base, int32_t mode, void *state) { return openIn(base, mode, state); }
ZUL_API void _DWSLVend(int32_t h, void *state) { closeIn(h, state); }
ZUL_API int32_t _DWSLVYes(const char *base, void *state) { return existsIn(base, state); }
ZUL_API int32_t _DWGetTypSLV(int32_t h, void *state) { return zul::dictionaryTypeOf(state, h); }

ZUL_API int32_t _DWSLVadd(char *word, int32_t h, void *state) { return addIn(word, h, state, PlainAdd::Asked); }
ZUL_API int32_t _DWSLVaddM(char *word, int32_t h, void *state) { return addIn(word, h, state, PlainAdd::Bulk); }
ZUL_API int32_t _DWSLVaddM2(char *word, int32_t h, void *state) { return addIn(word, h, state, PlainAdd::BulkUnasked); }
ZUL_API int32_t _DWSLVadd1(const char *word, int32_t h, void *state) { return addIn(word, h, state, PlainAdd::Cp866); }
ZUL_API int32_t _DWSLVadd2(const char *word, int32_t h, void *state) { return addIn(word, h, state, PlainAdd::Cp1251); }
ZUL_API int32_t _DWSLVaddM1(const char *word, int32_t h, void *state) { return addIn(word, h, state, PlainAdd::Bulk866); }
ZUL_API int32_t _DWSLVmin(char *word, int32_t h, void *state) { return removeIn(word, h, state); }
ZUL_API int32_t _DWAddSLVP(const char *word, int32_t h, void *state) {
    return guarded(0, [&] { return zul::addRecodedWord(state, word, h); });
}
ZUL_API int32_t _DWMinSLVP(const char *word, int32_t h, void *state) {
    return guarded(0, [&] { return zul::removeRecodedWord(state, word, h); });
}
ZUL_API int32_t _DWYesWord(void *state, int32_t h, const char *word, int32_t *number, int32_t *length) {
    return findIn(state, h, word, number, length, pages::kOpFind);
}
ZUL_API int32_t _DWSLVrestNumb(int32_t *first, int32_t *last, const char *prefix, int32_t h, void *state) {
    return rangeIn(first, last, prefix, h, state, false);
}
ZUL_API void _DWSLVrestW(int32_t number, char *buffer, int32_t h, void *state) {
    restoreIn(number, buffer, h, state, pages::kOpTextByNumber);
}
ZUL_API void _DWSLVrestWP(int32_t number, char *buffer, int32_t h, void *state) {
    restoreRecodedIn(number, buffer, h, state, false);
}
ZUL_API int32_t _DWSLVGetZNpznN(char *buffer, int32_t h, void *state) { return nextIn(buffer, h, state, false, false); }
ZUL_API int32_t _DWSLVGetZNpzn(char *buffer, int32_t h, void *state) { return nextIn(buffer, h, state, false, true); }

ZUL_API int32_t _CT_DWSLVadd(char *word, int32_t h, char **out, void *state) {
    return addValueIn(word, h, out, state, ValueAdd::Asked);
}
ZUL_API int32_t _CT_DWSLVadd1(const char *word, int32_t h, char **out, void *state) {
    return addValueIn(word, h, out, state, ValueAdd::Cp866);
}
ZUL_API int32_t _CT_DWSLVadd2(const char *word, int32_t h, char **out, void *state) {
    return addValueIn(word, h, out, state, ValueAdd::Cp1251);
}
ZUL_API int32_t _CT_DWSLVmin(char *word, int32_t h, char **out, void *state) {
    return guarded(-1, [&] { return removeCode(zul::removeValueWord(state, word, h, out)); });
}
ZUL_API int32_t _CT_DWAddSLVP(const char *word, int32_t h, char **out, void *state) {
    return guarded(-1, [&] { return zul::addRecodedValueWord(state, word, h, out); });
}
ZUL_API int32_t _CT_DWMinSLVP(const char *word, int32_t h, char **out, void *state) {
    return guarded(0, [&] { return zul::removeRecodedValueWord(state, word, h, out); });
}
ZUL_API int32_t _CT_DWYesWord(void *state, int32_t h, const char *word, int32_t *number, int32_t *length) {
    return findIn(state, h, word, number, length, pages::kOpFindValue);
}
ZUL_API int32_t _CT_DWSLVrestNumb(int32_t *first, int32_t *last, const char *prefix, int32_t h, void *state) {
    return rangeIn(first, last, prefix, h, state, true);
}
ZUL_API void _CT_DWSLVrestW(int32_t number, char *buffer, int32_t h, void *state) {
    restoreIn(number, buffer, h, state, pages::kOpTextByNumberValue);
}
ZUL_API void _CT_DWSLVrestWV(int32_t number, char *buffer, int32_t h, void *state) {
    restoreIn(number, buffer, h, state, pages::kOpTextSuffixByNumber);
}
ZUL_API void _CT_DWSLVrestWP(int32_t number, char *buffer, int32_t h, void *state) {
    restoreRecodedIn(number, buffer, h, state, true);
}
ZUL_API int32_t _CT_DWSLVGetZNpznN(char *buffer, int32_t h, void *state) { return nextIn(buffer, h, state, true, false); }
ZUL_API int32_t _CT_DWSLVGetZNpzn(char *buffer, int32_t h, void *state) { return nextIn(buffer, h, state, true, true); }
ZUL_API int32_t _CT_DWGetWrd(char *word, int32_t h, void *state) {
    return guarded(-1, [&] { return zul::valueWordExists(state, word, h); });
}
ZUL_API int32_t _CT_DWGetWrdV(char *word, int32_t h, void *state) {
    return guarded(-1, [&] { return zul::textWithSuffix(state, word, h); });
}

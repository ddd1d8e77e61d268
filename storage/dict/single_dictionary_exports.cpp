// The exported interface of single dictionaries for the search engine and
// the host: every call works on the dictionary state made by INIT_SYST. The
// plain upper-case names and the underscored ones are the same functions
// under the two names hosts know them by.
#include <cstring>

#include "storage/dict/dictionary_folders.h"
#include "storage/dict/dictionary_layer.h"
#include "storage/dict/slot_dispatch.h"
#include "storage/engine/engine_state.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "zul1.h"

namespace {

void *moduleState() { return zul::moduleDictionaryState(); }

// The buffer whose address _GET_PRNT hands out; the next call overwrites it.
char basePathBuffer[104];

}  // namespace

ZUL_API int32_t _ZULklslv(uint16_t segment) {
    zul::dictionaryEngine().segmentSelector = segment;
    return segment;
}

ZUL_API int32_t SLV_INIT(const char *base, int32_t mode) { return _DWSLVinit(base, mode, moduleState()); }
ZUL_API int32_t _SLV_INIT1(const char *base, int32_t mode) { return SLV_INIT(base, mode); }

ZUL_API void SLV_END(int32_t h) { _DWSLVend(h, moduleState()); }
ZUL_API void _SLV_END1(int32_t h) { SLV_END(h); }

ZUL_API int32_t SLV_RESTNUMB(int32_t *first, int32_t *last, const char *prefix, int32_t h) {
    return _DWSLVrestNumb(first, last, prefix, h, moduleState());
}
ZUL_API int32_t _SLV_RESTNUMB1(int32_t *first, int32_t *last, const char *prefix, int32_t h) {
    return SLV_RESTNUMB(first, last, prefix, h);
}

ZUL_API void SLV_RESTW(int32_t number, char *buffer, int32_t h) { _DWSLVrestW(number, buffer, h, moduleState()); }
ZUL_API void _SLV_RESTW1(int32_t number, char *buffer, int32_t h) { SLV_RESTW(number, buffer, h); }

ZUL_API int32_t SLV_ADD1(const char *word, int32_t h) { return _DWSLVadd1(word, h, moduleState()); }
ZUL_API int32_t _SLV_ADDR1(const char *word, int32_t h) { return SLV_ADD1(word, h); }

ZUL_API int32_t SLV_ADD2(const char *word, int32_t h) { return _DWSLVadd2(word, h, moduleState()); }
ZUL_API int32_t _SLV_ADDR2(const char *word, int32_t h) { return SLV_ADD2(word, h); }

ZUL_API int32_t YES_WORD(int32_t h, const char *word, int32_t *number, int32_t *length) {
    return _DWYesWord(moduleState(), h, word, number, length);
}
ZUL_API int32_t _YES_WORD1(int32_t h, const char *word, int32_t *number, int32_t *length) {
    return YES_WORD(h, word, number, length);
}

ZUL_API int32_t SLV_MIN(char *word, int32_t h) { return _DWSLVmin(word, h, moduleState()); }
ZUL_API int32_t _SLV_MIN1(char *word, int32_t h) { return SLV_MIN(word, h); }

ZUL_API int32_t SLV_GETZNPZNN(char *buffer, int32_t h) { return _DWSLVGetZNpznN(buffer, h, moduleState()); }
ZUL_API int32_t _SLV_GETZNPZNN1(char *buffer, int32_t h) { return SLV_GETZNPZNN(buffer, h); }

ZUL_API int32_t _SLV_ADDM1(const char *word, int32_t h) { return _DWSLVaddM1(word, h, moduleState()); }
ZUL_API int32_t _SLV_ADDM2(char *word, int32_t h) { return _DWSLVaddM(word, h, moduleState()); }
ZUL_API int32_t _SLV_ADDM3(char *word, int32_t h) { return _DWSLVaddM2(word, h, moduleState()); }

ZUL_API char *_GET_PRNT(char **folder) {
    const char *base = zul::baseFolder();
    const std::size_t length = ::strnlen(base, zul::kBaseFolderSize - 1);
    std::memcpy(basePathBuffer, base, length);
    basePathBuffer[length] = '\0';
    if (folder) *folder = basePathBuffer;
    return basePathBuffer;
}

ZUL_API void _SET_PRNT(const char *folder) {
    if (!folder) return;
    const std::size_t length = ::strnlen(folder, zul::kBaseFolderSize);
    if (length >= zul::kBaseFolderSize) {
        // Shown cut to the message buffer; the old folder stays.
        zul::ErrorBox(zul::formatMessage(zul::msg::kBaseFolderTooLong, folder), zul::msg::kSetPrntCaption);
        return;
    }
    std::memcpy(zul::baseFolder(), folder, length + 1);
}

ZUL_API void GET_NAME(char *buffer, int32_t h) {
    zul::DictSlot *slot = zul::openSlot(zul::tableOf(moduleState()), h);
    if (!slot || !buffer) return;
    std::memcpy(buffer, slot->name, std::strlen(slot->name) + 1);
}

ZUL_API int32_t GET_NUMB(const char *base, int32_t *h) {
    zul::DictTable *table = zul::tableOf(moduleState());
    if (!table || !base) return -1;
    for (int32_t i = 0; i < zul::kSlotCount; ++i) {
        const zul::DictSlot &slot = table->slots[i];
        if (slot.isOpen() && std::strcmp(slot.name, base) == 0) {
            if (h) *h = i;
            return static_cast<int8_t>(slot.pageSet.readOnly);
        }
    }
    return -1;
}

ZUL_API int32_t GET_TYPSLV(int32_t h) { return _DWGetTypSLV(h, moduleState()); }

ZUL_API void _GET_EG(void **state) {
    if (state) *state = moduleState();
}

ZUL_API void *_GetAddrZUL(void **state) {
    void *engine = zul::engineGlobals().currentState;
    if (state) *state = engine;
    return engine;
}

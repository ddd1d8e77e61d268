// Exports of the section "Memory dictionaries" of zul1.h, on the module's
// registry of live descriptors, the dictionary layer's dispatcher state and
// its shared word buffer. A descriptor that names no live dictionary gets
// the failure value.
#include "storage/dict/memory_dictionary_registry.h"
#include "storage/base/limits.h"
#include "storage/dict/slot_dispatch.h"
#include "storage/exports/export_guard.h"
#include "zul1.h"

using zul::guarded;
using zul::MemoryDictionary;

namespace {

zul::MemoryDictionaryRegistry &registry() {
    static zul::MemoryDictionaryRegistry live;
    return live;
}

// Runs op on the dictionary of descriptor with the dispatcher's state and a
// word buffer of the call.
template <class Op>
int32_t onDictionary(void *descriptor, int32_t refused, Op &&op) {
    MemoryDictionary *d = registry().find(descriptor);
    char word[zul::kWordBufferSize] = {};
    return d ? guarded(refused, [&] { return op(*d, zul::DictionaryWork{zul::dictionaryEngine(), word}); }) : refused;
}

template <class Op>
void onDictionaryVoid(void *descriptor, Op &&op) {
    char word[zul::kWordBufferSize] = {};
    if (MemoryDictionary *d = registry().find(descriptor))
        guarded([&] { op(*d, zul::DictionaryWork{zul::dictionaryEngine(), word}); });
}

}  // namespace

static_assert(zul::kMemoryDescriptorSize == ZUL_MEMORY_DICTIONARY_SIZE);

ZUL_API void _SLVinit(void *descriptor) { registry().attach(descriptor); }

ZUL_API void _SLVend(void *descriptor) { registry().release(descriptor); }

ZUL_API int32_t _SLVadd(char *word, void *descriptor) {
    return onDictionary(descriptor, -1, [&](MemoryDictionary &d, zul::DictionaryWork work) { return zul::memoryAdd(work, d, word); });
}

ZUL_API int32_t _AddSLVP(const char *word, void *descriptor) {
    return onDictionary(descriptor, 0, [&](MemoryDictionary &d, zul::DictionaryWork work) { return zul::memoryAddRecoded(work, d, word); });
}

ZUL_API int32_t _SLVmin(char *word, void *descriptor) {
    return onDictionary(descriptor, -1, [&](MemoryDictionary &d, zul::DictionaryWork work) { return zul::memoryRemove(work, d, word); });
}

ZUL_API int32_t _MinSLVP(const char *word, void *descriptor) {
    return onDictionary(descriptor, 0, [&](MemoryDictionary &d, zul::DictionaryWork work) { return zul::memoryRemoveRecoded(work, d, word); });
}

ZUL_API int32_t _SLVrestNumb(int32_t *first, int32_t *last, const char *prefix, void *descriptor) {
    return onDictionary(descriptor, -1,
                        [&](MemoryDictionary &d, zul::DictionaryWork work) { return zul::memoryRange(work, d, first, last, prefix); });
}

ZUL_API void _SLVrestW(int32_t number, char *output, void *descriptor) {
    onDictionaryVoid(descriptor, [&](MemoryDictionary &d, zul::DictionaryWork work) { zul::memoryReadByNumber(work, d, number, output); });
}

ZUL_API void _SLVrestWP(int32_t number, char *output, void *descriptor) {
    onDictionaryVoid(descriptor, [&](MemoryDictionary &d, zul::DictionaryWork work) { zul::memoryReadDecoded(work, d, number, output); });
}

ZUL_API int32_t _SLVGetZNpzn(void *descriptor, char *buffer) {
    return onDictionary(descriptor, 0, [&](MemoryDictionary &d, zul::DictionaryWork work) { return zul::memoryNextWord(work, d, buffer); });
}

// The exports of the memory dictionaries, on the module's registry of live
// descriptors, the dictionary layer's dispatcher state and its shared word
// buffer.
#include "storage/dict/memory_dictionary_registry.h"
#include "storage/dict/slot_dispatch.h"
#include "zul1.h"

namespace zul {
namespace {

MemoryDictionaryRegistry &registry() {
    static MemoryDictionaryRegistry live;
    return live;
}

DictionaryWork work() { return DictionaryWork{dictionaryEngine(), sharedWordBuffer()}; }

// Runs op on the dictionary of descriptor, or gives refused when the
// descriptor names no live dictionary. Nothing thrown passes the export.
template <class Op>
int32_t onDictionary(void *descriptor, int32_t refused, Op &&op) {
    MemoryDictionary *d = registry().find(descriptor);
    if (!d) return refused;
    try {
        return op(*d);
    } catch (...) {
        return refused;
    }
}

template <class Op>
void onDictionaryVoid(void *descriptor, Op &&op) {
    if (MemoryDictionary *d = registry().find(descriptor)) {
        try {
            op(*d);
        } catch (...) {
        }
    }
}

}  // namespace
}  // namespace zul

static_assert(zul::kMemoryDescriptorSize == ZUL_MEMORY_DICTIONARY_SIZE);

ZUL_API void _SLVinit(void *descriptor) { zul::registry().attach(descriptor); }

ZUL_API void _SLVend(void *descriptor) { zul::registry().release(descriptor); }

ZUL_API int32_t _SLVadd(char *word, void *descriptor) {
    return zul::onDictionary(descriptor, -1, [&](zul::MemoryDictionary &d) { return zul::memoryAdd(zul::work(), d, word); });
}

ZUL_API int32_t _AddSLVP(const char *word, void *descriptor) {
    return zul::onDictionary(descriptor, 0,
                             [&](zul::MemoryDictionary &d) { return zul::memoryAddRecoded(zul::work(), d, word); });
}

ZUL_API int32_t _SLVmin(char *word, void *descriptor) {
    return zul::onDictionary(descriptor, -1,
                             [&](zul::MemoryDictionary &d) { return zul::memoryRemove(zul::work(), d, word); });
}

ZUL_API int32_t _MinSLVP(const char *word, void *descriptor) {
    return zul::onDictionary(descriptor, 0,
                             [&](zul::MemoryDictionary &d) { return zul::memoryRemoveRecoded(zul::work(), d, word); });
}

ZUL_API int32_t _SLVrestNumb(int32_t *first, int32_t *last, const char *prefix, void *descriptor) {
    return zul::onDictionary(descriptor, -1, [&](zul::MemoryDictionary &d) {
        return zul::memoryRange(zul::work(), d, first, last, prefix);
    });
}

ZUL_API void _SLVrestW(int32_t number, char *output, void *descriptor) {
    zul::onDictionaryVoid(descriptor,
                          [&](zul::MemoryDictionary &d) { zul::memoryReadByNumber(zul::work(), d, number, output); });
}

ZUL_API void _SLVrestWP(int32_t number, char *output, void *descriptor) {
    zul::onDictionaryVoid(descriptor,
                          [&](zul::MemoryDictionary &d) { zul::memoryReadDecoded(zul::work(), d, number, output); });
}

ZUL_API int32_t _SLVGetZNpzn(void *descriptor, char *buffer) {
    return zul::onDictionary(descriptor, 0,
                             [&](zul::MemoryDictionary &d) { return zul::memoryNextWord(zul::work(), d, buffer); });
}
